// The six HeaderDirectives: keyword at the very start of its line, then the value's rule.
#include "core/header_directives.h"
#include "core/size_rule.h"
#include "core/bytes.h"

namespace {

enum class Rule : uint8_t { Length, Choice, Size };

// The value (the line after its keyword) must have a length from `least` to `most`; a
// Choice value, upper-cased, must then be one of its two words (the index is the code),
// a Size value must pass the number rule. The keywords are kHeaderKeywords, in line order.
struct Directive {
    uint8_t least, most;
    Rule rule;
    uint8_t words;  // Choice: words 2 x words and 2 x words + 1 of kWords
};

// Ended by '|', one text each (see NameAt).
constexpr View kWords = Lit("HD|FLP|FALSE|TRUE|");
constexpr uint8_t kLongestWord = 5;

constexpr Directive kDirectives[kHeaderLines] = {
    {1, kMaxHeaderText, Rule::Length, 0},            // @AUTHOR@
    {1, kMaxHeaderText, Rule::Length, 0},            // @TITLE@
    {1, kLongestWord, Rule::Choice, 0},              // @TYPE@
    {1, 255, Rule::Size, 0},                         // @SIZE@
    {0, kMaxDestinationDirectory, Rule::Length, 0},  // @DEST@: the keyword counts too
    {1, kLongestWord, Rule::Choice, 1},              // @BYPASS@
};
constexpr uint8_t kTypeLine = static_cast<uint8_t>(HeaderLine::Type);
constexpr uint8_t kDestinationLine = static_cast<uint8_t>(HeaderLine::Destination);
constexpr uint8_t kBypassLine = static_cast<uint8_t>(HeaderLine::Bypass);

}  // namespace

bool CheckHeaderDirectives(const View* header, PackageSettings& settings, MissingItem& missing) {
    View values[kHeaderLines];
    uint8_t codes[kHeaderLines] = {};
    int32_t size = 0;
    for (uint8_t line = 0; line < kHeaderLines; ++line) {
        const Directive& d = kDirectives[line];
        View keyword = NameAt(kHeaderKeywords, line);
        View value = values[line] = From(header[line], keyword.n);
        bool ok = StartsWith(header[line], keyword) && value.n >= d.least && value.n <= d.most;
        if (ok && d.rule == Rule::Size) ok = ReadRequiredSize(value, size);
        if (ok && d.rule == Rule::Choice) {
            char upper[kLongestWord];
            MoveBytes(upper, value.p, value.n);
            UpperCase(upper, value.n);
            View word{upper, value.n};
            uint16_t first = static_cast<uint16_t>(2 * d.words);
            codes[line] = Equals(word, NameAt(kWords, static_cast<uint16_t>(first + 1)));
            ok = codes[line] || Equals(word, NameAt(kWords, first));
        }
        if (!ok) {
            missing = static_cast<MissingItem>(line);  // items are in line order
            return false;
        }
    }
    settings.author = values[0];
    settings.title = values[1];
    settings.destination = header[kDestinationLine];
    settings.requiredSize = size;
    settings.driveType = codes[kTypeLine];
    settings.bypass = codes[kBypassLine];
    return true;
}

static_assert(static_cast<int>(MissingItem::Author) == static_cast<int>(HeaderLine::Author) &&
                  static_cast<int>(MissingItem::Bypass) == static_cast<int>(HeaderLine::Bypass),
              "one item per header line, in line order");
