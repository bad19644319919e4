// Author mode without the machine: header checks, the size rule, the CommandBlock and the
// record fields, as pure functions a host packaging tool can share with the installer.
#pragma once
#include <stdint.h>

#include "core/package_layout.h"
#include "core/text.h"
#include "core/final_messages.h"

constexpr uint16_t kHeaderLines = 6;        // configuration lines 1 to 6
constexpr uint16_t kMinConfigLines = 7;     // a line 7 must exist, even an empty one
constexpr uint16_t kMaxConfigLines = 100;   // slots 1 to 100
constexpr uint16_t kMaxHeaderText = 60;     // author and title
constexpr uint16_t kMaxDestinationLine = 65;  // the whole @DEST@ line, keyword included

// What the six HeaderDirectives give; the views point into the configuration lines.
struct PackageSettings {
    View author;       // after "@AUTHOR@", unchanged
    View title;        // after "@TITLE@", unchanged
    View destination;  // the whole "@DEST@" line
    uint8_t driveType;  // 0 HD, 1 FLP
    uint8_t bypass;     // 1 TRUE, 0 FALSE
    int32_t requiredSize;  // 0 to kMaxRequiredSize
};

// Checks configuration lines 1 to 6 (header[0] is line 1, each already trimmed) in order.
// False at the first refused line, with that line's item in `missing`.
bool CheckHeaderDirectives(const View* header, PackageSettings& settings, MissingItem& missing);

// The @SIZE@ value: leading blanks, "&" + one character + hex digits, or an optional "-" and
// decimal digits up to the first non-digit, 32-bit wrap, capped at kMaxRequiredSize.
// False for an empty value, a negative result, and a hex form with no digits or a non-hex one.
bool ReadRequiredSize(View value, int32_t& size);

// The CommandBlock: each line + CR, in order (author text, title text, destination line,
// then every command line). The block may be built over the lines it reads, as long as
// they lie in order, none before `block` starts, with at least one spare byte behind each:
// each line is moved down, never past one still to be read.
// False when it does not fit `block`.
bool BuildCommandBlock(const View* lines, uint16_t count, Edit block);

// A save puts the block and the TailByte (`endingLength` bytes) over the installer's last
// byte; false when the file would then pass kMaxInstallerLength.
bool PackageFits(uint32_t installerLength, uint16_t endingLength);

// Refusals of author mode beyond the six HeaderDirectives.
constexpr View kTooManyLinesMessage = Lit("Configuration file has more than 100 lines");
constexpr View kConfigTooLargeMessage = Lit("Configuration file too large for memory");
constexpr View kConfigUnreadableMessage = Lit("Configuration file could not be read");
constexpr View kTooLargeMessage = Lit("Installer file would pass 32767 bytes");

// The seven record bytes a save writes, from record offset kBlockLengthAt on.
void EncodeSavedFields(uint16_t blockLength, const PackageSettings& settings,
                       char (&fields)[kSavedFieldsSize]);
