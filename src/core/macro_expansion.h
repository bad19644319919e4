// Macro expansion of one install command: @SRC@, @DEST@, @DRV@, the redirection rule, the tidy-up.
#pragma once
#include <stdint.h>

#include "core/text.h"

enum class ExpandResult : uint8_t {
    Ok,
    BadMacro,  // an "@" that begins no known macro, or a macro without its closing "@"
    TooLong,   // the expanded line does not fit the output text
};

// Expands `line` into `out` with the two path fields (space-padded as edited) and the
// destination drive letter. Touches nothing else, so host tools can call it too.
// On anything but Ok the contents of `out` are unspecified and must not be run.
ExpandResult ExpandCommandText(View line, View source, View destination, char drive, Edit out);
