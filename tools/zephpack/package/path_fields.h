// The source and destination as the installation dialogue would leave them: 65-character fields.
#pragma once
#include <string>

#include "core/text.h"
#include "core/path_text.h"

// A path as typed into the field editor (which upper-cases keys), space-padded to 65.
// False with a reason for a path the dialogue would not accept.
bool TypedSource(const std::string& typed, PathText& field, std::string& error);
bool TypedDestination(const std::string& typed, PathText& field, std::string& error);

// Trailing spaces off, for printing.
std::string FieldText(const PathText& field);
