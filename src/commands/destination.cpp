// PrepareDestination: the free-space check with its retry-or-go-back prompt, then the
// destination directory, found as it is or made level by level and entered.
#include <stdint.h>

#include "core/path_rules.h"
#include "commands/command_runner.h"
#include "commands/destination.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "run/run_state.h"
#include "run/wait_key.h"
#include "platform/memory.h"

namespace {

// DriveInfo's count is unsigned; the comparison is signed. A disk above 2 GB is held at
// the largest signed value, which is more than any package can require.
BEFORE_COMMANDS int32_t HeldFreeBytes(uint32_t bytes) {
    return bytes > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(bytes);
}

// The free-space message; true for Enter (query again), false for Escape.
BEFORE_COMMANDS bool ShowDiskTooSmall() {
    ClearPlainScreen();
    constexpr View kRequires = Lit("Disk requires "), kHas = Lit(", but has ");
    char message[kRequires.n + decltype(run.requiredSizeText)::capacity + kHas.n + 11 + 1];
    char* end = Put(message, kRequires);
    end = Put(end, run.requiredSizeText);
    end = Put(end, kHas);
    end += FormatSigned(end, run.freeBytes);
    *end++ = ',';
    WriteText(View{message, static_cast<uint16_t>(end - message)}, 1, 1, kPlainAttribute);
    WriteText(Lit("Press Enter if corrected, or Escape to change destination"), 2, 1, kPlainAttribute);
    return EnterOrEscape();
}

// Queries the destination drive until it has run.requiredSize bytes; false on Escape.
BEFORE_COMMANDS bool EnsureFreeSpace() {
    for (;;) {
        Text<kPathFieldLength> directory;  // DriveInfo's scratch; not used
        (void)Fill(directory.e(), ' ', kPathFieldLength);  // exactly its capacity
        uint32_t freeBytes = 0, totalBytes = 0;  // written only when the query succeeds
        // "Enter if corrected" may follow a change of disk: the query and the directory
        // made after it must reach the disk now in the drive.
        ResetDisks();
        // A failed query keeps the last value, 0 until one succeeds.
        if (DriveInfo(run.destinationDriveNumber, directory.e(), freeBytes, totalBytes) == 0)
            run.freeBytes = HeldFreeBytes(freeBytes);
        if (run.freeBytes >= run.requiredSize) return true;
        if (!ShowDiskTooSmall()) return false;
        PauseTicks(kDiskSettleTicks);  // Enter may follow a change of disk at once
    }
}

// Makes every missing level of the destination directory and enters it, unless it exists
// already; false when it still is no directory that could be entered.
BEFORE_COMMANDS bool EnterDestinationDirectory() {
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

}  // namespace

BEFORE_COMMANDS [[gnu::noinline]] Step PrepareDestination() {
    if (!EnsureFreeSpace()) return Step::ShowInstallationScreen;
    if (!EnterDestinationDirectory()) return Step::ReportDestinationNotMade;
    return Step::RunCommands;
}
