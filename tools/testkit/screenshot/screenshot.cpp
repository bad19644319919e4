// SCRSHOT.COM: writes the text screen to a file in the snapshot layout, then has DOS write out and drop its disk buffers.
// "SCRSHOT A:\KIT\END1.BIN": 4000 bytes of the visible page (character, attribute), then the
// cursor column and row, the cursor's end and start scan lines, the video mode and the page,
// as TESTDRV's snapshots. The FreeDOS runs of the test kit call it after each command, so the
// screen a command left is kept even when the next one draws over it; the disk reset that
// follows puts everything written so far onto the disk images before the machine is stopped.
// Exit code 0, or 1 when the file cannot be written.
#include "com/dos_calls.h"

extern "C" [[noreturn]] void ComMain() {
    // The command tail: length at 80h, text from 81h; a .COM has DS = PSP.
    char* tail = reinterpret_cast<char*>(0x81);
    asm("" : "+r"(tail));  // a fixed address in the PSP, not an object gcc knows
    char* end = tail + PeekByte(CodeSegment(), 0x80);
    while (tail < end && *tail == ' ') ++tail;
    char* name = tail;
    while (tail < end && *tail != ' ' && *tail != '\r') ++tail;
    *tail = 0;

    uint8_t code = 1;
    uint16_t handle = *name ? DosCreate(name) : kDosError;
    if (handle != kDosError) {
        uint8_t mode = PeekByte(0x40, 0x49);
        uint8_t page = PeekByte(0x40, 0x62);
        bool monochrome = mode == 7 || PeekWord(0x40, 0x63) == 0x3B4;
        uint16_t trailer[3] = {PeekWord(0x40, uint16_t(0x50 + 2 * page)), PeekWord(0x40, 0x60),
                               uint16_t(mode | page << 8)};
        if (DosWriteFar(handle, monochrome ? 0xB000 : 0xB800, PeekWord(0x40, 0x4E), 4000) == 4000 &&
            DosWrite(handle, trailer, sizeof trailer) == sizeof trailer)
            code = 0;
        DosClose(handle);
    }
    asm volatile("int $0x21" : : "a"(0x0D00) : "memory", "cc");  // disk reset
    DosExit(code);
}
