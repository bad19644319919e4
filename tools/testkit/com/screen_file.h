// The screen as the kit's snapshot files hold it, and the command tail's first word: shared by
// TESTDRV, SCRSHOT and L, always inlined so resident code never calls transient code.
#pragma once
#include <stdint.h>

#include "com/dos_calls.h"

// The segment of the text page: B000h on a monochrome display, B800h otherwise.
DOS_INLINE uint16_t TextSegment() {
    uint8_t mode = PeekByte(0x40, 0x49);
    return mode == 7 || PeekWord(0x40, 0x63) == 0x3B4 ? 0xB000 : 0xB800;
}

// Writes 4000 bytes of the visible text page, then the cursor column and row, the shape's end
// and start lines, the video mode and the page (the 4006 bytes of a snapshot). True when all
// of it was written.
DOS_INLINE bool WriteScreen(uint16_t handle) {
    uint8_t mode = PeekByte(0x40, 0x49);
    uint8_t page = PeekByte(0x40, 0x62);
    uint16_t trailer[3] = {PeekWord(0x40, uint16_t(0x50 + 2 * page)), PeekWord(0x40, 0x60),
                           uint16_t(mode | page << 8)};
    return DosWriteFar(handle, TextSegment(), PeekWord(0x40, 0x4E), 4000) == 4000 &&
           DosWrite(handle, trailer, sizeof trailer) == sizeof trailer;
}

// The first word of the command tail, NUL-terminated in place (a .COM has DS = its PSP).
DOS_INLINE char* FirstTailWord() {
    char* tail = reinterpret_cast<char*>(0x81);
    asm("" : "+r"(tail));  // a fixed address in the PSP, not an object gcc knows
    char* end = tail + PeekByte(CodeSegment(), 0x80);
    while (tail < end && *tail == ' ') ++tail;
    char* word = tail;
    while (tail < end && *tail != ' ' && *tail != '\r') ++tail;
    *tail = 0;
    return word;
}
