// The installation screen stage: the fixed parts of the dialogue, drawn afresh on every entry.
#pragma once
#include "run/steps.h"

Step ShowInstallationScreen();
