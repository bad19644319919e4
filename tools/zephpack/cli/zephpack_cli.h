// The zephpack command line: subcommands, options, exit codes; main() only hands over.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// Exit codes of zephpack.
enum ToolExit : int {
    kToolOk = 0,        // done; check found no errors; the dry run completes
    kToolRefused = 1,   // the input was refused, check found errors, or the installation would fail
    kToolUsage = 2,     // a wrong command line
    kToolFileError = 3, // a file could not be read or written
};

// Runs one command line (without the program name); output and errors go to the streams.
int RunZephpack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
