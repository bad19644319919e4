// Values the installer takes without a word but reads otherwise than their author probably meant.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "problem.h"

// The @SIZE@ line (trimmed, accepted by the installer): a warning when the size stored is not
// the number written (a suffix, separators, no digits, the cap, a 32-bit wrap), saying what is.
void CheckSizeMeaning(const std::string& line, size_t lead, std::vector<Problem>& problems);

// The @DEST@ line (trimmed, accepted, with a directory): an error for each way DOS would read
// the directory otherwise than written: a drive or a colon ("A:Q:\..."), slashes, a blank, a
// drive without its colon ("A:C\..."), no leading backslash (a folder of the current directory),
// a name that is not 8.3 or holds a character DOS names cannot, two backslashes in a row.
void CheckDestination(const std::string& line, size_t lead, char sourceDrive, std::vector<Problem>& problems);

// The command lines (trimmed lines 7 to `last`): a warning at every condition line whose block,
// when the condition fails, runs to the end of the list and skips every line after it.
void CheckBlocksToTheEnd(const std::vector<std::string>& trimmed, const std::vector<size_t>& leads, size_t last,
                         std::vector<Problem>& problems);
