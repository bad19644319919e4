// Keys through INT 16h without waiting, the bell, and pauses counted in BIOS timer ticks.
#include "platform/dos/dos_call.h"

constexpr uint16_t kZeroFlag = 0x40;

KeyText PollKey() {
    KeyText key{};
    Call(0x16, 0x0100);
    if (regs.flags & kZeroFlag) return key;
    Call(0x16, 0x0000);
    key.p[0] = static_cast<char>(regs.ax & 0xFF);
    key.p[1] = static_cast<char>(regs.ax >> 8);
    key.n = key.p[0] ? 1 : 2;
    return key;
}

void Beep() {
    Video(0x0E07);
}

void PauseTicks(int16_t count) {
    uint16_t ticks = static_cast<uint16_t>(count < 0 ? -count : count);
    while (ticks--) {
        uint8_t start = FarByte(0x40, 0x6C);
        while (FarByte(0x40, 0x6C) == start) {
        }
    }
}
