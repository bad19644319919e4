// The source and destination as the installation dialogue would leave them: 65-character fields.
#pragma once
#include <string>

#include "core/text.h"
#include "core/path_text.h"

// A path as typed into the field editor (which upper-cases keys), space-padded to 65.
// False with a reason for a path the dialogue would not accept.
bool TypedSource(const std::string& typed, PathText& field, std::string& error);
bool TypedDestination(const std::string& typed, PathText& field, std::string& error);

// The field editor takes no key at the field's last place: a user types at most this much (a
// longer destination is only the one offered).
constexpr uint16_t kLongestTyped = kPathFieldLength - 1;
constexpr uint16_t kShortestDestination = 3;  // "C:\"
// A destination of `length` characters as a user could type it, without the trailing backslash
// that the expansion rules may drop, so that nothing shortens it.
PathText DestinationOfLength(char drive, uint16_t length);

// Trailing spaces off, for printing.
std::string FieldText(const PathText& field);
