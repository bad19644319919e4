// The six HeaderDirectives: keyword at the very start of its line, then the value's rule.
#include "builder/package_builder.h"

namespace {

enum class Rule : uint8_t { Length, Choice, Size };

// The value (the line after its keyword) must have a length from `least` to `most`; a
// Choice value, upper-cased, must then be one of its two words (the index is the code),
// a Size value must pass the number rule.
struct Directive {
    View keyword;
    uint8_t least, most;
    Rule rule;
    uint8_t words;  // Choice: the row of kWords
};

constexpr View kWords[][2] = {{Lit("HD"), Lit("FLP")}, {Lit("FALSE"), Lit("TRUE")}};
constexpr uint8_t kLongestWord = 5;

constexpr Directive kDirectives[kHeaderLines] = {
    {Lit("@AUTHOR@"), 1, kMaxHeaderText, Rule::Length, 0},
    {Lit("@TITLE@"), 1, kMaxHeaderText, Rule::Length, 0},
    {Lit("@TYPE@"), 1, kLongestWord, Rule::Choice, 0},
    {Lit("@SIZE@"), 1, 255, Rule::Size, 0},
    {Lit("@DEST@"), 0, kMaxDestinationLine - 6, Rule::Length, 0},  // the keyword counts too
    {Lit("@BYPASS@"), 1, kLongestWord, Rule::Choice, 1},
};
constexpr uint8_t kTypeLine = 2, kDestinationLine = 4, kBypassLine = 5;

}  // namespace

bool CheckHeaderDirectives(const View* header, PackageSettings& settings, MissingItem& missing) {
    View values[kHeaderLines];
    uint8_t codes[kHeaderLines] = {};
    int32_t size = 0;
    for (uint8_t line = 0; line < kHeaderLines; ++line) {
        const Directive& d = kDirectives[line];
        View value = values[line] = From(header[line], d.keyword.n);
        bool ok = StartsWith(header[line], d.keyword) && value.n >= d.least && value.n <= d.most;
        if (ok && d.rule == Rule::Size) ok = ReadRequiredSize(value, size);
        if (ok && d.rule == Rule::Choice) {
            char upper[kLongestWord];
            for (uint8_t i = 0; i < value.n; ++i) upper[i] = value[i];
            UpperCase(upper, value.n);
            View word{upper, value.n};
            codes[line] = Equals(word, kWords[d.words][1]);
            ok = codes[line] || Equals(word, kWords[d.words][0]);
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

static_assert(static_cast<int>(MissingItem::Author) == 0 && static_cast<int>(MissingItem::Bypass) == 5,
              "one item per header line, in line order");
