// Reads a key script into items: the key names, the scan codes of typed characters, the line checks.
#include "key_script.h"

#include "resident_state.h"

namespace {

// Turns script text into parallel arrays of key values and kinds, in one pass and a line at a
// time. The first word of a line picks the kind of item. Key names, hex digits and typed
// characters all end up as a 16-bit AX value, while WAIT and DOS lines put their text into a
// shared buffer and keep its offset in place of a key. The first refused line ends the pass, and
// the items of the lines before it stay in the script.
struct NamedKey {
    const char* name;
    // Scan code in the high byte and character in the low byte, as INT 16h returns them: ENTER is
    // 1Ch with 0Dh, the arrows have character 0.
    uint16_t ax;
};
constexpr NamedKey kNamedKeys[] = {
    {"ENTER", 0x1C0D}, {"ESC", 0x011B},   {"TAB", 0x0F09},  {"BACKSPACE", 0x0E08}, {"SPACE", 0x3920},
    {"UP", 0x4800},    {"DOWN", 0x5000},  {"LEFT", 0x4B00}, {"RIGHT", 0x4D00},     {"HOME", 0x4700},
    {"END", 0x4F00},   {"PGUP", 0x4900},  {"PGDN", 0x5100}, {"INS", 0x5200},       {"DEL", 0x5300},
    {"F1", 0x3B00},    {"F2", 0x3C00},    {"F3", 0x3D00},   {"F4", 0x3E00},        {"F5", 0x3F00},
    {"F6", 0x4000},    {"F7", 0x4100},    {"F8", 0x4200},   {"F9", 0x4300},        {"F10", 0x4400},
    {"F11", 0x8500},   {"F12", 0x8600},
};

// US keyboard rows: the characters of each row, unshifted and shifted, and the first scan code.
struct KeyRow {
    const char* plain;
    const char* shifted;
    // The other keys count up from here by position, so both strings must keep keyboard order and
    // equal length: "d" is 1Eh + 2 = 20h.
    uint8_t firstScan;
};
constexpr KeyRow kKeyRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
    {" ", " ", 0x39},
};

// Scan code of a printable character, 0 if none.
uint8_t ScanCode(char c) {
    for (const KeyRow& row : kKeyRows)
        for (uint8_t i = 0; row.plain[i]; ++i)
            if (row.plain[i] == c || row.shifted[i] == c) return uint8_t(row.firstScan + i);
    return 0;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// Whether text[0..length) equals the upper-case word, ignoring case.
bool SameWord(const char* text, uint16_t length, const char* word) {
    uint16_t i = 0;
    for (; i < length; ++i)
        if (!word[i] || Upper(text[i]) != word[i]) return false;
    // Refuses a text that is only the start of the word, such as "F1" against "F10".
    return !word[i];
}

// Four digits at most, so no shift loses a bit: "11b" goes 1h, 11h, 11Bh. After a refusal `value`
// may hold the digits read so far.
bool ParseHex(const char* text, uint16_t length, uint16_t& value) {
    if (length == 0 || length > 4) return false;
    value = 0;
    for (uint16_t i = 0; i < length; ++i) {
        char c = Upper(text[i]);
        uint8_t digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 16;
        if (digit > 15) return false;
        value = uint16_t(value << 4 | digit);
    }
    return true;
}

// A key name: a named key, ALT-letter/digit, CTRL-letter, or one printable character.
bool ParseKeyName(const char* name, uint16_t length, uint16_t& ax) {
    for (const NamedKey& key : kNamedKeys)
        if (SameWord(name, length, key.name)) return (ax = key.ax), true;
    // Case counts here, unlike in the names: "a" gives 1E61h, "A" gives 1E41h.
    if (length == 1 && ScanCode(name[0])) return (ax = uint16_t(ScanCode(name[0]) << 8 | uint8_t(name[0]))), true;
    if (length == 5 && SameWord(name, 4, "ALT-")) {
        char c = Upper(name[4]);
        // Alt with a digit has codes of its own, not the row's scan code: ALT-3 gives 7A00h.
        if (c >= '1' && c <= '9') return (ax = uint16_t((0x78 + c - '1') << 8)), true;
        if (c == '0') return (ax = 0x8100), true;
        if (c >= 'A' && c <= 'Z') return (ax = uint16_t(ScanCode(c) << 8)), true;
    }
    if (length == 6 && SameWord(name, 5, "CTRL-")) {
        char c = Upper(name[5]);
        // The character is the letter's place in the alphabet: CTRL-C gives 2E03h.
        if (c >= 'A' && c <= 'Z') return (ax = uint16_t(ScanCode(c) << 8 | (c - 'A' + 1))), true;
    }
    return false;
}

}  // namespace

