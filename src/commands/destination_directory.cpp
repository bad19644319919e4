// The destination directory: found as it is, or made and entered; then the whole preparation.
#include "commands/commands.h"
#include "startup/run_state.h"

void EnterDestinationDirectory() {
    View destination = TrimTrailing(run.destinationPath, ' ');
    // Probed without its trailing backslash, so that an existing directory is found;
    // a drive root cannot be found that way and always exists.
    View probe = destination;
    if (probe.n && probe.p[probe.n - 1] == '\\') --probe.n;
    bool driveRoot = probe.n == 2 && probe.p[1] == ':';
    if (driveRoot || ProbeDirectory(probe) == 0) return;
    if (destination.n == 0) return;
    // The last character is the trailing backslash of a path such as D:\ACME\.
    View directory = Slice(destination, 0, static_cast<uint16_t>(destination.n - 1));
    // Either may fail (exists, parent missing, write-protected); the commands run all the same.
    MakeDirectory(directory);
    ChangeDirectory(directory);
}

bool PrepareDestination() {
    if (!EnsureFreeSpace()) return false;
    EnterDestinationDirectory();
    return true;
}
