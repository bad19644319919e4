// The hardware cursor through INT 10h: position, visibility, save and restore, on the active page.
#include "platform/dos/dos_call.h"

namespace {
// BH = the active page (INT 10h AH=0Fh), ready for the cursor calls.
uint16_t PageBx() {
    RegisterRecord r{};
    r.ax = 0x0F00;
    Int10(r);
    return r.bx & 0xFF00;
}

void SetPosition(uint16_t position) {
    RegisterRecord r{};
    r.ax = 0x0200;
    r.bx = PageBx();
    r.dx = position;
    Int10(r);
}

void SetShape(uint16_t shape) {
    RegisterRecord r{};
    r.ax = 0x0100;
    r.cx = shape;
    Int10(r);
}
}  // namespace

CursorState SaveCursor() {
    RegisterRecord r{};
    r.ax = 0x0300;
    r.bx = PageBx();
    Int10(r);
    return CursorState{r.cx, r.dx};
}

void RestoreCursor(CursorState state) {
    SetPosition(state.position);
    SetShape(state.shape);
}

void MoveCursor(uint16_t row, uint16_t column) {
    SetPosition(static_cast<uint16_t>(row * 256 + column - 257));
}

// Bits 5 to 7 of the start scan line: clear shows the cursor, bit 5 hides it.
void CursorOn() { SetShape(SaveCursor().shape & 0x1FFF); }
void CursorOff() { SetShape(SaveCursor().shape | 0x2000); }
