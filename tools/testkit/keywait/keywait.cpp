// KEYWAIT.COM: a small program that waits for keys through the BIOS and through DOS, for the test kit's own tests.
// Draws a screen, reads BIOS keys (INT 16h AH=01h/00h) until Enter, sounds the bell, then reads DOS
// characters (INT 21h AH=08h) until "q". Each key goes to standard output; the exit code is the
// number of BIOS keys.
#include "com/com_print.h"
#include "com/dos_calls.h"

namespace {

uint16_t VideoSegment() { return PeekByte(0x40, 0x49) == 7 ? 0xB000 : 0xB800; }

void Show(const char* text, uint8_t row, uint8_t column, uint8_t attribute) {
    uint16_t at = uint16_t((row - 1) * 160 + (column - 1) * 2);
    for (; *text; ++text, at += 2) PokeWord(VideoSegment(), at, uint16_t(attribute << 8 | uint8_t(*text)));
}

void Video(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    asm volatile("int $0x10" : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx) : : "memory", "cc");
}

uint16_t BiosKey() {
    for (;;) {
        uint16_t ax = 0x0100;
        bool none;
        asm volatile("int $0x16" : "+a"(ax), "=@ccz"(none) : : "memory", "cc");
        if (!none) break;
    }
    uint16_t ax = 0x0000;
    asm volatile("int $0x16" : "+a"(ax) : : "memory", "cc");
    return ax;
}

uint8_t DosChar() {
    uint16_t ax = 0x0800;
    asm volatile("int $0x21" : "+a"(ax) : : "memory", "cc");
    return uint8_t(ax);
}

char HexDigit(uint16_t value) { return "0123456789ABCDEF"[value & 15]; }

}  // namespace

extern "C" [[noreturn]] void ComMain() {
    Video(0x0600, 0x1F00, 0x0000, 0x184F);  // blank the screen, white on blue
    Show("KEYWAIT READY", 1, 1, 0x1E);
    Show("Press keys", 2, 1, 0x70);
    Video(0x0200, 0x0000, 0, 0x0409);        // cursor at row 5, column 10
    Video(0x0100, 0, 0x0607, 0);             // underline cursor

    uint8_t count = 0;
    for (uint16_t key = 0; uint8_t(key) != 13 && count < 15;) {
        key = BiosKey();
        char cell[6] = {HexDigit(key >> 12), HexDigit(key >> 8), HexDigit(key >> 4), HexDigit(key), ' ', 0};
        Show(cell, 3, uint8_t(1 + 5 * count), 0x1A);
        ++count;
        Print("BIOS ");
        PrintHex(key, 4);
        Print("\r\n");
    }
    Show("BIOS DONE", 4, 1, 0x4F);
    Video(0x0E07, 0, 0, 0);                  // the bell

    for (uint8_t c = 0; c != 'q';) {
        c = DosChar();
        Print("DOS ");
        PrintHex(c, 2);
        Print("\r\n");
    }
    DosExit(count);
}
