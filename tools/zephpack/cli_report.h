// What the subcommands share on the command line: reading an input, running the checks, printing problems.
#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "check.h"
#include "cli_options.h"

// How a file is named in FILE:LINE:COLUMN messages ("<stdin>" for "-").
std::string Shown(const std::string& name);

// The whole file (standard input for "-"); false after a message on `err`.
bool ReadInput(const std::string& name, std::string& bytes, std::ostream& err);

// The checks of zephpack check on `config`, with the paths of `o` and the rest of `base` (the
// disks); false (after a message) for a --source or --dest the dialogue would not accept.
bool Checked(const Options& o, const std::string& config, std::vector<Problem>& problems, std::ostream& err,
             CheckOptions base = CheckOptions{});

struct Counts {
    size_t errors = 0, warnings = 0;
};
// Each problem as FILE:LINE:COLUMN: error: ... (a disk file's as FILE: error: ...).
Counts Report(const std::string& name, const std::vector<Problem>& problems, std::ostream& to);

std::string Plural(size_t n, const char* word);
