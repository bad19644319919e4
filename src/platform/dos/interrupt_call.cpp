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

// Not inlined, like ToDosName: one copy is smaller than one at every caller.
__attribute__((noinline)) void CallInterrupt(uint8_t number, RegisterRecord& registers) {
    DosInterrupt(number, &registers, 0);
}

void Call(uint8_t number, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    DosInterrupt(number, &regs, 0);
}

bool Dos(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    Call(0x21, ax, bx, cx, dx);
    return !Carry();
}

// Not inlined: one copy is smaller than one at every caller.
__attribute__((noinline)) bool ToDosName(View name, char (&buffer)[kNameBufferSize]) {
    if (name.n > kMaxNameLength) return false;
    memcpy(buffer, name.p, name.n);
    buffer[name.n] = '\0';
    return true;
}
