// The one way every run ends: restore the screen, show the message, bell, banner, cursor, exit.
#pragma once
#include <stdint.h>

#include "core/text.h"

// Exit codes: a batch file can tell success, a user's cancel and a failure apart.
enum class ExitCode : uint8_t { Success = 0, Cancelled = 1, Failed = 2 };

// Every FinalMessage of the installer.
enum class Final : uint8_t {
    InstallationComplete,
    InstallationAborted,
    InvalidInstallationFile,
    InvalidCommandOption,
    InstallationFileNotFound,
    RequiresDos2,
    InvalidInstallationCommand,
};

// The six HeaderDirective items of the missing-directive message.
enum class MissingItem : uint8_t { Author, Title, DriveType, RequiredSize, Destination, Bypass };

View FinalText(Final message);
ExitCode FinalCode(Final message);
View MissingItemText(MissingItem item);
// "Missing " + item + "in Installation File"; false when `out` is too small.
constexpr uint16_t kMissingMessageSize = 48;
bool MissingMessage(MissingItem item, Edit out);

// Full end sequence with one of the fixed messages and its exit code.
[[noreturn]] void EndRun(Final message);
// "Missing " + item + "in Installation File", exit code 2.
[[noreturn]] void EndRunMissing(MissingItem item);
// Full end sequence with any message (for refusals that name a limit), exit code given.
[[noreturn]] void EndRunWith(View message, ExitCode code);
// Banner line, cursor on, exit 0: the end of a successful save.
[[noreturn]] void EndRunQuiet();

// Shows the text through the command interpreter's ECHO, at the DOS cursor.
// Uses run.currentCommand, as every caller expects. False when the interpreter
// could not be started (or the line would not fit a command tail).
bool EchoThroughShell(View text);
