// The pre-installation notice stage.
#pragma once
#include "run/steps.h"

// The readme, the author's notice or the built-in warning, then one key (Escape aborts).
Step ShowNotice();
