// The values the entry code leaves behind, and the interrupt calls every other file goes through.
#include "platform/dos/dos_call.h"

#include <string.h>

extern "C" {
uint16_t pspSegment;
uint16_t programSegment;
uint16_t dosVersionWord;
volatile uint16_t criticalErrorCell;
}

void CallInterrupt(uint8_t number, RegisterRecord& registers) { DosInterrupt(number, &registers, 0); }

bool Int21(RegisterRecord& r) {
    DosInterrupt(0x21, &r, 0);
    return !(r.flags & kCarryFlag);
}

void Int10(RegisterRecord& r) { DosInterrupt(0x10, &r, 0); }

bool ToDosName(View name, char (&buffer)[kNameBufferSize]) {
    if (name.n > kMaxNameLength) return false;
    memcpy(buffer, name.p, name.n);
    buffer[name.n] = '\0';
    return true;
}
