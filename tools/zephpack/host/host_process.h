// Other programs run from zephpack (mtools, dosfstools, the disk prover): found on the PATH, run
// without a shell, their output kept or passed through.
#pragma once
#include <string>
#include <vector>

struct ProcessResult {
    bool started = false;  // false: the program could not be run at all
    int code = -1;         // its exit code (128 + signal when a signal ended it)
    std::string output;    // standard output and standard error, when kept
};

// The program's full path: on the PATH, or in /usr/sbin and /sbin (where Debian puts
// dosfstools' programs for root); empty when none is found.
std::string FindProgram(const std::string& name);

// Runs argv[0] (a path) with the other words as its arguments and `environment` ("NAME=value")
// added to zephpack's own. `keep`: the output is collected; otherwise it goes to zephpack's.
ProcessResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment, bool keep);
