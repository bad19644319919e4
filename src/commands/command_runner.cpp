// RunCommands: the installation start and the command loop, up to "Installation Complete".
#include "commands/command_plan.h"
#include "commands/commands.h"
#include "platform/dos_services.h"
#include "run/end_run.h"
#include "run/run_state.h"

// Without an interpreter nothing can be installed.
static constexpr View kNoInterpreter = Lit("Command Interpreter Not Started");

// Hands run.currentCommand to the interpreter. A command whose tail would not fit is
// refused before it runs: a wrapped count byte or a cut command must never reach DOS.
static void RunInstallCommand() {
    // The interpreter reads its command up to the CR; the EXIT behind it ends the shell.
    if (!FitsShellCommand(run.currentCommand)) EndRun(Final::InvalidInstallationCommand);
    static_assert(kMaxShellCommandLength <= decltype(run.currentCommand)::capacity, "a fitting line fits");
    char* end = Put(run.currentCommand.p + run.currentCommand.n, kExitLine);
    run.currentCommand.n = static_cast<uint16_t>(end - run.currentCommand.p);
    // Without an interpreter nothing is installed: the run must not go on to report
    // "Installation Complete" (and exit code 0) for commands that never ran.
    // The package may have asked for another disk (an ECHO line and a PAUSE line): the
    // command must find that disk, not DOS's buffers of the one before.
    ResetDisks();
    if (!RunShellCommand(run.currentCommand)) EndRunWith(kNoInterpreter, ExitCode::Failed);
}

// One pass of the loop for command run.commandIndex.
static void HandleCommand() {
    // A stored line longer than the command text is refused like one that expands too long.
    if (!Assign(run.currentCommand.e(), CommandLine(run.commandIndex))) EndRun(Final::InvalidInstallationCommand);
    ExpandCommand();
    switch (ClassifyCommand(run.currentCommand)) {
    case LineAction::Nothing:
        break;
    case LineAction::DiskChange:
        PromptDiskChange();
        break;
    case LineAction::Condition:
        HandleConditional();
        break;
    case LineAction::Command:
        RunInstallCommand();
        ShowProgress();
        break;
    }
}

Step RunCommands() {
    char letter = run.destinationPath.p[0];
    UpperCase(&letter, 1);
    run.destinationDriveLetter = letter;
    run.destinationDriveNumber = static_cast<uint16_t>(letter - 'A' + 1);
    // No command runs before the destination has its space and its directory.
    Step back = PrepareDestination();
    if (back != Step::RunCommands) return back;

    run.commandIndex = 1;
    ClearPlainScreen();
    MoveCursor(3, 1);  // command output starts here
    for (;;) {
        HandleCommand();
        if (!HasNextCommand()) EndRun(Final::InstallationComplete);
        ++run.commandIndex;
    }
}
