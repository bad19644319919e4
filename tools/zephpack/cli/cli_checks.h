// The checks as the subcommands run them: the command line's paths, floppy size and acceptances.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "check.h"
#include "cli_options.h"

// The checks of zephpack check on `config` (read from `configName`), with the paths, floppy size
// and acceptances of `o` and of the side file beside `configName`, and the rest of `base` (the
// disks); false (after a message) for an option the checks cannot take: a --source or --dest
// the dialogue would not accept, a --size no floppy has, an --accept that names no warning.
bool Checked(const Options& o, const std::string& configName, const std::string& config,
             std::vector<Problem>& problems, std::ostream& err, CheckOptions base = CheckOptions{});
