// The ConfigurationFile's six HeaderDirective lines: their keywords, their line numbers and
// the limits of their values, named once for the installer and the host tools.
#pragma once
#include <stdint.h>

#include "core/text.h"

// Configuration lines 1 to 6, in this order.
enum class HeaderLine : uint8_t { Author, Title, Type, Size, Destination, Bypass };
constexpr uint16_t kHeaderLines = 6;
// The keywords, in line order, each ended by '|' (see NameAt).
constexpr View kHeaderKeywords = Lit("@AUTHOR@|@TITLE@|@TYPE@|@SIZE@|@DEST@|@BYPASS@|");
static_assert(NameCount(kHeaderKeywords) == kHeaderLines, "one keyword for every header line");

// The length of a keyword, for the limits below and the checks at compile time.
constexpr uint16_t HeaderKeywordLength(HeaderLine line) {
    uint16_t index = static_cast<uint8_t>(line), length = 0;
    for (uint16_t i = 0; i < kHeaderKeywords.n; ++i) {
        if (kHeaderKeywords[i] != '|') ++length;
        else if (index-- == 0) return length;
        else length = 0;
    }
    return 0;
}
inline View HeaderKeyword(HeaderLine line) { return NameAt(kHeaderKeywords, static_cast<uint8_t>(line)); }
// The line's number in the ConfigurationFile (from 1).
constexpr uint16_t HeaderLineNumber(HeaderLine line) { return static_cast<uint16_t>(static_cast<uint8_t>(line) + 1); }

constexpr uint16_t kMinConfigLines = 7;       // a line 7 must exist, even an empty one
constexpr uint16_t kFirstCommandLine = 7;     // the first install command's line number
constexpr uint16_t kMaxConfigLines = 100;     // slots 1 to 100
constexpr uint16_t kMaxHeaderText = 60;       // author and title
constexpr uint16_t kMaxDestinationLine = 65;  // the whole @DEST@ line, keyword included
// The @DEST@ line counts its own keyword: the directory after it holds this many at most.
constexpr uint16_t kMaxDestinationDirectory = kMaxDestinationLine - HeaderKeywordLength(HeaderLine::Destination);
static_assert(kMaxDestinationDirectory == 59, "@DEST@ and 59 characters");
