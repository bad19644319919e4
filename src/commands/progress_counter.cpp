// The progress counter: the number of the command last run, right-aligned in columns 1-4 of row 1.
#include "commands/commands.h"
#include "startup/run_state.h"

void ShowProgress() {
    char digits[11];
    uint16_t count = FormatUnsigned(digits, run.commandIndex);
    Text<4> field;
    Fill(field.e(), ' ', static_cast<uint16_t>(4 - count));
    Append(field.e(), View{digits, count});
    CursorState cursor = SaveCursor();
    MoveCursor(1, 1);
    PrintText(field);
    RestoreCursor(cursor);
}
