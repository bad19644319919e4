// One problem a check finds: of a line of the ConfigurationFile, or of a file or folder.
#pragma once
#include <cstddef>
#include <string>

struct Problem {
    size_t line;    // 1-based
    size_t column;  // 1-based, in the line as written (before trimming)
    bool error;     // false: a warning, the installer goes on
    std::string text;
    std::string file = "";  // a problem of this file or folder, not of a line (line and column 0)
    const char* code = "";  // a warning's stable name (warning_codes.h), by which it can be accepted
    bool accepted = false;  // a warning the author accepted: counted, not printed
};
