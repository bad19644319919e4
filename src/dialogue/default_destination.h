// The destination the installation screen offers: the source drive and the package's directory.
#pragma once
#include "core/text.h"

// Fills `field` (a 65-character path field) with drive, colon and the directory after the
// @DEST@ keyword of `destinationLine`, space-padded. False when that directory is empty or
// does not fit behind "X:" (the run then ends with "Invalid Installation File").
bool DefaultDestination(View destinationLine, char drive, Edit field);
