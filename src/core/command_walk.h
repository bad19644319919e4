// The command loop as a walk over the stored lines: each step says what the loop does with the
// next line. The installer's runner executes the steps; the host tools record them.
#pragma once
#include <stdint.h>

#include "core/package_reader.h"
#include "core/text.h"

// What the loop does with one expanded, trimmed line: an empty line is Nothing, the special lines
// are told apart in the order of kSpecialLines (command_walk.cpp), and every other line is a
// Command.
enum class LineAction : uint8_t {
    Nothing,     // an empty line
    DiskChange,  // exactly "CHGDRV"
    Condition,   // exactly "IF HD" or "IF FLP": never run itself
    Command,     // everything else, other "IF " lines included, goes to the interpreter
    Unpack,      // "UNPACK archive [folder]": the installer unpacks the archive itself
    Insert,      // "INSERT label": the installer asks for the source disk of that label
};
LineAction ClassifyCommand(View expanded);

// A condition line that holds lets the lines after it run; one that fails skips a block.
bool ConditionHolds(View condition, bool destinationRemovable);

// Command number k (from 1) is slot k + 3 of the CommandLines table; a slot past its count reads
// as empty.
View CommandAt(const CommandLines& lines, uint16_t index);
// True when command `index` is not the last one.
bool HasCommandAfter(uint16_t count, uint16_t index);

// The block after a failing condition at command `index` ends at the next line that begins
// with "IF " (trimmed, not expanded), which is consumed unevaluated. Its command number,
// or 0 when the list ends first.
uint16_t SkippedBlockEnd(const CommandLines& lines, uint16_t index);

// True when the expanded command with its EXIT line behind it fits the DOS command tail.
bool FitsShellCommand(View expanded);

// One step of the walk, for command number `CommandWalk::index`.
enum class CommandStep : uint8_t {
    Empty,       // a line that expands to nothing
    DiskChange,  // CHGDRV: the disk-change prompt, then a key
    Holds,       // a condition that holds: the lines after it run
    Run,         // `expanded` goes to the interpreter; the progress counter shows `index`
    Unpack,      // UNPACK: the archive in `expanded` is unpacked; the counter shows `index`
    Insert,      // INSERT: the source disk of the label in `expanded` is asked for and checked
    Skip,        // a condition that fails: the commands up to `blockEnd` are skipped
    Refused,     // the line cannot run (`refusal`): the run ends "Invalid Installation Command"
    Complete,    // no line is left: "Installation Complete"
};

enum class CommandRefusal : uint8_t {
    None,
    BadMacro,  // an "@" that begins no macro, or a macro without its closing "@"
    TooLong,   // the expanded line does not fit the command text
    PastTail,  // with its EXIT line it passes the DOS command tail
    BadWords,  // an UNPACK or INSERT line without its name, with too many words or too long a name
    NoUnpacking,  // an UNPACK or INSERT line for an installer built without them
};

// The walk's inputs and its position. `expanded` receives each line as the loop sees it.
struct CommandWalk {
    const CommandLines* lines;
    View source, destination;  // the accepted path fields, space-padded
    char drive;                // the destination drive letter
    bool removable;            // the destination is a removable disk
    Edit expanded;
    uint16_t index;     // the command number of the last step
    uint16_t next;      // the command number of the next step; 0 when the list is done
    uint16_t blockEnd;  // Skip: the line that ends the block (consumed), 0 when the list ends first
    CommandRefusal refusal;
    // The installer runs UNPACK and INSERT itself; one built without them refuses both lines
    // before any command runs, rather than hand them to COMMAND.COM.
    bool unpacks = true;
};

// Sets the walk before command 1: every package has a command 1, even an empty one.
void StartWalk(CommandWalk& walk);
// Walks every line as the run will take them, running nothing: false at the first line the run
// would refuse (`index` and `refusal` say which and why), so that the run can end before any
// command has run. True once the list is walked, with the walk set before command 1 again.
bool CheckEveryLine(CommandWalk& walk);
// The next step; Complete (or Refused) once, and Complete for every call after either.
CommandStep NextCommand(CommandWalk& walk);
