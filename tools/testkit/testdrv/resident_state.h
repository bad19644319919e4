// What the resident part of the test driver keeps between calls; the loader fills it before going resident.
#pragma once
#include <stdint.h>

// WAIT holds the items after it until a key call finds its text on the screen; DOS runs a
// command through the command interpreter at the next key call, before the key is handed over.
enum ItemKind : uint8_t { kKeyItem = 0, kSnapshotItem = 1, kWaitItem = 2, kDosItem = 3 };

// The caller's registers as the entry stubs push them (gs first, then pushal).
struct SavedRegisters {
    uint16_t gs, fs, es, ds;
    uint32_t edi, esi, ebp, esp, ebx, edx, ecx, eax;
};

static constexpr uint8_t kFolderCapacity = 64;  // output folder, with its closing backslash

extern "C" {
// Set by the loader.
extern uint16_t gItemCount;
extern uint16_t gNextItem;  // the first item not yet taken
extern uint16_t gOwnPsp;
extern uint8_t gFolderLength;
extern char gFolder[kFolderCapacity];
extern char gShell[kFolderCapacity];  // COMSPEC at load time, NUL-ended; empty without DOS items
// The script: gItemCount key words at __resident_end, then gItemCount kind bytes, then the
// NUL-ended texts of the WAIT and DOS items.
extern char __resident_end[];

// Entry stubs and their chain targets (resident_hooks.S).
extern uint32_t gOldInt16;
extern uint32_t gOldInt10;
extern uint8_t gAnswered;  // set by OnKeyboardCall: 1 = answered here, 0 = pass the call on
void Int16Entry();
void Int10Entry();
// Copies the script down behind the resident part and ends through INT 21h AH=31h.
[[noreturn]] void GoResident(const void* from, void* to, uint16_t bytes, uint16_t paragraphs);

// Called by the stubs on the driver's own stack with DS = ES = SS = CS.
void OnKeyboardCall(SavedRegisters* registers);
void OnBell();
// INT 21h AX=4B00h with interrupts on; every register but CS:IP may come back changed, so it
// puts back SS:SP, the segment registers and the flags. Returns AX, with bit 16 set on a failure.
uint32_t ExecProgram(const char* path, const void* parameterBlock);
}

// Log line written by both parts: the loader creates the log, the resident part appends.
static constexpr char kLogName[] = "EVENTS.LOG";
