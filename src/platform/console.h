// Console and keyboard: every screen, cursor, key and timer operation the installer logic uses.
// Implemented twice: src/platform/dos (BIOS, video memory) and src/platform/sim (simulated PC).
// Rows and columns are 1-based; row 1, column 1 is the top left corner.
#pragma once
#include <stdint.h>

#include "core/text.h"

// Cursor shape (start line high byte, end line low byte) and position
// (row - 1 high byte, column - 1 low byte).
struct CursorState {
    uint16_t shape, position;
};

struct VideoConfig {
    uint8_t mode;
    uint16_t columns, rows;
};

// A key as PollKey gives it: empty, one character, or NUL and the scan code.
using KeyText = Text<2>;
// The ordinary keys the prompts and the editor tell apart, and the codes of the arrow keys.
constexpr char kEnter = 13, kEscape = 27, kCtrlC = 3, kBackspace = 8;
constexpr char kUpCode = 'H', kDownCode = 'P', kLeftCode = 'K', kRightCode = 'M';

// Blanks (function 6, lines 0) or scrolls a window through INT 10h.
void ClearWindow(uint16_t top, uint16_t left, uint16_t bottom, uint16_t right, uint8_t attribute,
                 uint8_t function = 6, uint8_t lines = 0);
// Writes straight into text video memory; no clipping, the cursor does not move.
void WriteText(View text, uint16_t row, uint16_t column, uint8_t attribute);
void MoveCursor(uint16_t row, uint16_t column);
void CursorOn();
void CursorOff();
CursorState SaveCursor();
void RestoreCursor(CursorState state);
// Standard output (DOS handle 1): redirectable.
void PrintLine(View text);
void PrintText(View text);
void Beep();
// Never waits; empty when no key is waiting.
KeyText PollKey();
void PauseTicks(int16_t count);
// 1 to 11; 1, 2, 4, 6 and 8 are the monochrome adapters. Fixed at the first call.
uint8_t DisplayAdapterType();
VideoConfig VideoConfiguration();
// Sets the video mode the display is in now (INT 10h AH=0Fh, then AH=00h): the screen is
// blanked and the cursor homed, whatever the program left there.
void ResetVideoMode();
