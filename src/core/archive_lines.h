// The two lines the installer runs itself, UNPACK archive [folder] and INSERT label: their words
// and their limits, as the runner and zephpack take them.
#pragma once
#include <stdint.h>

#include "core/text.h"

// The longest volume label DOS keeps.
constexpr uint16_t kMaxLabelLength = 11;

// UNPACK's archive (words[0]) and its folder (words[1], empty when the line names none: the
// destination then). False for a line with no archive, with more than two words, or with a name
// that leaves DOS no room for a member behind it.
bool UnpackWords(View expanded, View (&words)[2]);
// INSERT's label: the rest of the line, 1 to kMaxLabelLength characters.
bool InsertLabel(View expanded, View& label);
