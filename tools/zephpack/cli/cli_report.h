// What the subcommands share on the command line: reading an input, printing problems, counting them.
#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli_options.h"
#include "problem.h"

// How a file is named in FILE:LINE:COLUMN messages ("<stdin>" for "-").
std::string Shown(const std::string& name);

// The whole file (standard input for "-"); false after a message on `err`.
bool ReadInput(const std::string& name, std::string& bytes, std::ostream& err);

struct Counts {
    size_t errors = 0, warnings = 0, accepted = 0;
};
// Each problem as FILE:LINE:COLUMN: error: ... (a disk file's as FILE: error: ...), a warning
// with its code behind it: "... [if-to-end]". Accepted warnings are counted, not printed.
Counts Report(const std::string& name, const std::vector<Problem>& problems, std::ostream& to);

// Whether the findings stop pack and disks (and fail check): an error; with --strict, a warning.
bool Fails(const Counts& counts, const Options& o);
// What fails, for the refusal: "2 errors", or with --strict "1 error, 3 warnings (--strict)".
std::string Failures(const Counts& counts, const Options& o);
// The summary line's counts: "0 errors, 1 warning", and "(2 accepted)" when some are.
std::string Summary(const Counts& counts);

std::string Plural(size_t n, const char* word);
