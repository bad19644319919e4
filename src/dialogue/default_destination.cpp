// The default destination: the source drive and the package's directory from its @DEST@ line.
#include "dialogue/default_destination.h"

#include "run/run_state.h"

constexpr uint16_t kKeywordLength = 6;  // "@DEST@"

bool DefaultDestination(View destinationLine, char drive, Edit field) {
    View directory = From(TrimBlanks(destinationLine), kKeywordLength);
    if (directory.n == 0 || directory.n > kPathFieldLength - 2) return false;
    if (!Fill(field, ' ', kPathFieldLength)) return false;
    field.p[0] = drive;
    field.p[1] = ':';
    Overlay(field, 2, directory);
    return true;
}
