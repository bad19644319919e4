// The DOS command tail an install command travels in: what fits, and the EXIT line behind it.
#pragma once
#include <stdint.h>

#include "core/text.h"

// The PSP command tail: count byte, at most 126 characters, CR.
constexpr uint16_t kMaxTailLength = 126;
// The interpreter is given " /C " + command, so the command itself may hold this many.
constexpr uint16_t kMaxShellCommandLength = kMaxTailLength - 4;
// The interpreter's "EXIT" line that follows every install command, after a CR.
constexpr View kExitLine = Lit("\rEXIT");
// What an expanded install command may hold, so that it and kExitLine fit the tail.
constexpr uint16_t kMaxInstallCommandLength = kMaxShellCommandLength - kExitLine.n;
