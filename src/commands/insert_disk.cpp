// INSERT label: asks for the source disk of that volume label and checks it, with the disk
// resets and the wait CHGDRV has; a wrong disk is named and asked for again, Escape aborts.
#include "commands/command_runner.h"
#include "commands/insert_disk.h"
#include "core/archive_lines.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "run/end_run.h"
#include "run/run_state.h"
#include "run/wait_key.h"

namespace {
constexpr uint8_t kLabelFile = 1;

// The label file in a drive's root, "@:\ZEPHDISK.LBL", built from its name at compile time; the
// source drive's letter goes in front.
struct LabelFilePath {
    char text[3 + kLabelFileName.n + 1];
};
constexpr LabelFilePath LabelFileInRoot() {
    LabelFilePath path{"@:\\"};
    for (uint16_t i = 0; i < kLabelFileName.n; ++i) path.text[3 + i] = kLabelFileName.p[i];
    return path;
}
LabelFilePath labelFile = LabelFileInRoot();
}  // namespace

void AwaitReadyOrAbort() {
    if (!AwaitReady()) EndRun(Final::InstallationAborted);
}

bool AwaitReady() {
    PrintLine(kReadyOrAbort);
    if (!EnterOrEscape()) return false;
    // The user may have changed a disk.
    PauseTicks(kDiskSettleTicks);
    ResetDisks();
    return true;
}

View DiskInSourceDrive(Text<kMaxLabelLength + 1>& name) {
    char& drive = labelFile.text[0];
    drive = run.sourcePath.p[0];
    // What the drive holds, as the user is told it; the words in small letters never equal
    // a label, which is compared in capitals.
    View found = Lit("none");
    if (VolumeLabel(static_cast<uint16_t>(drive - 'A' + 1), name.e())) {
        found = Lit("no label");
        // Where DOS reports no label, the label file's first line stands for it.
        if (!name.n && OpenFile(Lit(labelFile.text), kLabelFile, FileMode::Checked)) {
            name.n = ReadAt(kLabelFile, 1, name.p, name.capacity);
            // Only this file: UNPACK may be writing a member while it asks for a disk.
            CloseFile(kLabelFile);
            uint16_t end = 0;
            while (end < name.n && static_cast<uint8_t>(name.p[end]) >= ' ') ++end;
            name.n = end;
        }
        UpperCase(name.p, name.n);
        if (name.n) found = name;
    }
    return found;
}

void SayDiskFound(View found) {
    Beep();
    PrintText(Lit("Disk found: "));
    PrintLine(found);
}

void PromptInsertDisk(View line) {
    View label;
    InsertLabel(line, label);
    // Compared as DOS compares names: the label asked for in capitals, as DOS keeps labels.
    UpperCase(const_cast<char*>(label.p), label.n);
    // In capitals already: the program's own path is upper-cased at start, and so is every key
    // typed into a path field.
    // What DOS still holds of the old disk goes onto it before it leaves the drive.
    ResetDisks();
    for (;;) {
        PrintText(Lit("Insert disk "));
        PrintText(label);
        PrintText(Lit(" in drive "));
        PrintLine(View{run.sourcePath.p, 1});
        AwaitReadyOrAbort();
        Text<kMaxLabelLength + 1> name;  // a line longer than a label fills it, and never equals one
        View found = DiskInSourceDrive(name);
        if (Equals(found, label)) return;
        // The wrong disk, or none: said, and asked for again.
        SayDiskFound(found);
    }
}
