// The CommandBlock as lines: the split into CommandLines slots and the checks install mode makes.
#include "core/package_layout.h"
#include "core/package_reader.h"

bool SplitBlock(View block, View* slots, uint16_t capacity, uint16_t& count) {
    count = 0;
    uint16_t start = 0;
    for (uint16_t i = 0; i < block.n; ++i) {
        if (block[i] != kLineEnd) continue;
        View line{block.p + start, static_cast<uint16_t>(i - start)};
        start = static_cast<uint16_t>(i + 1);
        if (!line.n) continue;  // empty lines take no slot
        if (count == capacity) return false;
        slots[++count] = line;
    }
    return true;  // text after the last CR is dropped
}

bool SplitPackageBlock(View block, View* slots, uint16_t& count) {
    slots[0] = View{block.p, 0};
    return SplitBlock(block, slots, kMaxCommandLines, count) && count >= kDestinationSlot &&
           FindText(slots[kDestinationSlot], Lit("@DEST@")) >= 0;
}
