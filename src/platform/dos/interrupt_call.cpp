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
uint32_t callSegment;

// Not inlined, like ToDosName: Call, Video and Dos all end here.
__attribute__((noinline)) void CallAxBx(uint32_t ax, uint32_t bx, uint8_t number) {
    regs.ax = static_cast<uint16_t>(ax);
    regs.bx = static_cast<uint16_t>(bx);
    DosInterrupt(number, &regs, callSegment);
}

void VideoAxBx(uint32_t ax, uint32_t bx) { CallAxBx(ax, bx, 0x10); }

bool DosDx(uint32_t ax, uint16_t dx) {
    regs.dx = dx;
    return DosAxBx(ax, 0);
}

bool DosAxBx(uint32_t ax, uint32_t bx) {
    CallAxBx(ax, bx, 0x21);
    return !Carry();
}

// Not inlined: one copy is smaller than one at every caller.
__attribute__((noinline)) bool ToDosName(View name, char (&buffer)[kNameBufferSize]) {
    if (name.n > kMaxDosNameLength) return false;
    memcpy(buffer, name.p, name.n);
    buffer[name.n] = '\0';
    return true;
}
