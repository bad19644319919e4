// The one RunState of the run.
#include "run/run_state.h"

#include "core/bytes.h"

RunState run;

void ResetRunState() { SetBytes(&run, 0, sizeof run); }
