// L.COM: a small text lister for the notice tests: "L README.SIF" shows the file on a screen of its own and waits for a key.
// It writes straight into video memory, as listers do, so what it shows is on the screen even
// when its standard output goes elsewhere: row 1 holds "L: " and the file name in black on
// cyan, rows 2 on the file's lines (up to 24 of them, up to 80 characters each, tabs as one
// blank) in grey on black. Any key ends it with exit code 0; a file it cannot open shows
// "L: cannot open" and the name, waits for the key the same way, and ends with exit code 1.
#include "com/dos_calls.h"
#include "com/screen_file.h"

namespace {

const uint8_t kTitle = 0x30, kText = 0x07;
char gBuffer[24 * 82];

void Put(uint8_t row, uint8_t column, char ch, uint8_t attribute) {
    PokeWord(TextSegment(), uint16_t(((row - 1) * 80 + column - 1) * 2), uint16_t(attribute << 8 | uint8_t(ch)));
}

void Show(uint8_t row, const char* text, uint8_t attribute) {
    for (uint8_t column = 1; column <= 80; ++column) Put(row, column, *text ? *text++ : ' ', attribute);
}

void WaitKey() {
    uint16_t ax = 0x0000;
    asm volatile("int $0x16" : "+a"(ax) : : "memory", "cc");
}

}  // namespace

extern "C" [[noreturn]] void ComMain() {
    char* name = FirstTailWord();

    char title[80] = "L: ";
    uint8_t length = 3;
    for (const char* at = name; *at && length < 79; ++at) title[length++] = *at;
    title[length] = 0;

    for (uint8_t row = 1; row <= 25; ++row) Show(row, "", kText);
    uint16_t handle = *name ? DosOpen(name, 0) : kDosError;
    if (handle == kDosError) {
        Show(1, "L: cannot open", kTitle);
        Show(2, name, kText);
        WaitKey();
        DosExit(1);
    }
    Show(1, title, kTitle);
    uint16_t read = DosRead(handle, gBuffer, sizeof gBuffer);
    DosClose(handle);
    if (read == kDosError) read = 0;
    uint8_t row = 2, column = 1;
    for (uint16_t i = 0; i < read && row <= 25; ++i) {
        char ch = gBuffer[i];
        if (ch == 0x1A) break;
        if (ch == '\r') continue;
        if (ch == '\n') {
            ++row;
            column = 1;
        } else if (column <= 80) {
            Put(row, column++, ch == '\t' ? ' ' : ch, kText);
        }
    }
    WaitKey();
    DosExit(0);
}
