// Writing the dialogue onto the screen without ever passing its edges.
#pragma once
#include <stdint.h>

#include "core/text.h"

// Row, column and attribute, a byte each (as the BIOS keeps them), in one number: the
// out-of-line parts below then take every argument in a register. BlankAtPlace takes only
// row and column in its place (row high byte, column low byte), the attribute apart.
constexpr uint32_t ScreenPlace(uint16_t row, uint16_t column, uint8_t attribute) {
    return static_cast<uint32_t>(row & 0xFF) << 16 | static_cast<uint32_t>(column & 0xFF) << 8 | attribute;
}
void WriteAtPlace(View text, uint32_t place);
void BlankAtPlace(uint16_t place, uint16_t count, uint8_t attribute);

// WriteText cut at the right edge; nothing at all on a row or column off the screen.
// The dialogue's layout needs 69 columns and 14 rows; smaller screens show what fits.
__attribute__((always_inline)) inline void WriteOnScreen(View text, uint16_t row, uint16_t column,
                                                         uint8_t attribute) {
    WriteAtPlace(text, ScreenPlace(row, column, attribute));
}
// Blanks the whole screen (rows 1 to ScreenRows, columns 1 to ScreenColumns).
void BlankScreen(uint8_t attribute);
// Blanks the cells from (row, column) on, `count` of them, cut at the right edge.
__attribute__((always_inline)) inline void BlankOnScreen(uint16_t row, uint16_t column, uint16_t count,
                                                         uint8_t attribute) {
    BlankAtPlace(static_cast<uint16_t>(ScreenPlace(row, column, 0) >> 8), count, attribute);
}
