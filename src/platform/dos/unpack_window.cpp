// The unpack window: 32 KB of DOS memory of its own (64 KB for a split archive), held only while
// UNPACK runs (the check of the member names keeps its table there, then the deflate its window;
// a split archive's table lies behind the window), reached by copies that borrow DS and ES.
#include "platform/dos/dos_call.h"
#include "platform/memory.h"

namespace {
constexpr uint16_t kWindowParagraphs = 0x800;  // 32 KB
}  // namespace

uint16_t windowSegment;

bool TakeWindow(bool parts) {
    if (!windowSegment && Dos(0x4800, static_cast<uint16_t>(kWindowParagraphs << parts))) windowSegment = regs.ax;
    return windowSegment != 0;
}

void GiveBackWindow() {
    if (!windowSegment) return;
    regs.ax = 0x4900;
    DosInterrupt(0x21, &regs, windowSegment);  // ES = the block
    windowSegment = 0;
}

// One copy for the two ways bytes move: into the window, out of it.
void WriteToWindow(uint16_t at, const uint8_t* from, uint16_t count) {
    CopyFarToFar(windowSegment, at, programSegment, Offset(from), count);
}
void ReadWindow(uint16_t at, uint8_t* to, uint16_t count) {
    CopyFarToFar(programSegment, Offset(to), windowSegment, at, count);
}
