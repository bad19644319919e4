// The command execution stage: destination preparation, the command loop and its special lines.
// Everything here works on the one RunState; the run loop calls RunCommands.
#pragma once
#include <stdint.h>

#include "core/text.h"
#include "platform/console.h"
#include "run/steps.h"

// The last stage: the destination prepared, then every install command, up to the end of the run.
Step RunCommands();

// Expands run.currentCommand in place; ends the run with "Invalid Installation Command"
// when a macro is malformed or the expanded line does not fit.
void ExpandCommand();

// Command number k (from 1) is CommandLines slot k + 3; a slot past the table reads as empty.
View CommandLine(uint16_t index);
// True when a command follows run.commandIndex in the table.
bool HasNextCommand();

// Called for an "IF HD" or "IF FLP" line: sets run.skipFlag, may skip a block
// (advancing run.commandIndex) and ends the run when the skip reaches the end of the list.
void HandleConditional();
// Echoes the disk-change prompt for the destination drive and waits for any key.
void PromptDiskChange();
// Writes run.commandIndex right-aligned in columns 1-4 of row 1, the cursor kept where it was.
void ShowProgress();

// Free space, then the destination directory: Step::RunCommands when both are ready, else
// the step the run goes back to (the installation screen after Escape at the free-space
// prompt; the refusal of a destination that could not be made or entered).
Step PrepareDestination();
// Loops on DriveInfo until the destination has run.requiredSize bytes; false on Escape.
bool EnsureFreeSpace();
// The free-space message; true for Enter (query again), false for Escape.
bool ShowDiskTooSmall();
// Makes every missing level of the destination directory and enters it, unless it exists
// already; false when it still is no directory that could be entered.
bool EnterDestinationDirectory();

// Both command-stage screens start blank in light grey on black, whatever the display.
constexpr uint8_t kPlainAttribute = 7;
void ClearPlainScreen();
// Polls until a key is given.
KeyText WaitForKey();
