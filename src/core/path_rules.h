// The rules of the two path fields: what a key may put into one, the destination the
// installation screen offers, and the directory the installer makes and enters.
#pragma once
#include "core/text.h"

// True for the 26 punctuation characters a path field refuses (with a bell).
bool IsRefusedCharacter(char c);
// Whether the editor lets `c` be typed at `position` (1 to 65) of a path field: no control
// character, none of the refused 26, and nothing at the last position, where the field ends.
bool FieldTakes(char c, uint16_t position);

// Fills `field` (a 65-character path field) with drive, colon and the directory after the
// @DEST@ keyword of `destinationLine`, space-padded. False when that directory is empty or
// does not fit behind "X:" (the run then ends with "Invalid Installation File").
bool DefaultDestination(View destinationLine, char drive, Edit field);

// The destination without its trailing spaces and one trailing backslash (D:\ is D:): the
// folder UNPACK unpacks into when its line names none.
View DestinationFolder(View destinationPath);
// The directory the installer probes and, when missing, makes and enters: DestinationFolder;
// empty for a drive root.
View DestinationDirectory(View destinationPath);
