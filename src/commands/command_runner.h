// The command execution stage: the command loop with its special lines, and what its screens share.
// Everything here works on the one RunState; the run loop calls RunCommands.
#pragma once
#include <stdint.h>

#include "run/steps.h"

// The last stage: the destination prepared, then every install command, up to the end of the run.
Step RunCommands();

// The decimal digits of `value` written just before `end`, right-aligned in a field of blanks.
void PutRightAligned(char* end, uint32_t value);

// Both command-stage screens start blank in light grey on black, whatever the display.
constexpr uint8_t kPlainAttribute = 7;
void ClearPlainScreen();

// DOS takes the disk in a floppy drive for the one it last saw when the drive is reached again
// within two seconds of its last access: after a disk change the prompts let 2.2 s pass first,
// so that the kernel checks the disk and reads a new one's layout and free space afresh.
constexpr int16_t kDiskSettleTicks = 40;
