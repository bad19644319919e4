// Clipped writing: the layout is fixed for 80x25, the screen may be smaller.
#include "dialogue/screen_area.h"

#include <stddef.h>

#include "platform/console.h"
#include "run/run_state.h"
#include "platform/memory.h"

static_assert(offsetof(RunState, fieldAttribute) == offsetof(RunState, normalAttribute) + 1 &&
                  offsetof(RunState, titleAttribute) == offsetof(RunState, normalAttribute) + 2,
              "the run's attributes side by side in the order of Ink");

BEFORE_COMMANDS static uint8_t AttributeOf(Ink ink) {
    if (ink == Ink::Hint) return kHintAttribute;
    // Read through the run's bytes: the three attributes are one small table.
    return reinterpret_cast<const uint8_t*>(&run)[offsetof(RunState, normalAttribute) + static_cast<uint8_t>(ink)];
}

// Cells left on the row from `column` to the right edge (0 when off the screen).
BEFORE_COMMANDS static uint16_t RoomFrom(uint16_t row, uint16_t column) {
    if (row < 1 || row > run.screenRows || column < 1 || column > run.screenColumns) return 0;
    return static_cast<uint16_t>(run.screenColumns - column + 1);
}

BEFORE_COMMANDS void WriteAtPlace(View text, uint32_t place) {
    uint16_t row = (place >> 16) & 0xFF, column = (place >> 8) & 0xFF;
    uint16_t room = RoomFrom(row, column);
    if (text.n > room) text.n = room;
    if (text.n) WriteText(text, row, column, AttributeOf(static_cast<Ink>(place & 0xFF)));
}

BEFORE_COMMANDS void BlankAtPlace(uint16_t place, uint16_t count, Ink ink) {
    uint16_t row = place >> 8, column = place & 0xFF;
    uint16_t room = RoomFrom(row, column);
    if (count > room) count = room;
    if (count) ClearWindow(row, column, row, static_cast<uint16_t>(column + count - 1), AttributeOf(ink));
}

BEFORE_COMMANDS void BlankScreen(Ink ink) {
    if (run.screenRows && run.screenColumns)
        ClearWindow(1, 1, run.screenRows, run.screenColumns, AttributeOf(ink));
}
