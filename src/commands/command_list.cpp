// The install commands as numbered lines of the CommandLines table.
#include "commands/commands.h"
#include "startup/run_state.h"

View CommandLine(uint16_t index) {
    uint16_t slot = static_cast<uint16_t>(index + kFirstCommandSlot - 1);
    if (slot > run.lineCount) return View{"", 0};
    return run.commandLines[slot];
}

bool HasNextCommand() { return run.commandIndex + kFirstCommandSlot - 1 < run.lineCount; }
