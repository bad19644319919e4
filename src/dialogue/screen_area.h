// Writing the dialogue onto the screen without ever passing its edges.
#pragma once
#include <stdint.h>

#include "core/text.h"

// WriteText cut at the right edge; nothing at all on a row or column off the screen.
// The dialogue's layout needs 69 columns and 14 rows; smaller screens show what fits.
void WriteOnScreen(View text, uint16_t row, uint16_t column, uint8_t attribute);
// Blanks the whole screen (rows 1 to ScreenRows, columns 1 to ScreenColumns).
void BlankScreen(uint8_t attribute);
// Blanks the cells from (row, column) on, `count` of them, cut at the right edge.
void BlankOnScreen(uint16_t row, uint16_t column, uint16_t count, uint8_t attribute);
