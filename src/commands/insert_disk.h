// INSERT, the line the installer runs itself: the source disk asked for by its volume label.
#pragma once
#include "core/archive_lines.h"
#include "core/text.h"

// INSERT label (the expanded line): asks for the source disk of that volume label until it is in
// the source drive; Escape ends the run with "Installation Aborted".
void PromptInsertDisk(View line);
// The end of the prompts of UNPACK and INSERT: kReadyOrAbort, then Enter goes on after the wait
// and the disk reset a disk change needs, Escape ends the run with "Installation Aborted".
void AwaitReadyOrAbort();
// The same, with Escape told (false) rather than ending the run: UNPACK first removes a member
// it has not finished.
bool AwaitReady();
// What the source drive holds, as INSERT tells it: the disk's label, or where DOS reports none
// the first line of its label file (read into `name`), "no label", or "none" (no disk, or one DOS
// cannot read).
View DiskInSourceDrive(Text<kMaxLabelLength + 1>& name);
// A wrong disk, or none, named with a beep: "Disk found: " and what the drive holds.
void SayDiskFound(View found);
