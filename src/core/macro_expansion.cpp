// Macro expansion of one install command, as a pure function of the line and the chosen values.
#include "core/macro_expansion.h"

#include "core/bytes.h"

namespace {

// Tested in this order against the text after the opening "@"; only the prefix counts.
constexpr View kMacroNames = Lit("SRC|DEST|DRV|");  // ended by '|' (see NameAt)
constexpr uint16_t kMacros = NameCount(kMacroNames);

bool EndsWithBackslash(View v) { return v.n && v.p[v.n - 1] == '\\'; }

}  // namespace

ExpandResult ExpandCommandText(View line, View source, View destination, char drive, Edit out) {
    // The path fields are space-padded: each value is trimmed where its macro is met (the drive
    // letter, never a blank, stays as it is).
    const View values[] = {source, destination, View{&drive, 1}};
    View remaining = line;
    *out.n = 0;
    for (;;) {
        // The text up to the next "@", or the rest of the line when none is left (-1 is 0xFFFF,
        // which the slice clamps): one copy.
        int16_t at = FindChar(remaining, '@', 0);
        if (!Append(out, Slice(remaining, 0, static_cast<uint16_t>(at)))) return ExpandResult::TooLong;
        if (at < 0) break;
        remaining = From(remaining, static_cast<uint16_t>(at + 1));
        uint16_t macro = 0;
        while (macro < kMacros && !StartsWith(remaining, NameAt(kMacroNames, macro))) ++macro;
        if (macro == kMacros) return ExpandResult::BadMacro;
        View value = values[macro];
        value = TrimTrailing(value, ' ');
        if (!Append(out, value)) return ExpandResult::TooLong;
        int16_t close = FindChar(remaining, '@', 0);
        if (close < 0) return ExpandResult::BadMacro;
        remaining = From(remaining, static_cast<uint16_t>(close + 1));
        // A path's final backslash would glue onto a redirection: "D:\ACME\>NUL".
        uint16_t blank = remaining.n && remaining[0] == ' ';  // one blank may stand before the ">"
        bool redirects = remaining.n > blank && remaining[blank] == '>';
        if (redirects && EndsWithBackslash(out.v())) --*out.n;
    }
    View tidy = TrimBlanks(out.v());
    if (EndsWithBackslash(tidy)) --tidy.n;
    MoveBytes(out.p, tidy.p, tidy.n);
    *out.n = tidy.n;
    return ExpandResult::Ok;
}
