// Typed paths made into the dialogue's path fields, with the checks the dialogue makes on them.
#include "path_fields.h"

#include "core_text.h"

namespace {

bool TypedField(const std::string& typed, PathText& field, std::string& error) {
    if (typed.size() > kPathFieldLength) {
        error = "the path field holds 65 characters";
        return false;
    }
    std::string padded = typed + std::string(kPathFieldLength - typed.size(), ' ');
    UpperCase(padded.data(), kPathFieldLength);
    Assign(field.e(), AsView(padded));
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

std::string FieldText(const PathText& field) { return AsString(TrimTrailing(field, ' ')); }
