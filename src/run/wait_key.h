// Waiting for one key: every prompt of the run polls the keyboard until a key comes.
#pragma once
#include "platform/console.h"

// Polls PollKey until it gives a key; one character, or NUL and the scan code.
KeyText WaitKey();

// The prompt of the lines that wait for the user to put something right.
constexpr View kReadyOrAbort = Lit("Press Enter when ready, or Escape to abort");
// Waits for Enter (true) or Escape (false); every other key beeps.
bool EnterOrEscape();
