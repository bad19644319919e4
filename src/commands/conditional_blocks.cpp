// The IF HD / IF FLP lines: a condition that holds lets the lines after it run, one that fails skips a block.
#include "commands/commands.h"
#include "startup/end_run.h"
#include "startup/run_state.h"

void HandleConditional() {
    View line = run.currentCommand;
    bool hardDisk = Equals(line, Lit("IF HD"));
    bool floppy = Equals(line, Lit("IF FLP"));
    bool fails = (hardDisk && run.destinationRemovable) || (floppy && !run.destinationRemovable);
    if (!fails) {
        // A condition that holds is not run itself; any other "IF " line goes to DOS.
        run.skipFlag = hardDisk || floppy;
        return;
    }
    // The skipped lines are not expanded; the next line beginning with "IF " ends the block
    // and is consumed unevaluated.
    for (;;) {
        if (!HasNextCommand()) EndRun(Final::InstallationComplete);
        ++run.commandIndex;
        if (StartsWith(TrimBlanks(CommandLine(run.commandIndex)), kIfPrefix)) {
            run.skipFlag = true;
            return;
        }
    }
}
