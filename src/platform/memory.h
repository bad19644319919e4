// The one big buffer: configuration lines while authoring, the command block while installing.
// On DOS it lies behind the data, BSS and the fixed stack in the program's one segment; the
// host build gives a static buffer of the same size.
#pragma once
#include <stdint.h>

char* ArenaBase();
// Bytes the arena holds now (shrinks after ReserveArena).
uint16_t ArenaCapacity();
// Keeps `bytes` of arena and gives every byte behind it back to DOS (INT 21h AH=4Ah),
// so the command interpreter and the install commands get the memory. Returns false
// when fewer bytes than asked are available.
bool ReserveArena(uint16_t bytes);
