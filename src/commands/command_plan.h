// The command loop's decisions as pure functions of the lines and the chosen destination:
// the installer's runner and the host tools' dry run both take them from here.
#pragma once
#include <stdint.h>

#include "core/text.h"

// What the loop does with one expanded, trimmed line, tested in this order.
enum class LineAction : uint8_t {
    Nothing,     // an empty line
    DiskChange,  // exactly "CHGDRV"
    Condition,   // exactly "IF HD" or "IF FLP": never run itself
    Command,     // everything else, other "IF " lines included, goes to the interpreter
};
LineAction ClassifyCommand(View expanded);

// A condition line that holds lets the lines after it run; one that fails skips a block.
bool ConditionHolds(View condition, bool destinationRemovable);

// Command number k (from 1) is slot k + 3 of the CommandLines table `slots` (1..count);
// a slot past the table reads as empty.
View CommandAt(const View* slots, uint16_t count, uint16_t index);
// True when command `index` is not the last one.
bool HasCommandAfter(uint16_t count, uint16_t index);

// The block after a failing condition at command `index` ends at the next line that begins
// with "IF " (trimmed, not expanded), which is consumed unevaluated. Its command number,
// or 0 when the list ends first.
uint16_t SkippedBlockEnd(const View* slots, uint16_t count, uint16_t index);

// The interpreter's "EXIT" line that follows every command, after a CR.
constexpr View kExitLine = Lit("\rEXIT");
// True when the expanded command with kExitLine behind it fits the DOS command tail.
bool FitsShellCommand(View expanded);

// The directory the installer probes and, when missing, makes and enters: the destination
// without its trailing spaces and one trailing backslash; empty for a drive root.
View DestinationDirectory(View destinationPath);
