// The arena: the program's 64 KB segment behind the fixed stack and the early code, up to author
// mode's BSS at its end (the whole rest while UNPACK holds it), trimmed on request, and moved down
// over the early code once the install commands run.
#include "platform/dos/dos_call.h"

#include <string.h>

#include "platform/memory.h"

namespace {
constexpr uint32_t kSegmentBytes = 0x10000;
constexpr uint16_t kPspParagraphs = 0x10;
uint16_t reservedBytes;
bool reserved;
char* arenaBase = __arena_start;  // the early code's place once GiveBackEarlyCode has run

uint16_t ArenaOffset() { return Offset(arenaBase); }
}  // namespace

char* ArenaBase() { return arenaBase; }

uint16_t ArenaCapacity() {
    // Hazard: until the first ReserveArena the arena stops in front of author mode's BSS at the
    // segment's end.
    return reserved ? reservedBytes : static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__arena_bytes));
}

// Cuts or grows the program's block to end behind `bytes` of arena.
static bool ResizeBlock(uint16_t bytes) {
    regs.ax = 0x4A00;
    // The last byte's offset fits 16 bits even when the arena runs to the segment's end.
    uint16_t last = static_cast<uint16_t>(ArenaOffset() + bytes - 1);
    regs.bx = static_cast<uint16_t>(kPspParagraphs + 1 + last / 16);
    DosInterrupt(0x21, &regs, pspSegment);  // ES = the PSP: the program's block
    return !Carry();
}

bool ReserveArena(uint16_t bytes) {
    if (bytes > ArenaCapacity() || !ResizeBlock(bytes)) return false;
    reservedBytes = bytes;
    reserved = true;
    return true;
}

void GiveBackEarlyCode(uint16_t bytes) {
    // The early code lies right in front of the arena: the block moves down over it (they may overlap).
    arenaBase = static_cast<char*>(memmove(__early_code_start, arenaBase, bytes));
    ReserveArena(bytes);
}

bool GrowArena() {
    uint16_t kept = ArenaCapacity();
    uint16_t whole = static_cast<uint16_t>(kSegmentBytes - ArenaOffset());
    // Before a ReserveArena the arena reaches into the unpack area (author mode's BSS lies there).
    if (!reserved || kept > whole - kUnpackAreaBytes) return false;
    if (ResizeBlock(whole)) {
        reservedBytes = whole;
        return true;
    }
    // The block cut to the bytes kept again, however DOS left it after the refusal.
    ResizeBlock(kept);
    return false;
}
