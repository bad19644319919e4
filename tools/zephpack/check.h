// zephpack check: every problem of a ConfigurationFile at once, as author mode and install mode meet them.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct Problem {
    size_t line;    // 1-based
    size_t column;  // 1-based, in the line as written (before trimming)
    bool error;     // false: a warning, the installer goes on
    std::string text;
};

struct CheckOptions {
    std::string source = "A:\\";  // the paths macros expand to; the destination defaults to
    std::string destination;      // the source drive and the package's directory
};

// Problems in file order. Errors name the message the installer would end with.
std::vector<Problem> CheckConfiguration(const std::string& config, const CheckOptions& options);
