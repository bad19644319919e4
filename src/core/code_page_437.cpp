// Code page 437's upper half kept compact, and UTF-8 taken into it.
#include "core/code_page_437.h"

namespace {

// What the program keeps of it: each character's low byte, and its high byte (its "page") in
// runs of bytes of one page, each run a byte: the page's place among the pages, times 32, plus
// the run's length less one. Built from kCodePage437UpperHalf at compile time.
constexpr uint8_t kPageCount = 7, kRunCount = 29;
struct CompactTable {
    uint8_t low[128];
    uint8_t runs[kRunCount];
    uint8_t pages[kPageCount];
};
struct BuiltTable {
    CompactTable table;
    uint8_t pages, runs;  // as many as it took
};
constexpr BuiltTable MakeCompactTable() {
    BuiltTable built{};
    CompactTable& table = built.table;
    for (uint8_t i = 0; i < 128;) {
        uint8_t page = static_cast<uint8_t>(kCodePage437UpperHalf[i] >> 8), place = 0;
        while (place < built.pages && table.pages[place] != page) ++place;
        if (place == built.pages) table.pages[built.pages++] = page;
        uint8_t length = 0;
        while (i < 128 && kCodePage437UpperHalf[i] >> 8 == page && length < 32) table.low[i] = static_cast<uint8_t>(kCodePage437UpperHalf[i]), ++i, ++length;
        table.runs[built.runs++] = static_cast<uint8_t>(place << 5 | (length - 1));
    }
    return built;
}
constexpr BuiltTable kBuilt = MakeCompactTable();
static_assert(kBuilt.pages == kPageCount && kBuilt.runs == kRunCount, "the table's pages and runs as declared");
constexpr CompactTable kTable = kBuilt.table;

}  // namespace

[[gnu::noinline]] uint8_t CodePage437Of(uint16_t character) {
    uint8_t page = static_cast<uint8_t>(character >> 8), low = static_cast<uint8_t>(character), left = 0;
    const uint8_t* run = kTable.runs;
    bool here = false;
    for (uint8_t byte = 0x80; byte; ++byte) {
        if (!left) {
            here = kTable.pages[*run >> 5] == page;
            left = static_cast<uint8_t>((*run++ & 31) + 1);
        }
        --left;
        if (here && kTable.low[byte - 0x80] == low) return byte;
    }
    return kNoCodePage437;
}

uint16_t Utf8ToCodePage437(uint8_t* text, uint16_t bytes) {
    uint16_t length = 0, character = 0;
    uint8_t more = 0;  // the continuation bytes still to come
    for (uint16_t i = 0; i < bytes; ++i) {
        uint8_t c = text[i];
        if (c >= 0x80) {
            if (c < 0xC0 && more) {
                character = static_cast<uint16_t>(character << 6 | (c & 0x3F));
                // Three bytes for a character of two: made one of page 0xFF, which has none.
                if (--more) {
                    if (character < 0x20) character = 0x3FF;
                    continue;
                }
                text[length - 1] = CodePage437Of(character);
                continue;
            }
            // A lead byte leads one or two continuation bytes (110xxxxx, 1110xxxx); one of four
            // bytes or more none, so that each of its bytes stands alone.
            more = c < 0xF0 ? static_cast<uint8_t>((c >= 0xC0) + (c >= 0xE0)) : 0;
            character = c & 0x1F;
            c = kNoCodePage437;
        } else
            more = 0;
        text[length++] = c;
    }
    return length;
}
