// The ConfigurationFile's lines: line ends, ^Z, trimming and the limits, in the buffer it was read into.
#include "core/config_lines.h"

#include "core/bytes.h"

constexpr char kCtrlZ = 0x1A;

LineEnd NextConfigLine(View bytes, uint16_t& at, View& line) {
    if (at == bytes.n || bytes[at] == kCtrlZ) return LineEnd::None;
    uint16_t start = at;
    while (at < bytes.n && bytes[at] != kCtrlZ) {  // a ^Z ends the line and the file
        if (bytes[at++] != '\r') continue;
        line = View{bytes.p + start, static_cast<uint16_t>(at - 1 - start)};
        if (at < bytes.n && bytes[at] == '\n') ++at;
        return LineEnd::Cr;
    }
    line = View{bytes.p + start, static_cast<uint16_t>(at - start)};
    return LineEnd::Text;
}

ConfigRead SplitConfigLines(char* buffer, uint16_t length, uint16_t capacity, bool whole,
                            View (&lines)[kMaxConfigLines + 1], uint16_t& count) {
    View bytes{buffer, length};
    uint16_t at = 0, used = 0;
    count = 0;
    for (;;) {
        View raw;
        LineEnd end = NextConfigLine(bytes, at, raw);
        // What reaches the end of the buffer while the file goes on does not fit.
        if (at == length && !whole && end != LineEnd::Cr) return ConfigRead::TooLarge;
        if (end == LineEnd::None) return ConfigRead::Ok;
        if (count == kMaxConfigLines) return ConfigRead::TooManyLines;
        // Moved down: `used` never passes the line, as every earlier line's end (CR, or CR LF)
        // gave the room of its spare byte.
        View trimmed = TrimBlanks(raw);
        if (used + trimmed.n + 1u > capacity) return ConfigRead::TooLarge;  // no room for the spare byte
        MoveBytes(buffer + used, trimmed.p, trimmed.n);
        lines[++count] = View{buffer + used, trimmed.n};
        used = static_cast<uint16_t>(used + trimmed.n + 1);
    }
}

// Indexed by ConfigRead, each ended by '|' (see NameAt).
static constexpr View kReadMessages = Lit(
    "|Configuration file has more than 100 lines|Configuration file too large for memory|"
    "Configuration file could not be read|");
static_assert(NameCount(kReadMessages) == static_cast<unsigned>(ConfigRead::Unreadable) + 1,
              "one message for every result");

View ConfigReadMessage(ConfigRead result) { return NameAt(kReadMessages, static_cast<uint8_t>(result)); }
