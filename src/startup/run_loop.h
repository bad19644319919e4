// The run as a loop over explicit steps: start-up names the first, each stage the next.
#pragma once
#include "run/steps.h"

// Start-up: the checks, the record, the mode. Ends the run or names the first step.
Step StartRun();

// The installer's entry: StartRun, then one step after another until the run ends.
[[noreturn]] void RunInstaller();
