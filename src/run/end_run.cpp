// The end of every run: video reset, the FinalMessage through the shell, bell, banner, cursor, exit.
#include "run/end_run.h"

#include "core/bytes.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "run/run_state.h"

static_assert(decltype(run.currentCommand)::capacity >= kMaxShellCommandLength,
              "the echo line fits the command text");

bool EchoThroughShell(View text) {
    constexpr View kEcho = Lit("ECHO "), kExit = Lit("\rEXIT");
    if (text.n > kMaxShellCommandLength - kEcho.n - kExit.n) return false;  // never echo a cut message
    // Built in place: the text may itself live in run.currentCommand, so it moves first.
    char* line = run.currentCommand.p;
    MoveBytes(line + kEcho.n, text.p, text.n);
    MoveBytes(line, kEcho.p, kEcho.n);
    MoveBytes(line + kEcho.n + text.n, kExit.p, kExit.n);
    run.currentCommand.n = static_cast<uint16_t>(kEcho.n + text.n + kExit.n);
    return RunShellCommand(run.currentCommand);
}

[[noreturn]] static void Leave(ExitCode code) {
    PrintLine(run.bannerText);
    CursorOn();
    ExitToDos(static_cast<uint8_t>(code));
}

void EndRunWith(View message, ExitCode code) {
    ResetVideoMode();
    EndRunBelow(message, code);
}

void EndRunBelow(View message, ExitCode code) {
    if (message.n) {
        // Without an interpreter the last word still reaches the user, on standard output.
        if (!EchoThroughShell(message)) PrintLine(message);
        Beep();
    }
    Leave(code);
}

void EndRun(Final message) { EndRunWith(FinalText(message), FinalCode(message)); }

void EndRunMissing(MissingItem item) {
    Text<kMissingMessageSize> message;
    // Cannot fail: kMissingMessageSize holds the longest, "Missing Bypass Option in Installation
    // File" (startup_test checks it).
    (void)MissingMessage(item, message.e());
    EndRunWith(message, ExitCode::Failed);
}

void EndRunQuiet() { Leave(ExitCode::Success); }
