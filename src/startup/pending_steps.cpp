// Stand-ins for the stages still being built; each real stage replaces its weak one at link time.
#include "startup/end_run.h"
#include "startup/run_loop.h"

#define PENDING_STEP(name) \
    __attribute__((weak)) Step name() { EndRunWith(Lit("Not built yet: " #name), ExitCode::Failed); }

PENDING_STEP(BuildPackage)
PENDING_STEP(ShowNotice)
PENDING_STEP(ShowInstallationScreen)
PENDING_STEP(CheckSource)
PENDING_STEP(EditSource)
PENDING_STEP(SetUpDestination)
PENDING_STEP(EditDestination)
PENDING_STEP(RunCommands)
