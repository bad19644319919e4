// The values the entry code leaves behind, and the interrupt calls every other file goes through.
#include "platform/dos/dos_call.h"

#include <string.h>

extern "C" {
uint16_t pspSegment;
uint16_t programSegment;
uint16_t dosVersionWord;
volatile uint16_t criticalErrorCell;
}

RegisterRecord regs;

// Not inlined, like ToDosName: Call, Video and Dos all end here.
__attribute__((noinline)) void CallAxBx(uint8_t number, uint16_t ax, uint16_t bx) {
    regs.ax = ax;
    regs.bx = bx;
    DosInterrupt(number, &regs, 0);
}

void VideoAxBx(uint16_t ax, uint16_t bx) { CallAxBx(0x10, ax, bx); }

bool DosDx(uint16_t ax, uint16_t dx) {
    regs.dx = dx;
    return DosAxBx(ax, 0);
}

bool DosAxBx(uint16_t ax, uint16_t bx) {
    CallAxBx(0x21, ax, bx);
    return !Carry();
}

// Not inlined: one copy is smaller than one at every caller.
__attribute__((noinline)) bool ToDosName(View name, char (&buffer)[kNameBufferSize]) {
    if (name.n > kMaxNameLength) return false;
    memcpy(buffer, name.p, name.n);
    buffer[name.n] = '\0';
    return true;
}
