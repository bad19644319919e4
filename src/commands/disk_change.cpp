// CHGDRV: the disk-change prompt for the destination drive, echoed by the interpreter.
#include "commands/commands.h"
#include "platform/dos_services.h"
#include "run/end_run.h"
#include "run/run_state.h"

void PromptDiskChange() {
    constexpr View kChange = Lit("Change disk in drive "), kReady = Lit(", Press Enter when ready");
    static_assert(kChange.n + 1 + kReady.n <= decltype(run.currentCommand)::capacity, "the prompt fits");
    char* end = Put(run.currentCommand.p, kChange);
    *end++ = run.destinationDriveLetter;
    end = Put(end, kReady);
    run.currentCommand.n = static_cast<uint16_t>(end - run.currentCommand.p);
    // What DOS still holds of the old disk goes onto it before it leaves the drive, and
    // nothing of it is taken for the new disk after the key.
    ResetDisks();
    EchoThroughShell(run.currentCommand);
    // Any key, ordinary or extended, even one typed ahead.
    WaitForKey();
    ResetDisks();
}
