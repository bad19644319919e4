// The text screen's size from what the video BIOS answers: one rule, for both platforms.
#pragma once
#include <stdint.h>

#include "platform/console.h"

// `modeAx`: AX from INT 10h AH=0Fh (AL the mode, AH the columns). `egaBios`: an EGA or later BIOS
// answered AH=12h BL=10h; `lastRow` is then DL from its font information (AH=11h AL=30h).
// Rows: lastRow + 1 under such a BIOS, else 25 in the text modes 0 to 3 and 7, else 0.
inline VideoConfig VideoConfigFrom(uint16_t modeAx, bool egaBios, uint8_t lastRow) {
    VideoConfig config{static_cast<uint8_t>(modeAx & 0xFF), static_cast<uint16_t>(modeAx >> 8), 0};
    if (egaBios)
        config.rows = static_cast<uint16_t>(lastRow + 1);
    else if (config.mode < 4 || config.mode == 7)
        config.rows = 25;
    return config;
}
