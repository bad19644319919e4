// Values the installer takes without a word but reads otherwise than their author probably meant.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "check.h"

// The @SIZE@ line (trimmed, accepted by the installer): a warning when the size stored is not
// the number written (a suffix, separators, no digits, the cap, a 32-bit wrap), saying what is.
void CheckSizeMeaning(const std::string& line, size_t lead, std::vector<Problem>& problems);

// The @DEST@ line (trimmed, accepted): an error for a drive or a colon in the directory, which
// the installation screen would offer behind the source drive ("A:Q:\...").
void CheckDestinationDrive(const std::string& line, size_t lead, char sourceDrive, std::vector<Problem>& problems);

// The command lines (trimmed lines 7 to `last`): a warning at every condition line whose block,
// when the condition fails, runs to the end of the list and skips every line after it.
void CheckBlocksToTheEnd(const std::vector<std::string>& trimmed, const std::vector<size_t>& leads, size_t last,
                         std::vector<Problem>& problems);
