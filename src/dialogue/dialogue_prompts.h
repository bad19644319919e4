// The two questions of the source and destination entry: retry after a refusal, and floppy or not.
#pragma once
#include <stdint.h>

// Row 14 prompt; returns on Enter with rows 9 and 10 blanked. Escape ends the run.
void AskRetry();
// DOS 2 only: asks on row 9 whether the drive is a floppy drive; true for Y.
bool AskFloppy(char drive);
