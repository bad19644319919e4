// The IF HD / IF FLP lines: a condition that holds lets the lines after it run, one that fails skips a block.
#include "commands/command_plan.h"
#include "commands/commands.h"
#include "run/end_run.h"
#include "run/run_state.h"

void HandleConditional() {
    run.skipFlag = true;  // a condition line is never run itself
    if (ConditionHolds(run.currentCommand, run.destinationRemovable)) return;
    // The skipped lines are not expanded; the line that ends the block is consumed.
    uint16_t end = SkippedBlockEnd(run.commandLines, run.lineCount, run.commandIndex);
    if (!end) EndRun(Final::InstallationComplete);
    run.commandIndex = end;
}
