// TICKS.COM: prints the BIOS tick count (0040:006C, 18.2 a second since midnight) and the
// midnight flag (0040:0070), for the benchmarks that time a phase in the emulated PC's own time.
// Read with interrupts off, so that the timer does not change the count between its two words.
#include "com/com_print.h"
#include "com/dos_calls.h"

extern "C" [[noreturn]] void ComMain() {
    asm volatile("cli");
    uint32_t ticks = uint32_t(PeekWord(0x40, 0x6E)) << 16 | PeekWord(0x40, 0x6C);
    uint8_t midnight = PeekByte(0x40, 0x70);
    asm volatile("sti");
    Print("TICKS ");
    PrintNumber(ticks);
    Print(midnight ? " MIDNIGHT\r\n" : "\r\n");
    DosExit(0);
}
