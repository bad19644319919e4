// RunCommands: the installation start and the command loop with its special lines (CHGDRV,
// IF HD / IF FLP), the progress counter, up to "Installation Complete".
#include "commands/command_runner.h"
#include "commands/destination.h"
#include "commands/insert_disk.h"
#include "commands/unpack_archive.h"
#include "core/command_walk.h"
#include "core/bytes.h"
#include "core/package_layout.h"
#include "core/shell_command.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "run/end_run.h"
#include "run/own_package.h"
#include "run/run_state.h"
#include "run/wait_key.h"

namespace {

// Without an interpreter nothing can be installed.
constexpr View kNoInterpreter = Lit("Command Interpreter Not Started");

static_assert(kMaxCommandLines <= 9999, "every command number fits the four columns");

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
void ShowProgress(uint16_t number) {
    constexpr uint16_t kWidth = 4;
    char field[kWidth];
    SetBytes(field, ' ', kWidth);
    PutRightAligned(field + kWidth, number);
    CursorState cursor = SaveCursor();
    MoveCursor(1, 1);
    PrintText(View{field, kWidth});
    RestoreCursor(cursor);
}

// Hands run.currentCommand, which the walk has found to fit the DOS command tail, to the
// interpreter; the interpreter reads its command up to the CR, and the EXIT behind it ends it.
void RunInstallCommand() {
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

}  // namespace

void PutRightAligned(char* end, uint32_t value) {
    char digits[11];
    uint16_t count = FormatUnsigned(digits, value);
    MoveBytes(end - count, digits, count);
}

void ClearPlainScreen() { ClearWindow(1, 1, run.screenRows, run.screenColumns, kPlainAttribute); }

Step RunCommands() {
    char letter = run.destinationPath.p[0];
    UpperCase(&letter, 1);
    run.destinationDriveLetter = letter;
    run.destinationDriveNumber = static_cast<uint16_t>(letter - 'A' + 1);
    CommandWalk walk;
    walk.lines = &run.commandLines;
    walk.source = run.sourcePath;
    walk.destination = run.destinationPath;
    walk.drive = letter;
    walk.removable = run.destinationRemovable;
    walk.expanded = run.currentCommand.e();
    // Every line that will run for this destination is checked first, by the same walk run
    // once without running anything: a line the run would refuse ends it before any command
    // has run. One walk in the loop keeps one copy of the step on DOS.
    bool checking = true;
    StartWalk(walk);
    for (;;) {
        CommandStep step = NextCommand(walk);
        if (step == CommandStep::Refused) EndRun(Final::InvalidInstallationCommand);
        if (checking) {
            if (step != CommandStep::Complete) continue;
            checking = false;
            StartWalk(walk);
            // No command runs before the destination has its space and its directory.
            Step back = PrepareDestination();
            if (back != Step::RunCommands) return back;
            // No way leads back to the dialogue from here.
            GiveBackDialogueCode();
            ClearPlainScreen();
            MoveCursor(3, 1);  // command output starts here
            continue;
        }
        if (step == CommandStep::Run) RunInstallCommand();
        if (step == CommandStep::Unpack) RunUnpack(run.currentCommand);
        if (step == CommandStep::Run || step == CommandStep::Unpack) ShowProgress(walk.index);
        if (step == CommandStep::Insert) PromptInsertDisk(run.currentCommand);
        if (step == CommandStep::DiskChange) PromptDiskChange();
        if (step == CommandStep::Complete) EndRun(Final::InstallationComplete);
        // Conditions, skipped blocks and empty lines run nothing.
    }
}
