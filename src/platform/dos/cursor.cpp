// The hardware cursor through INT 10h: position, visibility, save and restore, on the active page.
#include "platform/dos/dos_call.h"

namespace {
// BH = the active page (INT 10h AH=0Fh), ready for the cursor calls. Not inlined: saving and
// moving the cursor both ask.
__attribute__((noinline)) uint16_t PageBx() {
    Video(0x0F00);
    return regs.bx & 0xFF00;
}

void SetPosition(uint16_t position) { Video(0x0200, PageBx(), 0, position); }
void SetShape(uint16_t shape) { Video(0x0100, 0, shape, 0); }
}  // namespace

CursorState SaveCursor() {
    Video(0x0300, PageBx());
    return CursorState{regs.cx, regs.dx};
}

void RestoreCursor(CursorState state) {
    SetPosition(state.position);
    SetShape(state.shape);
}

void MoveCursor(uint16_t row, uint16_t column) {
    SetPosition(static_cast<uint16_t>(row * 256 + column - 257));
}

void ResetVideoMode() {
    Video(0x0F00);
    Video(regs.ax & 0x00FF);
}

// Bits 5 to 7 of the start scan line: clear shows the cursor, bit 5 hides it.
void CursorOn() { SetShape(SaveCursor().shape & 0x1FFF); }
void CursorOff() { SetShape(SaveCursor().shape | 0x2000); }
