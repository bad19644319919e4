// The in-place character swap the path field editor uses for its fill character.
#include "platform/console.h"

void ReplaceChar(Edit text, uint8_t oldChar, uint8_t newChar) {
    for (uint16_t i = 0; i < *text.n; ++i)
        if (static_cast<uint8_t>(text.p[i]) == oldChar) text.p[i] = static_cast<char>(newChar);
}
