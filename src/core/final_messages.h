// The texts a run can end with, their exit codes and the missing-directive message: pure, so
// the installer's end of the run and the host tools share them.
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
[[nodiscard]] bool MissingMessage(MissingItem item, Edit out);
