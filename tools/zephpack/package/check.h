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
    std::string file = "";  // a problem of this file or folder, not of a line (line and column 0)
    const char* code = "";  // a warning's stable name (warning_codes.h), by which it can be accepted
    bool accepted = false;  // a warning the author accepted: counted, not printed
};

struct DiskSet;
struct DiskAnalysis;

struct CheckOptions {
    std::string source = "A:\\";  // the paths macros expand to; the destination defaults to
    std::string destination;      // the source drive and the package's directory
    // The package's disks: the @SRC@ paths are looked for on the disk in the drive at each line,
    // @SIZE@ is weighed against what the commands copy, and `analysis` (when given) gets the walks.
    const DiskSet* disks = nullptr;
    DiskAnalysis* analysis = nullptr;
    int floppyKb = 1440;  // the floppies the set is made for: what a removable destination holds
    // The installer runs UNPACK and INSERT, as ZEPHINST.EXE does; false for an installer built
    // without them (pack, run and disks tell by its bytes), which refuses both lines.
    bool unpacks = true;
};

// Problems in file order. Errors name the message the installer would end with, or what the
// installation would do instead of what was meant (a drive in @DEST@); a UTF-8 byte order mark
// and LF-only line ends are errors named as such, and the lines are then checked without them.
// Errors also for a destination DOS reads otherwise (no leading backslash, a drive without its
// colon, a blank, slashes, a name that is not 8.3) and for the special lines in the wrong case.
// Warnings: values stored otherwise than written, look-alikes of the special lines and of a block
// end, IF blocks that run to the end of the list, commands that fit only a short destination,
// line feeds inside lines and a ^Z that ends the reading.
// With disks: the problems of the disk walks (disk_walk.h); those of a disk folder come last.
std::vector<Problem> CheckConfiguration(const std::string& config, const CheckOptions& options);
