// The one big buffer: configuration lines while authoring, the command block while installing.
// On DOS it lies behind the data, BSS, the fixed stack and the early code in the program's one
// segment; the host build gives a static buffer of the same size.
#pragma once
#include <stdint.h>

char* ArenaBase();
// Bytes the arena holds now (shrinks after ReserveArena). On DOS it stops in front of author
// mode's BSS at the segment's end until then.
uint16_t ArenaCapacity();
// Keeps `bytes` of arena and gives every byte behind it back to DOS (INT 21h AH=4Ah),
// so the command interpreter and the install commands get the memory, author mode's BSS with it.
// Returns false when fewer bytes than asked are available.
bool ReserveArena(uint16_t bytes);
// Once no early code runs again (the install commands have begun), moves the arena's first `bytes`
// down over the early code (BEFORE_COMMANDS and KEPT_IN_HEADER below) and keeps only those, as
// ReserveArena does: the install commands get the early code's memory too. ArenaBase() is the
// block's new place from then on.
void GiveBackEarlyCode(uint16_t bytes);

// The unpack area: the last kUnpackAreaBytes of the arena's whole length (on DOS the end of the
// program's segment, at an address fixed by the link, so the code reaches it as it reaches BSS).
// It is the program's memory only between GrowArena and the next ReserveArena: UNPACK's buffers
// live there, so that they are not resident while the install commands run.
constexpr uint16_t kUnpackAreaBytes = 27648;  // zephinst.ld's UNPACK_AREA_BYTES: the link checks they agree
extern char unpackArea[kUnpackAreaBytes];
// Takes the arena back to its whole length from DOS (INT 21h AH=4Ah) after a ReserveArena, the
// unpack area with it; ReserveArena(the bytes kept before) gives it back. False, the arena as it
// was, when DOS has not got the memory behind the program free, or when the bytes kept reach
// into the unpack area.
bool GrowArena();

// The unpack window: 32 KB of DOS memory outside the program's segment (INT 21h AH=48h), 64 KB
// for a split archive (`parts`: the table of its names behind the deflate's 32 KB), held only
// while an archive is unpacked and given back (AH=49h) before the next shell command, so the
// install commands get the memory. False when DOS has not got that much free.
bool TakeWindow(bool parts);
void GiveBackWindow();
// `count` bytes of the program's memory into the window from `at` on.
void WriteToWindow(uint16_t at, const uint8_t* from, uint16_t count);
// `count` window bytes from `at` on into the program's memory.
void ReadWindow(uint16_t at, uint8_t* to, uint16_t count);
// Writes window bytes 0 to count - 1 at the position of numbered file `number` (one made by
// CreateFile: under the critical-error trap); the count written, fewer on an error.
uint16_t WriteWindow(uint8_t number, uint16_t count);

// The code the program keeps in its executable header's free space, which DOS does not load
// (author mode's and two of the dialogue's functions, so that the file stays small): start-up
// reads `bytes` from the 1-based `position` of its own file to `at`, and nothing kept there runs
// before that, nor when their RotatingSum is not `sum` (a tool that rewrote the header but kept
// the record). The simulated PC runs all its code as linked and reads a few bytes only, so that
// start-up makes the same read and the same check: it expects sim.headerCodeSum of them.
struct HeaderCode {
    char* at;
    uint16_t position;
    uint16_t bytes;
    uint16_t sum;  // the bytes' RotatingSum as linked: on DOS kept in the load image by the build
};
HeaderCode HeaderCodePlace();
// Puts a function into the header code. Only stages that run after start-up are marked; the DOS
// link gathers them (zephinst.ld), the host build keeps them as any other code. Early code, as
// BEFORE_COMMANDS is.
#define KEPT_IN_HEADER [[gnu::section("header_code")]]
// Puts a function into the early code that runs only until the install commands begin (start-up,
// the notice, the installation screen, the source and destination entry, the destination's
// set-up), given back to DOS with the header code when they begin (GiveBackEarlyCode): nothing
// the commands or the end of the run call may be marked. On DOS it runs behind the stack (loaded
// behind the data, moved at entry); the host build keeps it in a section of its own, and the
// simulated PC fails a run that enters it after the give-back.
#define BEFORE_COMMANDS [[gnu::section("before_commands")]]
// Puts a static buffer that only author mode uses at the segment's end (on DOS inside the unpack
// area, not zeroed, and given back by install mode's ReserveArena), so that it is not resident
// while the install commands run.
#define KEPT_FOR_AUTHOR [[gnu::section(".author_bss")]]
