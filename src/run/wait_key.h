// Waiting for one key: every prompt of the run polls the keyboard until a key comes.
#pragma once
#include "platform/console.h"

// Polls PollKey until it gives a key; one character, or NUL and the scan code.
KeyText WaitKey();
