// zephpack run: the commands an installation would hand to the interpreter, in order, run by nobody.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "installer_image.h"
#include "core/command_walk.h"
#include "core/path_text.h"

enum class DryStep : uint8_t {
    Run,        // handed to the interpreter (the text without its CR and EXIT)
    Prompt,     // CHGDRV: the disk-change prompt echoed, then a key awaited
    Holds,      // IF HD / IF FLP that holds: not run, the lines after it run
    Fails,      // IF HD / IF FLP that fails: the block after it is skipped
    Skipped,    // a line of a skipped block (not expanded)
    EndsBlock,  // the "IF " line that ends a skipped block (consumed unevaluated)
    Empty,      // expands to nothing
    Stop,       // the run ends here with a message
};

struct DryLine {
    uint16_t command;  // the command number, as the installer's counter counts
    DryStep step;
    std::string text;  // expanded, or as stored for skipped lines
    std::string note;
};

struct DryRun {
    std::vector<DryLine> lines;
    std::string finalMessage;  // "Installation Complete" or why the run ends
    int exitCode = 0;          // the installer's exit code for that message
};

// Walks the installer's command loop for the chosen fields and drive kind.
DryRun WalkCommands(const InstallerImage& image, const PathText& source, const PathText& destination,
                    bool destinationRemovable);
// The same on CommandLines as install mode fills them (slot 4 is command 1), for an installer
// that runs UNPACK and INSERT or (ZEPHINST.EXE) one that refuses them.
// Without `checkFirst` the lines before a refused one are walked as if it were not there to
// stop them (what the disk walk follows); the installer checks first.
DryRun WalkCommands(const CommandLines& lines, const PathText& source, const PathText& destination,
                    bool destinationRemovable, bool unpacks, bool checkFirst = true);
// CommandLines over texts that lie apart (slot 0 first, at most the table's slots): copies of
// them joined in `block`, which must stay as it is while the lines are used. Throws
// std::length_error when they do not fit the table or its 16-bit offsets (a configuration the
// installer's arena holds always does).
CommandLines LinesOver(const std::vector<View>& slots, std::string& block);
// Why the installer refuses a line, in words.
std::string RefusalText(CommandRefusal refusal);
