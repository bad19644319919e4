// The DOS 8.3 name rule and the archive member path rule.
#include "core/dos_names.h"

// The printable characters DOS refuses in a name (the dot is the separator of the extension).
static constexpr View kRefused = Lit(" \"*+,./:;<=>?[\\]|");

static bool IsNameChar(char c) {
    uint8_t byte = static_cast<uint8_t>(c);
    return byte >= 128 || (byte > 32 && byte != 127 && FindChar(kRefused, c, 0) < 0);
}

bool IsDosName(View component) {
    int16_t dot = FindChar(component, '.', 0);
    uint16_t name = dot < 0 ? component.n : static_cast<uint16_t>(dot);
    uint16_t extension = static_cast<uint16_t>(component.n - name);  // with its dot
    if (name < 1 || name > 8 || extension == 1 || extension > 4) return false;
    for (uint16_t i = 0; i < component.n; ++i)
        if (i != name && !IsNameChar(component[i])) return false;
    return true;
}

static bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsMemberPath(View path, uint16_t maxLength, bool& folder) {
    folder = path.n && IsSeparator(path[path.n - 1]);
    if (folder) --path.n;
    if (!path.n || path.n > maxLength) return false;
    uint16_t start = 0;
    for (uint16_t i = 0; i <= path.n; ++i) {
        if (i < path.n && !IsSeparator(path[i])) continue;
        if (!IsDosName(Slice(path, start, static_cast<uint16_t>(i - start)))) return false;
        start = static_cast<uint16_t>(i + 1);
    }
    return true;
}

static char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool SameDosName(View a, View b) {
    if (a.n != b.n) return false;
    for (uint16_t i = 0; i < a.n; ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}
