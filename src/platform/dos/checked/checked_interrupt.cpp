// The interrupt call of the checked build: every register the call does not name gets junk first.
#include "platform/dos/dos_call.h"

namespace {
struct PlainRecord {
    uint16_t word[8];  // AX, BX, CX, DX, BP, SI, DI, FLAGS, as interrupt.S takes them
};
uint16_t calls;
}  // namespace

// The routine of interrupt.S under its own name.
extern "C" void PlainDosInterrupt(uint8_t number, PlainRecord* registers, uint32_t es) asm("DosInterrupt");

void DosInterrupt(uint8_t number, RegisterRecord* registers, uint32_t es) {
    RegisterWord* words = &registers->ax;
    PlainRecord plain;
    ++calls;
    // Junk that changes with every call and every register, so it never repeats a value left behind.
    for (uint16_t i = 0; i < 7; ++i)
        plain.word[i] = words[i].named_ ? words[i].value_
                                        : static_cast<uint16_t>(0xDB6D ^ (calls * 0x9E37u) ^ (i * 0x1F1Fu));
    plain.word[7] = 0;
    PlainDosInterrupt(number, &plain, es);
    for (uint16_t i = 0; i < 8; ++i) {
        words[i].value_ = plain.word[i];
        words[i].named_ = false;
    }
}
