// Typed paths made into the dialogue's path fields, with the checks the dialogue makes on them.
#include "path_fields.h"

#include "core/path_rules.h"
#include "core_text.h"

namespace {

bool TypedField(const std::string& typed, PathText& field, std::string& error) {
    if (typed.size() > kPathFieldLength) {
        error = "the path field holds 65 characters";
        return false;
    }
    // Every character as the field editor takes it; the colon after the drive is the field's own.
    for (size_t i = 0; i < typed.size(); ++i) {
        uint16_t position = static_cast<uint16_t>(i + 1);
        if (position == 2 || FieldTakes(typed[i], position)) continue;
        error = position == kPathFieldLength
                    ? "the path field takes 64 characters: its last position cannot be typed"
                    : "the path field refuses \"" + std::string(1, typed[i]) + "\" (position " +
                          std::to_string(position) + "): it takes no control character and none of " +
                          "~!#$%^&*()-+=[{}];:'|/,.<>" +
                          " (the destination the screen offers may hold one: leave --dest out to take it)";
        return false;
    }
    std::string padded = typed + std::string(kPathFieldLength - typed.size(), ' ');
    UpperCase(padded.data(), kPathFieldLength);
    (void)Assign(field.e(), AsView(padded));  // exactly the field's length
    return true;
}

}  // namespace

bool TypedSource(const std::string& typed, PathText& field, std::string& error) {
    if (!TypedField(typed, field, error)) return false;
    // The dialogue tests only the colon of a source.
    if (field.p[1] != ':') {
        error = "Invalid Source: a source begins with a drive letter and a colon";
        return false;
    }
    return true;
}

bool TypedDestination(const std::string& typed, PathText& field, std::string& error) {
    if (!TypedField(typed, field, error)) return false;
    if (field.p[0] < 'A' || field.p[0] > 'Z' || field.p[1] != ':') {
        error = "Invalid Destination: a destination begins with a drive letter and a colon";
        return false;
    }
    return true;
}

PathText DestinationOfLength(char drive, uint16_t length) {
    std::string typed = std::string(1, drive) + ":\\";
    typed.resize(length, 'D');
    typed.resize(kPathFieldLength, ' ');
    PathText field{};
    (void)Assign(field.e(), AsView(typed));  // exactly the field's length
    return field;
}

std::string FieldText(const PathText& field) { return AsString(TrimTrailing(field, ' ')); }
