// Standard-output helpers of the .COM test tools: text, decimal and hex numbers through DOS handle 1.
#include "com_print.h"

#include "dos_calls.h"

void Print(const char* text) {
    uint16_t length = 0;
    while (text[length]) ++length;
    DosWrite(1, text, length);
}

void PrintNumber(uint32_t value) {
    char digits[11];
    char* at = digits + sizeof digits;
    *--at = 0;
    do *--at = char('0' + value % 10);
    while (value /= 10);
    Print(at);
}

void PrintHex(uint16_t value, uint8_t digits) {
    char text[5];
    text[digits] = 0;
    for (uint8_t i = digits; i-- > 0; value >>= 4) text[i] = "0123456789ABCDEF"[value & 15];
    Print(text);
}