ScriptError ParseKeyScript(const char* text, uint16_t length, KeyScript& script) {
    script.count = 0;
    script.textBytes = 0;
    uint16_t lineNumber = 0;
    for (uint16_t start = 0; start < length;) {
        uint16_t end = start;
        while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
        uint16_t next = end;
        // CR LF counts as one line end, and so does either alone, which keeps the reported line
        // number right.
        if (next < length && text[next] == '\r') ++next;
        if (next < length && text[next] == '\n') ++next;
        ++lineNumber;
        const char* line = text + start;
        uint16_t lineLength = end - start;
        // Must come before the `continue` below, or a blank or # line would be read forever.
        start = next;
        while (lineLength && (line[0] == ' ' || line[0] == '\t')) ++line, --lineLength;
        while (lineLength && (line[lineLength - 1] == ' ' || line[lineLength - 1] == '\t')) --lineLength;
        if (lineLength == 0 || line[0] == '#') continue;

        uint16_t wordLength = 0;
        while (wordLength < lineLength && line[wordLength] != ' ') ++wordLength;
        // Skips just one space, so a second one after TEXT is typed as a key. Without an argument
        // nothing is skipped and the length stays 0.
        const char* argument = line + wordLength + (wordLength < lineLength);
        uint16_t argumentLength = lineLength - wordLength - (wordLength < lineLength);

        uint16_t key = 0;
        const char* typed = nullptr;  // TEXT: one key per character
        uint16_t itemCount = 1;
        uint8_t kind = kKeyItem;
        if (SameWord(line, wordLength, "SNAP") && argumentLength == 0) {
            kind = kSnapshotItem;
        } else if (SameWord(line, wordLength, "KEY")) {
            if (!ParseKeyName(argument, argumentLength, key)) return {lineNumber, "unknown key name"};
        } else if (SameWord(line, wordLength, "AX")) {
            if (!ParseHex(argument, argumentLength, key)) return {lineNumber, "AX wants 1 to 4 hex digits"};
        } else if (SameWord(line, wordLength, "TEXT") && argumentLength > 0) {
            typed = argument;
            itemCount = argumentLength;
        } else if ((SameWord(line, wordLength, "WAIT") || SameWord(line, wordLength, "DOS")) && argumentLength > 0) {
            kind = line[0] == 'W' || line[0] == 'w' ? kWaitItem : kDosItem;
            // At 122 characters the tail is 126 bytes long, and its closing CR takes the last of
            // the 128 bytes in RunDosCommand.
            if (kind == kDosItem && argumentLength > kLongestDosCommand)
                return {lineNumber, "a DOS command has at most 122 characters"};
            if (script.textBytes + argumentLength + 1u > kScriptTextsCapacity)
                return {lineNumber, "the WAIT and DOS texts pass 8192 bytes"};
            // Offset of the text: after a first "WAIT READY" at 0, the next text begins at 6,
            // behind the NUL that its readers stop at.
            key = script.textBytes;
            for (uint16_t i = 0; i < argumentLength; ++i) script.texts[script.textBytes++] = argument[i];
            script.texts[script.textBytes++] = 0;
        } else {
            return {lineNumber, "expected SNAP, KEY name, TEXT characters, AX hex, WAIT text or DOS command"};
        }
        // Checked before anything is stored, so a TEXT line goes in whole or not at all.
        if (script.count + itemCount > kScriptItemCapacity) return {lineNumber, "more than 4096 items"};
        for (uint16_t i = 0; i < itemCount; ++i) {
            uint16_t ax = key;
            // A character outside the key rows gets scan code 0. The cast keeps a byte above 7Fh
            // from spreading its sign into the high byte.
            if (typed) ax = uint16_t(ScanCode(typed[i]) << 8 | uint8_t(typed[i]));
            script.keys[script.count] = ax;
            script.kinds[script.count] = kind;
            ++script.count;
        }
    }
    return {0, nullptr};
}
