// The destination directory: found as it is, or made and entered; then the whole preparation.
#include "commands/command_plan.h"
#include "commands/commands.h"
#include "startup/run_state.h"

void EnterDestinationDirectory() {
    // Probed without its trailing backslash, so that an existing directory is found;
    // a drive root cannot be found that way and always exists.
    View probe = DestinationDirectory(run.destinationPath);
    if (probe.n == 0 || ProbeDirectory(probe) == 0) return;
    // Made without its trailing backslash; a path typed without one (D:\ACME) keeps
    // its last character. Either may fail (exists, parent missing, write-protected);
    // the commands run all the same.
    MakeDirectory(probe);
    ChangeDirectory(probe);
}

bool PrepareDestination() {
    if (!EnsureFreeSpace()) return false;
    EnterDestinationDirectory();
    return true;
}
