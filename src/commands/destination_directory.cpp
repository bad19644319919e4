// The destination directory: found as it is, or made level by level and entered; then the whole preparation.
#include "commands/command_plan.h"
#include "commands/commands.h"
#include "run/run_state.h"

bool EnterDestinationDirectory() {
    // Probed without its trailing backslash, so that an existing directory is found;
    // a drive root cannot be found that way and always exists.
    View probe = DestinationDirectory(run.destinationPath);
    if (probe.n == 0) return true;
    uint16_t found = ProbeDirectory(probe);
    if (found == 0) return true;
    if (found < 256) return false;  // the drive failed: making would only meet DOS's prompt
    // Every level from the root down, as MD one level at a time: a level that is there
    // already just fails. A path typed without its backslash (D:\ACME) keeps its last character.
    for (uint16_t n = 3; n <= probe.n; ++n)
        if (n == probe.n || probe.p[n] == '\\') MakeDirectory(View{probe.p, n});
    // Entered only when it is a directory now: not a file of that name, nor missing
    // because the disk is full or write-protected.
    return ChangeDirectory(probe);
}

Step PrepareDestination() {
    if (!EnsureFreeSpace()) return Step::ShowInstallationScreen;
    if (!EnterDestinationDirectory()) return Step::ReportDestinationNotMade;
    return Step::RunCommands;
}
