// The install commands as numbered lines of the CommandLines table.
#include "commands/command_plan.h"
#include "commands/commands.h"
#include "run/run_state.h"

View CommandLine(uint16_t index) { return CommandAt(run.commandLines, run.lineCount, index); }

bool HasNextCommand() { return HasCommandAfter(run.lineCount, run.commandIndex); }
