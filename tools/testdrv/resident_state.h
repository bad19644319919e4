// What the resident part of the test driver keeps between calls; the loader fills it before going resident.
#pragma once
#include <stdint.h>

enum ItemKind : uint8_t { kKeyItem = 0, kSnapshotItem = 1 };

// The caller's registers as the entry stubs push them (gs first, then pushal).
struct SavedRegisters {
    uint16_t gs, fs, es, ds;
    uint32_t edi, esi, ebp, esp, ebx, edx, ecx, eax;
};

static constexpr uint8_t kFolderCapacity = 64;  // output folder, with its closing backslash

extern "C" {
// Set by the loader.
extern uint16_t gItemCount;
extern uint16_t gOwnPsp;
extern uint8_t gFolderLength;
extern char gFolder[kFolderCapacity];
// The script: gItemCount key words at __resident_end, then gItemCount kind bytes.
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
}

// Log line written by both parts: the loader creates the log, the resident part appends.
static constexpr char kLogName[] = "EVENTS.LOG";
