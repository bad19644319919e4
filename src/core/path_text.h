// A path field's text: the source or the destination as the user edits and accepts it.
#pragma once
#include <stdint.h>

#include "core/text.h"

// Always exactly kPathFieldLength characters, blanks behind the path.
constexpr uint16_t kPathFieldLength = 65;
using PathText = Text<kPathFieldLength>;
