// DOS names: one 8.3 component as DOS accepts it, and an archive member's path made of them.
// Pure, so the installer and zephpack refuse the very same names.
#pragma once
#include <stdint.h>

#include "core/text.h"

// The longest name DOS is handed (with its NUL, 80 bytes): the platform's kMaxNameLength.
constexpr uint16_t kMaxDosNameLength = 79;

// One component: 1 to 8 name characters, then optionally a dot and 1 to 3 extension characters,
// each a character DOS takes in a name (letters of either case, which DOS upper-cases, digits,
// ! # $ % & ' ( ) - @ ^ _ ` { } ~ and the bytes 128 to 255).
bool IsDosName(View component);
// One character of such a name (the dot that separates the extension is not one).
bool IsDosNameCharacter(char c);

// A member path: relative (no drive, no leading separator), components separated by '/' or '\',
// each one IsDosName (so no "." or ".."). One trailing separator marks a folder entry and sets
// `folder`. At most `maxLength` characters.
bool IsMemberPath(View path, uint16_t maxLength, bool& folder);
