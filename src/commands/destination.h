// The destination made ready before the first command: its free space, then its directory.
#pragma once
#include "run/steps.h"

// Free space, then the destination directory: Step::RunCommands when both are ready, else
// the step the run goes back to (the installation screen after Escape at the free-space
// prompt; the refusal of a destination that could not be made or entered).
Step PrepareDestination();
