// Writing the dialogue onto the screen without ever passing its edges.
#pragma once
#include <stdint.h>

#include "core/text.h"

// The colour a dialogue text is drawn in: one of the run's three attributes (run.normalAttribute,
// run.fieldAttribute, run.titleAttribute), looked up at the write, or the hint's, the same on
// every display. Naming it costs each caller a constant instead of a load from the run.
enum class Ink : uint8_t { Normal, Field, Title, Hint };
constexpr uint8_t kHintAttribute = 7;

// Row, column and ink, a byte each, in one number: the out-of-line parts below then take
// every argument in a register. BlankAtPlace takes only row and column in its place (row high
// byte, column low byte), the ink apart.
constexpr uint32_t ScreenPlace(uint16_t row, uint16_t column, Ink ink) {
    return static_cast<uint32_t>(row & 0xFF) << 16 | static_cast<uint32_t>(column & 0xFF) << 8 |
           static_cast<uint8_t>(ink);
}
void WriteAtPlace(View text, uint32_t place);
void BlankAtPlace(uint16_t place, uint16_t count, Ink ink);

// WriteText cut at the right edge; nothing at all on a row or column off the screen.
// The dialogue's layout needs 69 columns and 14 rows; smaller screens show what fits.
__attribute__((always_inline)) inline void WriteOnScreen(View text, uint16_t row, uint16_t column, Ink ink) {
    WriteAtPlace(text, ScreenPlace(row, column, ink));
}
// Blanks the whole screen (rows 1 to ScreenRows, columns 1 to ScreenColumns).
void BlankScreen(Ink ink);
// Blanks the cells from (row, column) on, `count` of them, cut at the right edge.
__attribute__((always_inline)) inline void BlankOnScreen(uint16_t row, uint16_t column, uint16_t count, Ink ink) {
    BlankAtPlace(static_cast<uint16_t>(ScreenPlace(row, column, Ink::Normal) >> 8), count, ink);
}
