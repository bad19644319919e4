// The DOS 8.3 name rule, DOS's device names, DOS's comparison of names and the archive member
// path rule.
#include "core/dos_names.h"

#include "core/bytes.h"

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

// Not inlined into MemberPathFault: smaller on DOS.
__attribute__((noinline)) bool IsDosName(View component) {
    int16_t dot = FindChar(component, '.', 0);
    uint16_t name = dot < 0 ? component.n : static_cast<uint16_t>(dot);
    uint16_t extension = static_cast<uint16_t>(component.n - name);  // with its dot
    if (name < 1 || name > kMaxBaseLength || extension == 1 || extension > kMaxExtensionLength + 1) return false;
    for (uint16_t i = 0; i < component.n; ++i)
        if (i != name && !IsDosNameCharacter(component[i])) return false;
    return true;
}

// The devices every DOS has (FreeDOS and MS-DOS; DOSBox has fewer, and no CLOCK$) and CONFIG$ of
// MS-DOS, each as eight bytes padded with zeros; '#' stands for a digit 1 to 9.
static constexpr char kDevices[][8] = {"CON", "PRN", "AUX", "NUL", "COM#", "LPT#", "CLOCK$", "CONFIG$"};

bool IsDeviceName(View component) {
    uint32_t name[2] = {};  // the name in front of the dot, upper-cased, padded with zeros
    char* at = reinterpret_cast<char*>(name);
    for (uint16_t i = 0; i < component.n && i < sizeof name && component[i] != '.'; ++i) at[i] = component[i];
    UpperCase(at, sizeof name);
    if (at[3] >= '1' && at[3] <= '9' && !at[4]) at[3] = '#';
    for (const auto& device : kDevices)
        if (SameBytes(name, device, sizeof name)) return true;
    return false;
}

// What DOS makes of the bytes 128 to 164 of code page 437 in a name (measured on FreeDOS, whose
// table is MS-DOS's): each lower-case letter becomes its capital, or, where code page 437 has
// none, the plain capital. The bytes from 165 on stay as they are.
static constexpr uint8_t kFoldHigh[] = {
    0x80, 0x9A, 'E',  'A',  0x8E, 'A',  0x8F, 0x80, 'E',  'E',  'E',  'I',  'I',
    'I',  0x8E, 0x8F, 0x90, 0x92, 0x92, 'O',  0x99, 'O',  'U',  'U',  'Y',  0x99,
    0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 'A',  'I',  'O',  'U',  0xA5,
};

char DosFold(char c) {
    uint8_t b = static_cast<uint8_t>(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
    if (b == '\\') return '/';
    if (b >= 0x80 && b < 0x80 + sizeof kFoldHigh) return static_cast<char>(kFoldHigh[b - 0x80]);
    return c;
}

static bool IsSeparator(char c) { return c == '/' || c == '\\'; }

PathFault MemberPathFault(View path, uint16_t maxLength, bool& folder) {
    folder = path.n && IsSeparator(path[path.n - 1]);
    path.n = static_cast<uint16_t>(path.n - folder);
    if (path.n > maxLength) return PathFault::TooLong;
    uint16_t start = 0, last = 0;
    for (uint16_t i = 0; i <= path.n; ++i) {
        if (i < path.n && !IsSeparator(path[i])) continue;
        View component{path.p + start, static_cast<uint16_t>(i - start)};
        if (!IsDosName(component)) return PathFault::NotDosPath;
        if (IsDeviceName(component)) return PathFault::Device;
        last = start;
        start = static_cast<uint16_t>(i + 1);
    }
    // `last`: where the last component begins, behind the folders and their backslash; a folder
    // entry is all folder. A folder too deep for DOS fails at its MKDIR, after the members before
    // it are written: refused here, before the first.
    uint16_t folders = folder ? start : last;
    if (folders + (kMaxDosNameLength - kMaxDosFolderLength - 1) > maxLength) return PathFault::TooLong;
    return PathFault::None;
}
