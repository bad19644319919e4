// The steps of a run: each stage returns the one that comes next, and the run loop calls it,
// so going back and forth between the stages never grows the stack.
#pragma once
#include <stdint.h>

enum class Step : uint8_t {
    BuildPackage,              // author mode
    ShowNotice,                // install mode, after the blank screen
    ShowInstallationScreen,    // drawn afresh on every entry
    CheckSource,               // source validation (the screen enters here)
    EditSource,                // source field editing
    SetUpDestination,          // destination label, hint and default value
    EditDestination,           // destination field editing
    ReportDestinationNotMade,  // the destination directory could not be made or entered
    RunCommands,               // free space, directory, the install commands
};
