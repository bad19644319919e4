// The arena: the rest of the program's 64 KB segment behind the fixed stack, trimmed on request.
#include "platform/dos/dos_call.h"
#include "platform/memory.h"

namespace {
constexpr uint32_t kSegmentBytes = 0x10000;
constexpr uint16_t kPspParagraphs = 0x10;
uint16_t reservedBytes;
bool reserved;

uint16_t ArenaOffset() { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(__arena_start)); }
}  // namespace

char* ArenaBase() { return __arena_start; }

uint16_t ArenaCapacity() {
    return reserved ? reservedBytes : static_cast<uint16_t>(kSegmentBytes - ArenaOffset());
}

bool ReserveArena(uint16_t bytes) {
    if (bytes > ArenaCapacity()) return false;
    regs.ax = 0x4A00;
    // The last byte's offset fits 16 bits even when the arena runs to the segment's end.
    uint16_t last = static_cast<uint16_t>(ArenaOffset() + bytes - 1);
    regs.bx = static_cast<uint16_t>(kPspParagraphs + 1 + last / 16);
    DosInterrupt(0x21, &regs, pspSegment);  // ES = the PSP: the program's block
    if (Carry()) return false;
    reservedBytes = bytes;
    reserved = true;
    return true;
}

bool GrowArena() {
    uint16_t kept = ArenaCapacity();
    reserved = false;  // ArenaCapacity is the whole length again
    uint16_t whole = ArenaCapacity();
    if (kept <= whole - kUnpackAreaBytes && ReserveArena(whole)) return true;
    // The block cut to the bytes kept again, however DOS left it after the refusal.
    ReserveArena(kept);
    return false;
}
