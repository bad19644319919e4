// RunCommands: the installation start and the command loop with its special lines (CHGDRV,
// IF HD / IF FLP), the progress counter, up to "Installation Complete".
#include "commands/command_plan.h"
#include "commands/commands.h"
#include "commands/macro_expansion.h"
#include "core/bytes.h"
#include "core/package_layout.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "run/end_run.h"
#include "run/run_state.h"
#include "run/wait_key.h"

namespace {

// Without an interpreter nothing can be installed.
constexpr View kNoInterpreter = Lit("Command Interpreter Not Started");

static_assert(kMaxCommandLines <= 9999, "every command number fits the four columns");

// Command number k (from 1) is CommandLines slot k + 3; a slot past the table reads as empty.
View CommandLine(uint16_t index) { return CommandAt(run.commandLines, run.lineCount, index); }

bool HasNextCommand() { return HasCommandAfter(run.lineCount, run.commandIndex); }

// run.currentCommand expanded in place, or the end of the run for a malformed macro or a
// line that does not fit.
void ExpandCommand() {
    // The output is built from the start of the same text: expand from a copy.
    decltype(run.currentCommand) line = run.currentCommand;
    ExpandResult result = ExpandCommandText(line, run.sourcePath, run.destinationPath,
                                            run.destinationDriveLetter, run.currentCommand.e());
    if (result != ExpandResult::Ok) EndRun(Final::InvalidInstallationCommand);
}

// An "IF HD" or "IF FLP" line, which never runs itself: a condition that holds lets the
// lines after it run, one that fails skips a block, and a skip to the end completes the run.
void HandleConditional() {
    if (ConditionHolds(run.currentCommand, run.destinationRemovable)) return;
    // The skipped lines are not expanded; the line that ends the block is consumed.
    uint16_t end = SkippedBlockEnd(run.commandLines, run.lineCount, run.commandIndex);
    if (!end) EndRun(Final::InstallationComplete);
    run.commandIndex = end;
}

// CHGDRV: the disk-change prompt for the destination drive, echoed by the interpreter,
// and a wait for any key.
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
    WaitKey();
    PauseTicks(kDiskSettleTicks);
    ResetDisks();
}

// The number of the command last run, right-aligned in columns 1-4 of row 1, the cursor
// kept where the command's output left it.
void ShowProgress() {
    constexpr uint16_t kWidth = 4;
    char digits[11];
    uint16_t count = FormatUnsigned(digits, run.commandIndex);
    char field[kWidth];
    SetBytes(field, ' ', kWidth);
    MoveBytes(field + kWidth - count, digits, count);
    CursorState cursor = SaveCursor();
    MoveCursor(1, 1);
    PrintText(View{field, kWidth});
    RestoreCursor(cursor);
}

// Hands run.currentCommand to the interpreter. A command whose tail would not fit is
// refused before it runs: a wrapped count byte or a cut command must never reach DOS.
void RunInstallCommand() {
    // The interpreter reads its command up to the CR; the EXIT behind it ends the shell.
    if (!FitsShellCommand(run.currentCommand)) EndRun(Final::InvalidInstallationCommand);
    static_assert(kMaxShellCommandLength <= decltype(run.currentCommand)::capacity, "a fitting line fits");
    char* end = Put(run.currentCommand.p + run.currentCommand.n, kExitLine);
    run.currentCommand.n = static_cast<uint16_t>(end - run.currentCommand.p);
    // The package may have asked for another disk (an ECHO line and a PAUSE line): the
    // command must find that disk, not DOS's buffers of the one before.
    ResetDisks();
    // Without an interpreter nothing is installed: the run must not go on to report
    // "Installation Complete" (and exit code 0) for commands that never ran.
    if (!RunShellCommand(run.currentCommand)) EndRunWith(kNoInterpreter, ExitCode::Failed);
}

// One pass of the loop for command run.commandIndex.
void HandleCommand() {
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

}  // namespace

void ClearPlainScreen() { ClearWindow(1, 1, run.screenRows, run.screenColumns, kPlainAttribute); }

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
