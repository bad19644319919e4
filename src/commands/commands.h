// The command execution stage: destination preparation, the command loop and its special lines.
// Everything here works on the one RunState; the run loop calls RunCommands.
#pragma once
#include <stdint.h>

#include "run/steps.h"

// The last stage: the destination prepared, then every install command, up to the end of the run.
Step RunCommands();

// Free space, then the destination directory: Step::RunCommands when both are ready, else
// the step the run goes back to (the installation screen after Escape at the free-space
// prompt; the refusal of a destination that could not be made or entered).
Step PrepareDestination();

// DOS takes the disk in a floppy drive for the one it last saw when the drive is reached again
// within two seconds of its last access: after a disk change the prompts let 2.2 s pass first,
// so that the kernel checks the disk and reads a new one's layout and free space afresh.
constexpr int16_t kDiskSettleTicks = 40;

// Both command-stage screens start blank in light grey on black, whatever the display.
constexpr uint8_t kPlainAttribute = 7;
void ClearPlainScreen();
