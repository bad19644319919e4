// The path fields' rules: refused characters, the offered destination, the directory made.
#include "core/path_rules.h"

#include "core/header_lines.h"
#include "core/path_text.h"

// Screens characters typed into a path field, builds the offered destination from a configuration
// line, and reduces an edited field to its folder, then to the directory to make.
constexpr char kRefused[] = "~!#$%^&*()-+=[{}];:'|/,.<>";
static_assert(sizeof(kRefused) - 1 == 26, "26 refused characters");

bool IsRefusedCharacter(char c) { return FindChar(Lit(kRefused), c, 0) >= 0; }

bool FieldTakes(char c, uint16_t position) {
    // The cast lets characters from 128 up pass even where char is signed.
    return static_cast<uint8_t>(c) >= 32 && !IsRefusedCharacter(c) && position < kPathFieldLength;
}

bool DefaultDestination(View destinationLine, char drive, Edit field) {
    View directory = From(TrimBlanks(destinationLine), HeaderKeywordLength(HeaderLine::Destination));
    if (directory.n == 0 || directory.n > kPathFieldLength - 2) return false;
    // The blanks must come first: Overlay writes only within the field's current length.
    if (!Fill(field, ' ', kPathFieldLength)) return false;
    field.p[0] = drive;
    field.p[1] = ':';
    Overlay(field, 2, directory);
    return true;
}

View DestinationFolder(View destinationPath) {
    View folder = TrimTrailing(destinationPath, ' ');
    if (folder.n && folder.p[folder.n - 1] == '\\') --folder.n;
    return folder;
}

View DestinationDirectory(View destinationPath) {
    View probe = DestinationFolder(destinationPath);
    // "D:\" arrives here as "D:", so it gives an empty view; "D:\ACME" stays whole.
    bool driveRoot = probe.n == 2 && probe.p[1] == ':';
    return driveRoot ? View{probe.p, 0} : probe;
}
