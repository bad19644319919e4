// A screen as text: the framed rows, the attribute letters, the legend and the cursor.
#include "host/screens/screen_text.h"

#include <map>

#include "host/screens/cp437.h"

namespace {

// Turns a captured Screen into a plain-text report. ScreenText prints two framed blocks of the
// same shape, the characters and then one letter for each cell's attribute, so a cell can be
// looked up at the same place in both. The letters and the legend both come from Letters, which
// derives them from the whole screen and keeps no state, so they agree without being passed
// around. The installer's own attributes keep the letters paired here on any screen.
struct Fixed {
    uint8_t attribute;
    char letter;
};
// The installer's own attributes: plain, normal text, title, field.
constexpr Fixed kFixed[] = {{0x07, '.'}, {0x17, 'b'}, {0x4F, 'r'}, {0x70, 'i'}};

std::map<uint8_t, char> Letters(const Screen& screen) {
    std::map<uint8_t, char> letters;
    // Attributes are the odd bytes of the cell pairs; the 0 stored here means that no letter is
    // given yet.
    for (size_t i = 1; i < screen.cells.size(); i += 2) letters[screen.cells[i]] = 0;
    char next = 'A';
    for (auto& [attribute, letter] : letters) {
        for (const Fixed& f : kFixed)
            if (f.attribute == attribute) letter = f.letter;
        // The map runs in ascending order of attribute, so with 07, 1E and 1F present, 07 keeps
        // '.', 1E gets A and 1F gets B. After Z the rest share '?'.
        if (!letter) letter = next <= 'Z' ? next++ : '?';
    }
    return letters;
}

std::string Frame(uint16_t columns) { return "   +" + std::string(columns, '-') + "+\n"; }

// Pads the number to two places, so the bar lands under the '+' of Frame. The subtraction is
// unsigned: the row must have one or two digits.
std::string Numbered(uint16_t row, const std::string& text) {
    std::string number = std::to_string(row);
    return std::string(3 - number.size() - 1, ' ') + number + " |" + text + "|\n";
}

}  // namespace

std::string ColourName(uint8_t attribute) {
    static const char* const kNames[] = {"black",     "blue",        "green",      "cyan",
                                         "red",       "magenta",     "brown",      "grey",
                                         "dark grey", "bright blue", "bright green", "bright cyan",
                                         "bright red", "bright magenta", "yellow",   "white"};
    // The low four bits are the foreground, the next three the background, and the top bit blinks:
    // 9E is "yellow on blue, blinking".
    std::string name = std::string(kNames[attribute & 0x0F]) + " on " + kNames[attribute >> 4 & 0x07];
    return attribute & 0x80 ? name + ", blinking" : name;
}

std::string AttributeLetters(const Screen& screen, uint16_t row) {
    std::map<uint8_t, char> letters = Letters(screen);
    std::string text;
    for (uint16_t column = 1; column <= screen.columns; ++column) text += letters[screen.Attribute(row, column)];
    return text;
}

std::string AttributeLegend(const Screen& screen) {
    std::string legend;
    for (const auto& [attribute, letter] : Letters(screen)) {
        static const char kHex[] = "0123456789ABCDEF";
        legend += (legend.empty() ? "" : ", ") + std::string(1, letter) + " " + kHex[attribute >> 4] +
                  kHex[attribute & 0x0F] + " " + ColourName(attribute);
    }
    return legend;
}

std::string ScreenText(const Screen& screen, size_t number) {
    std::string text = "== " + std::to_string(number) + ". " + screen.name +
                       (screen.keys.empty() ? "" : " (then " + screen.keys + ")") + " ==\n";
    text += Frame(screen.columns);
    // Row gives one code page 437 byte for each cell, which is converted before the frame is put
    // round it.
    for (uint16_t row = 1; row <= screen.rows; ++row) text += Numbered(row, Cp437ToUtf8(screen.Row(row)));
    text += Frame(screen.columns);
    for (uint16_t row = 1; row <= screen.rows; ++row) text += Numbered(row, AttributeLetters(screen, row));
    text += Frame(screen.columns);
    text += "attributes: " + AttributeLegend(screen) + "\n";
    text += "cursor: row " + std::to_string(screen.cursorRow) + ", column " + std::to_string(screen.cursorColumn) +
            (screen.cursorVisible ? ", shown\n" : ", hidden\n");
    if (!screen.note.empty()) text += "note: " + screen.note + "\n";
    return text;
}
