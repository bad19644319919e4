// ExpandCommand on the RunState: the chosen paths and drive into run.currentCommand, or the end of the run.
#include "commands/commands.h"
#include "commands/macro_expansion.h"
#include "run/end_run.h"
#include "run/run_state.h"

void ExpandCommand() {
    // The output is built from the start of the same text: expand from a copy.
    decltype(run.currentCommand) line = run.currentCommand;
    ExpandResult result = ExpandCommandText(line, run.sourcePath, run.destinationPath,
                                            run.destinationDriveLetter, run.currentCommand.e());
    if (result != ExpandResult::Ok) EndRun(Final::InvalidInstallationCommand);
}
