// The one way every run ends: restore the screen, show the message, bell, banner, cursor, exit.
#pragma once
#include <stdint.h>

#include "core/final_messages.h"
#include "core/text.h"

// Full end sequence with one of the fixed messages and its exit code.
[[noreturn]] void EndRun(Final message);
// "Missing " + item + "in Installation File", exit code 2.
[[noreturn]] void EndRunMissing(MissingItem item);
// Full end sequence with any message (for refusals that name a limit), exit code given.
[[noreturn]] void EndRunWith(View message, ExitCode code);
// The end sequence without its video reset: the message below what the screen shows (a reason
// printed on a screen just reset).
[[noreturn]] void EndRunBelow(View message, ExitCode code);
// Banner line, cursor on, exit 0: the end of a successful save.
[[noreturn]] void EndRunQuiet();

// Shows the text through the command interpreter's ECHO, at the DOS cursor.
// Uses run.currentCommand, as every caller expects. False when the interpreter
// could not be started (or the line would not fit a command tail).
bool EchoThroughShell(View text);
