// The number rule of the @SIZE@ value.
#pragma once
#include <stdint.h>

#include "core/text.h"

// Leading blanks, "&" + one character + hex digits, or an optional "-" and decimal digits up
// to the first non-digit, 32-bit wrap, capped at kMaxRequiredSize. False for an empty value,
// a negative result, and a hex form with no digits or a non-hex one.
bool ReadRequiredSize(View value, int32_t& size);
