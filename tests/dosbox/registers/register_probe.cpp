// What an interrupt finds in the registers a call does not name: one call names them all, the
// next only AX (and BX). Built plain and checked; checked_registers.py compares the two.
#include "platform/dos/dos_call.h"

extern "C" {
void SeenHandler();  // seen_registers.S: stores AX..DI into `seen`, then IRET
uint16_t seen[7];
}
[[noreturn]] void RunInstaller();

namespace {
constexpr uint16_t kVector = 0x60 * 4;  // INT 60h, left free for user programs
Text<80> line;

// "label ax=1111 bx=2222 ..." for AX..DI as the handler saw them.
void PrintSeen(View label, const uint16_t (&words)[7]) {
    static constexpr char kNames[] = "axbxcxdxbpsidi";
    static constexpr char kHex[] = "0123456789ABCDEF";
    line.Clear();
    (void)Append(line.e(), label);  // the host compares the whole line
    for (uint16_t i = 0; i < 7; ++i) {
        char field[] = " ..=....";
        field[1] = kNames[2 * i];
        field[2] = kNames[2 * i + 1];
        for (uint16_t d = 0; d < 4; ++d) field[4 + d] = kHex[(words[i] >> (12 - 4 * d)) & 15];
        (void)Append(line.e(), View{field, 8});
    }
    PrintLine(line);
}

// The probe's own far store: the installer writes no far word.
void FarStoreWord(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("movw %w0, %%fs\n\tmovw %w1, %%fs:(%w2)" : : "r"(segment), "r"(value), "b"(offset) : "memory");
}

void Keep(uint16_t (&to)[7]) {
    for (uint16_t i = 0; i < 7; ++i) to[i] = seen[i];
}
}  // namespace

void RunInstaller() {
    uint16_t oldOffset = FarWord(0, kVector), oldSegment = FarWord(0, kVector + 2);
    FarStoreWord(0, kVector, Offset(reinterpret_cast<const void*>(&SeenHandler)));
    FarStoreWord(0, kVector + 2, programSegment);

    uint16_t named[7], unnamed[7];
    regs.bp = 0x5555;
    regs.si = 0x6666;
    regs.di = 0x7777;
    Call(0x60, 0x1111, 0x2222, 0x3333, 0x4444);
    Keep(named);
    Call(0x60, 0xAAAA);  // CX, DX, BP, SI and DI as the last call left them
    Keep(unnamed);

    FarStoreWord(0, kVector, oldOffset);
    FarStoreWord(0, kVector + 2, oldSegment);
    PrintSeen(Lit("named"), named);
    PrintSeen(Lit("unnamed"), unnamed);
    ExitToDos(0);
}
