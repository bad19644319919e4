// The DOS 8.3 name rule and the archive member path rule.
#include "core/dos_names.h"

// Bit c - 32 is set for each character from 32 to 127 that DOS takes in a name: all but the
// blank, DEL and " * + , . / : ; < = > ? [ \ ] | (the dot separates the extension).
struct NameChars {
    uint8_t bits[12];
};
static constexpr NameChars MakeNameChars() {
    NameChars table{};
    constexpr char kRefused[] = " \"*+,./:;<=>?[\\]|\x7F";
    for (int c = 32; c < 128; ++c) {
        bool refused = false;
        for (char r : kRefused) refused = refused || c == r;
        if (!refused) table.bits[(c - 32) >> 3] = static_cast<uint8_t>(table.bits[(c - 32) >> 3] | 1 << ((c - 32) & 7));
    }
    return table;
}
static constexpr NameChars kNameChars = MakeNameChars();

bool IsDosNameCharacter(char c) {
    // From the blank on: 0 to 95 in the table, then the bytes 128 to 255, then the controls.
    uint8_t at = static_cast<uint8_t>(static_cast<uint8_t>(c) - 32);
    if (at < 96) return kNameChars.bits[at >> 3] >> (at & 7) & 1;
    return at < 224;
}

// Not inlined into IsMemberPath: smaller on DOS.
__attribute__((noinline)) bool IsDosName(View component) {
    int16_t dot = FindChar(component, '.', 0);
    uint16_t name = dot < 0 ? component.n : static_cast<uint16_t>(dot);
    uint16_t extension = static_cast<uint16_t>(component.n - name);  // with its dot
    if (name < 1 || name > 8 || extension == 1 || extension > 4) return false;
    for (uint16_t i = 0; i < component.n; ++i)
        if (i != name && !IsDosNameCharacter(component[i])) return false;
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
        if (!IsDosName(View{path.p + start, static_cast<uint16_t>(i - start)})) return false;
        start = static_cast<uint16_t>(i + 1);
    }
    return true;
}

