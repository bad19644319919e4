// The six HeaderDirectives checked in order, as author mode and the host tools check them.
#pragma once
#include <stdint.h>

#include "core/final_messages.h"
#include "core/header_lines.h"
#include "core/text.h"

// What the six HeaderDirectives give; the views point into the configuration lines.
struct PackageSettings {
    View author;       // after "@AUTHOR@", unchanged
    View title;        // after "@TITLE@", unchanged
    View destination;  // the whole "@DEST@" line
    uint8_t driveType;  // 0 HD, 1 FLP
    uint8_t bypass;     // 1 TRUE, 0 FALSE
    int32_t requiredSize;  // 0 to kMaxRequiredSize
};

// Checks configuration lines 1 to 6 (header[0] is line 1, each already trimmed) in order.
// False at the first refused line, with that line's item in `missing`.
bool CheckHeaderDirectives(const View* header, PackageSettings& settings, MissingItem& missing);
