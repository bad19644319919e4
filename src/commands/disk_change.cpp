// CHGDRV: the disk-change prompt for the destination drive, echoed by the interpreter.
#include "commands/commands.h"
#include "startup/end_run.h"
#include "startup/run_state.h"

void PromptDiskChange() {
    Edit prompt = run.currentCommand.e();
    Assign(prompt, Lit("Change disk in drive "));
    AppendChar(prompt, run.destinationDriveLetter);
    Append(prompt, Lit(", Press Enter when ready"));
    EchoThroughShell(run.currentCommand);
    // Any key, ordinary or extended, even one typed ahead.
    WaitForKey();
}
