// The installer's entry point: start-up, then one stage after another until a stage ends the run.
#include "startup/run_loop.h"

#include "builder/build_package.h"
#include "commands/command_runner.h"
#include "dialogue/installation_screen.h"
#include "dialogue/notice.h"
#include "dialogue/source_destination.h"

using Stage = Step (*)();

// Indexed by Step; the order is that of the enumeration.
static Stage const kStages[] = {
    BuildPackage, ShowNotice,       ShowInstallationScreen, CheckSource,
    EditSource,   SetUpDestination, EditDestination,        ReportDestinationNotMade, RunCommands,
};
static_assert(sizeof kStages / sizeof kStages[0] == static_cast<unsigned>(Step::RunCommands) + 1,
              "one stage for every step");

void RunInstaller() {
    Step step = StartRun();
    for (;;) step = kStages[static_cast<uint8_t>(step)]();
}
