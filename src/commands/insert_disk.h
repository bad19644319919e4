// INSERT, the line the installer runs itself: the source disk asked for by its volume label.
#pragma once
#include "core/text.h"

// INSERT label (the expanded line): asks for the source disk of that volume label until it is in
// the source drive; Escape ends the run with "Installation Aborted".
void PromptInsertDisk(View line);
// The end of the prompts of UNPACK and INSERT: kReadyOrAbort, then Enter goes on after the wait
// and the disk reset a disk change needs, Escape ends the run with "Installation Aborted".
void AwaitReadyOrAbort();
