// The ConfigurationFile's own checks, line by line, as author mode and install mode meet them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "problem.h"

struct ConfigCheckOptions {
    std::string source = "A:\\";  // the paths macros expand to; the destination defaults to
    std::string destination;      // the source drive and the package's directory
    // The installer runs UNPACK and INSERT, as ZEPHINST.EXE does; false for an installer built
    // without them (pack, run and disks tell by its bytes), which refuses both lines.
    bool unpacks = true;
};

// The lines as the checks read them, for the checks that follow them (the disks').
struct CheckedLines {
    std::vector<std::string> trimmed;  // each line without its leading and trailing blanks
    std::vector<size_t> leads;         // the blanks trimmed off the front of each
    size_t count = 0;                  // every line read
    size_t last = 0;                   // the lines author mode takes, 100 at most
    bool complete = false;             // the lines were checked to the end, the @DEST@ line among them
    std::string directory;             // the directory the installation screen offers, from the root ("WIDGET")
    int32_t requiredSize = -1;         // @SIZE@ as stored; -1 when refused
    int bypass = -1;                   // @BYPASS@ as stored (1 TRUE, 0 FALSE); -1 when refused
};

// Problems in file order. Errors name the message the installer would end with, or what the
// installation would do instead of what was meant (a drive in @DEST@); a UTF-8 byte order mark
// and LF-only line ends are errors named as such, and the lines are then checked without them.
// Errors also for a destination DOS reads otherwise (no leading backslash, a drive without its
// colon, a blank, slashes, a name that is not 8.3) and for the special lines in the wrong case.
// Warnings: values stored otherwise than written, look-alikes of the special lines and of a block
// end, IF blocks that run to the end of the list, commands that fit only a short destination,
// line feeds inside lines and a ^Z that ends the reading. `lines` (when given) gets the lines.
std::vector<Problem> CheckConfigurationLines(const std::string& config, const ConfigCheckOptions& options,
                                             CheckedLines* lines = nullptr);
// In line order, stably; a file's or a folder's problems after every line's.
void SortProblems(std::vector<Problem>& problems);
