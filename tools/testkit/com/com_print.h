// Standard-output helpers of the .COM test tools (transient code only).
#pragma once
#include <stdint.h>

void Print(const char* text);
void PrintNumber(uint32_t value);
void PrintHex(uint16_t value, uint8_t digits);
