// The words of the UNPACK and INSERT lines and what they may hold.
#include "core/archive_lines.h"

#include "core/dos_names.h"

// The rest of the line after its keyword, trimmed.
static View Rest(View expanded) { return TrimBlanks(From(expanded, kLineKeywordLength)); }

bool UnpackWords(View expanded, View (&words)[2]) {
    View& archive = words[0];
    View& folder = words[1];
    View rest = Rest(expanded);
    int16_t blank = FindChar(rest, ' ', 0);
    uint16_t end = blank < 0 ? rest.n : static_cast<uint16_t>(blank);
    // `end` lies within the rest: no clamping of the two parts.
    archive = View{rest.p, end};
    folder = TrimBlanks(View{rest.p + end, static_cast<uint16_t>(rest.n - end)});
    // A member name of one character and its backslash must fit behind the folder.
    return archive.n && archive.n <= kMaxDosNameLength && folder.n + 2 <= kMaxDosNameLength &&
           FindChar(folder, ' ', 0) < 0;
}

bool InsertLabel(View expanded, View& label) {
    label = Rest(expanded);
    return label.n && label.n <= kMaxLabelLength;
}
