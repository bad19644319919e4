// The author-mode stage.
#pragma once
#include "run/steps.h"

// Reads, checks and saves the package, then ends the run.
Step BuildPackage();
