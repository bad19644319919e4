// Code page 437's upper half as Unicode, kept compact, and UTF-8 taken into it.
#include "core/code_page_437.h"

namespace {

// Bytes 128 to 255 of code page 437 as Unicode (the code page's public table).
constexpr uint16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// What the program keeps of it: each character's low byte, and its high byte (its "page") in
// runs of bytes of one page, each run a byte: the page's place among the pages, times 32, plus
// the run's length less one. Built from the table above at compile time.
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
        uint8_t page = static_cast<uint8_t>(kUpperHalf[i] >> 8), place = 0;
        while (place < built.pages && table.pages[place] != page) ++place;
        if (place == built.pages) table.pages[built.pages++] = page;
        uint8_t length = 0;
        while (i < 128 && kUpperHalf[i] >> 8 == page && length < 32) table.low[i] = static_cast<uint8_t>(kUpperHalf[i]), ++i, ++length;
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
