// The command execution stage: destination preparation, the command loop and its special lines.
// Everything here works on the one RunState; the run loop calls RunCommands.
#pragma once
#include <stdint.h>

#include "core/text.h"
#include "run/steps.h"

// The last stage: the destination prepared, then every install command, up to the end of the run.
Step RunCommands();

// Free space, then the destination directory: Step::RunCommands when both are ready, else
// the step the run goes back to (the installation screen after Escape at the free-space
// prompt; the refusal of a destination that could not be made or entered).
Step PrepareDestination();

// UNPACK archive [folder] (the expanded line): every member into the folder, the destination when
// none is named. A file that fails is removed and the user sees why: Enter tries the archive again,
// Escape ends the run with "Installation Aborted".
void RunUnpack(View line);
// The end of the prompts of UNPACK and INSERT: kReadyOrAbort, then Enter goes on after the wait
// and the disk reset a disk change needs, Escape ends the run with "Installation Aborted".
void AwaitReadyOrAbort();
// INSERT label (the expanded line): asks for the source disk of that volume label until it is in
// the source drive; Escape ends the run with "Installation Aborted".
void PromptInsertDisk(View line);

// DOS takes the disk in a floppy drive for the one it last saw when the drive is reached again
// within two seconds of its last access: after a disk change the prompts let 2.2 s pass first,
// so that the kernel checks the disk and reads a new one's layout and free space afresh.
constexpr int16_t kDiskSettleTicks = 40;

// The decimal digits of `value` written just before `end`, right-aligned in a field of blanks.
void PutRightAligned(char* end, uint32_t value);

// Both command-stage screens start blank in light grey on black, whatever the display.
constexpr uint8_t kPlainAttribute = 7;
void ClearPlainScreen();
