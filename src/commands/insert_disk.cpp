// INSERT label: asks for the source disk of that volume label and checks it, with the disk
// resets and the wait CHGDRV has; Escape aborts.
#include "commands/command_runner.h"
#include "commands/insert_disk.h"
#include "core/archive_lines.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "run/end_run.h"
#include "run/run_state.h"
#include "run/wait_key.h"

void AwaitReadyOrAbort() {
    PrintLine(kReadyOrAbort);
    if (!EnterOrEscape()) EndRun(Final::InstallationAborted);
    // The user may have changed a disk.
    PauseTicks(kDiskSettleTicks);
    ResetDisks();
}

void PromptInsertDisk(View line) {
    View label;
    InsertLabel(line, label);
    // Compared as DOS compares names: the label asked for in capitals, as DOS keeps labels.
    UpperCase(const_cast<char*>(label.p), label.n);
    char drive = run.sourcePath.p[0];
    UpperCase(&drive, 1);
    // What DOS still holds of the old disk goes onto it before it leaves the drive.
    ResetDisks();
    for (;;) {
        PrintText(Lit("Insert disk "));
        PrintText(label);
        PrintText(Lit(" in drive "));
        PrintLine(View{&drive, 1});
        AwaitReadyOrAbort();
        Text<kMaxLabelLength> found;
        VolumeLabel(static_cast<uint16_t>(drive - 'A' + 1), found);
        UpperCase(found.p, found.n);
        if (Equals(found, label)) return;
        Beep();  // the wrong disk, or none: asked for again
    }
}
