// The run as a loop over explicit steps: each stage returns the step that comes next,
// so going back and forth between the stages never grows the stack.
#pragma once
#include <stdint.h>

enum class Step : uint8_t {
    BuildPackage,            // author mode
    ShowNotice,              // install mode, after the blank screen
    ShowInstallationScreen,  // drawn afresh on every entry
    CheckSource,             // source validation (the screen enters here)
    EditSource,              // source field editing
    SetUpDestination,        // destination label, hint and default value
    EditDestination,         // destination field editing
    ReportDestinationNotMade,  // the destination directory could not be made or entered
    RunCommands,             // free space, directory, the install commands
};

// Start-up: the checks, the record, the mode. Ends the run or names the first step.
Step StartRun();

// Stage entry points; each returns the next step or ends the run.
Step BuildPackage();
Step ShowNotice();
Step ShowInstallationScreen();
Step CheckSource();
Step EditSource();
Step SetUpDestination();
Step EditDestination();
Step ReportDestinationNotMade();
Step RunCommands();

// The installer's entry: StartRun, then one step after another until the run ends.
[[noreturn]] void RunInstaller();
