// The progress counter: the number of the command last run, right-aligned in columns 1-4 of row 1.
#include "commands/commands.h"
#include "core/bytes.h"
#include "core/package_layout.h"
#include "run/run_state.h"

static_assert(kMaxCommandLines <= 9999, "every command number fits the four columns");

void ShowProgress() {
    constexpr uint16_t kWidth = 4;
    char digits[11];
    uint16_t count = FormatUnsigned(digits, run.commandIndex);
    char field[kWidth];
    SetBytes(field, ' ', kWidth);
    MoveBytes(field + kWidth - count, digits, count);
    CursorState cursor = SaveCursor();
    MoveCursor(1, 1);
    PrintText(View{field, kWidth});
    RestoreCursor(cursor);
}
