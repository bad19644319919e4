// SCRSHOT.COM: writes the text screen to a file in the snapshot layout, then has DOS write out and drop its disk buffers.
// "SCRSHOT A:\KIT\END1.BIN": 4000 bytes of the visible page (character, attribute), then the
// cursor column and row, the cursor's end and start scan lines, the video mode and the page,
// as TESTDRV's snapshots. The FreeDOS runs of the test kit call it after each command, so the
// screen a command left is kept even when the next one draws over it; the disk reset that
// follows puts everything written so far onto the disk images before the machine is stopped.
// Exit code 0, or 1 when the file cannot be written.
#include "com/dos_calls.h"
#include "com/screen_file.h"

extern "C" [[noreturn]] void ComMain() {
    char* name = FirstTailWord();

    uint8_t code = 1;
    uint16_t handle = *name ? DosCreate(name) : kDosError;
    if (handle != kDosError) {
        if (WriteScreen(handle)) code = 0;
        DosClose(handle);
    }
    asm volatile("int $0x21" : : "a"(0x0D00) : "memory", "cc");  // disk reset
    DosExit(code);
}
