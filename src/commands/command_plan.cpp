// The command loop's decisions: line kinds, conditions, skipped blocks, the tail limit.
#include "commands/command_plan.h"

#include "core/package_layout.h"
#include "platform/dos_services.h"

// Decides what a command line means and where commands sit in the slot table, keeping no state
// between calls, so the caller carries the command number from one call to the next.
constexpr View kIfLine = Lit("IF ");

LineAction ClassifyCommand(View expanded) {
    if (expanded.n == 0) return LineAction::Nothing;
    if (Equals(expanded, Lit("CHGDRV"))) return LineAction::DiskChange;
    if (Equals(expanded, Lit("IF HD")) || Equals(expanded, Lit("IF FLP"))) return LineAction::Condition;
    return LineAction::Command;
}

// Anything but "IF HD" counts as "IF FLP" here, so pass only lines that ClassifyCommand called a
// Condition.
bool ConditionHolds(View condition, bool destinationRemovable) {
    return Equals(condition, Lit("IF HD")) != destinationRemovable;
}

// Not inlined: one copy is smaller than one at every caller on DOS.
__attribute__((noinline)) View CommandAt(const View* slots, uint16_t count, uint16_t index) {
    uint16_t slot = static_cast<uint16_t>(index + kFirstCommandSlot - 1);
    if (slot > count) return View{"", 0};
    return slots[slot];
}

bool HasCommandAfter(uint16_t count, uint16_t index) { return index + kFirstCommandSlot - 1 < count; }

uint16_t SkippedBlockEnd(const View* slots, uint16_t count, uint16_t index) {
    while (HasCommandAfter(count, index)) {
        ++index;
        // The prefix alone ends the block, so a line such as "IF X", which ClassifyCommand would
        // call a Command, is consumed here too.
        if (StartsWith(TrimBlanks(CommandAt(slots, count, index)), kIfLine)) return index;
    }
    return 0;
}

bool FitsShellCommand(View expanded) { return expanded.n + kExitLine.n <= kMaxShellCommandLength; }

View DestinationDirectory(View destinationPath) {
    View probe = TrimTrailing(destinationPath, ' ');
    if (probe.n && probe.p[probe.n - 1] == '\\') --probe.n;
    bool driveRoot = probe.n == 2 && probe.p[1] == ':';
    return driveRoot ? View{probe.p, 0} : probe;
}
