// The six HeaderDirectives: keyword at the very start of its line, then the value's rule.
#include "builder/package_builder.h"

namespace {

enum class Rule : uint8_t { Text, Choice, Size, WholeLine };

struct Directive {
    View keyword;
    Rule rule;
    View choices[2];  // Choice: the value, upper-cased, must be one; its index is the code
};

constexpr Directive kDirectives[kHeaderLines] = {
    {Lit("@AUTHOR@"), Rule::Text, {}},
    {Lit("@TITLE@"), Rule::Text, {}},
    {Lit("@TYPE@"), Rule::Choice, {Lit("HD"), Lit("FLP")}},
    {Lit("@SIZE@"), Rule::Size, {}},
    {Lit("@DEST@"), Rule::WholeLine, {}},
    {Lit("@BYPASS@"), Rule::Choice, {Lit("FALSE"), Lit("TRUE")}},
};
constexpr uint16_t kLongestChoice = 5;

// Index of the matching choice, or -1.
int8_t MatchChoice(View value, const View (&choices)[2]) {
    if (value.n > kLongestChoice) return -1;
    char upper[kLongestChoice];
    for (uint16_t i = 0; i < value.n; ++i) upper[i] = value[i];
    UpperCase(upper, value.n);
    for (int8_t c = 0; c < 2; ++c)
        if (Equals(View{upper, value.n}, choices[c])) return c;
    return -1;
}

}  // namespace

bool CheckHeaderDirectives(const View* header, PackageSettings& settings, MissingItem& missing) {
    uint8_t codes[kHeaderLines] = {};
    for (uint16_t line = 0; line < kHeaderLines; ++line) {
        const Directive& d = kDirectives[line];
        View value = From(header[line], d.keyword.n);
        bool ok = StartsWith(header[line], d.keyword);
        if (ok && d.rule == Rule::Text) ok = value.n >= 1 && value.n <= kMaxHeaderText;
        if (ok && d.rule == Rule::WholeLine) ok = header[line].n <= kMaxDestinationLine;
        if (ok && d.rule == Rule::Size) ok = ReadRequiredSize(value, settings.requiredSize);
        if (ok && d.rule == Rule::Choice) {
            int8_t code = MatchChoice(value, d.choices);
            ok = code >= 0;
            codes[line] = static_cast<uint8_t>(code);
        }
        if (!ok) {
            missing = static_cast<MissingItem>(line);  // items are in line order
            return false;
        }
    }
    settings.author = From(header[0], kDirectives[0].keyword.n);
    settings.title = From(header[1], kDirectives[1].keyword.n);
    settings.destination = header[4];
    settings.driveType = codes[2];
    settings.bypass = codes[5];
    return true;
}

static_assert(static_cast<int>(MissingItem::Author) == 0 && static_cast<int>(MissingItem::Bypass) == 5,
              "one item per header line, in line order");
