// The rules of the two path fields: what a key may put into one, the destination the
// installation screen offers, and the directory the installer makes and enters.
#pragma once
#include "core/text.h"

// True for the 26 punctuation characters a path field refuses (with a bell).
bool IsRefusedCharacter(char c);

// Fills `field` (a 65-character path field) with drive, colon and the directory after the
// @DEST@ keyword of `destinationLine`, space-padded. False when that directory is empty or
// does not fit behind "X:" (the run then ends with "Invalid Installation File").
bool DefaultDestination(View destinationLine, char drive, Edit field);

// The directory the installer probes and, when missing, makes and enters: the destination
// without its trailing spaces and one trailing backslash; empty for a drive root.
View DestinationDirectory(View destinationPath);
