// The installer described line by line, and its package turned back into a ConfigurationFile.
#include "show.h"

#include <cstdio>

#include "core/header_lines.h"
#include "core/package_layout.h"
#include "core_text.h"

namespace {

std::string Padded(const char* label) {
    std::string s = label;
    s.resize(16, ' ');
    return s;
}

std::string DriveTypeName(uint8_t code) {
    if (code == 0) return "HD";
    if (code == 1) return "FLP";
    return "unknown (" + std::to_string(code) + ")";
}

// The ConfigurationFile line a block line was saved from: block lines 1 to 3 are lines 1, 2
// and 5 (the author, the title, the @DEST@ line), block line 4 on are lines 7 on, every one
// stored, empty ones included.
size_t ConfigLineOf(size_t blockLine) {
    constexpr size_t kFromConfig[] = {0, 1, 2, 5};
    return blockLine <= 3 ? kFromConfig[blockLine] : blockLine + 3;
}

// Each block line under the number of its line in the ConfigurationFile; command numbers count
// the non-empty lines from line 7 on, as the installer's progress counter does.
std::string BlockLines(const InstallerImage& image) {
    static const char* const kNames[] = {"author", "title", "destination"};
    std::string out = "  line  cmd  text    (line: in the ConfigurationFile; cmd: the number the installer shows)\n";
    unsigned slot = 0;
    char cell[48];
    for (size_t i = 0; i < image.blockLines.size(); ++i) {
        const std::string& line = image.blockLines[i];
        size_t number = ConfigLineOf(i + 1);
        if (line.empty()) {
            std::snprintf(cell, sizeof cell, "%6zu       ", number);
            out += cell + std::string("(empty line: takes no command number)\n");
        } else if (++slot <= 3) {
            std::snprintf(cell, sizeof cell, "%6zu       ", number);
            out += cell + std::string(kNames[slot - 1]) + ": \"" + line + "\"\n";
        } else {
            std::snprintf(cell, sizeof cell, "%6zu %4u  ", number, slot - 3);
            out += cell + line + "\n";
        }
    }
    size_t lastCr = image.block.rfind('\r');
    size_t trailing = lastCr == std::string::npos ? image.block.size() : image.block.size() - lastCr - 1;
    if (trailing) out += "  (" + std::to_string(trailing) + " bytes after the last CR are not read)\n";
    return out;
}

}  // namespace

std::string DescribeInstaller(const InstallerImage& image, const std::string& name) {
    std::string out = name + ": " + std::to_string(image.bytes.size()) + " bytes\n";
    if (!image.hasRecord) return out + Padded("status") + "not a valid installer: " + image.problem + "\n";
    const RecordFields& f = image.fields;
    out += Padded("record") + "signature QV at offset " + std::to_string(kRecordOffset) + "\n";
    out += Padded("bypass notice") + (f.bypassNotice ? "TRUE" : "FALSE") + "\n";
    out += Padded("drive type") + DriveTypeName(f.driveType) + "\n";
    out += Padded("required size") + std::to_string(f.requiredSize) + " bytes\n";
    out += Padded("block length") + std::to_string(f.blockLength) + " bytes";
    if (!image.block.empty())
        out += " at offsets " + std::to_string(image.blockOffset) + " to " +
               std::to_string(image.blockOffset + f.blockLength - 1) + ", then the tail byte";
    out += "\n";
    if (image.knowsShippedLength && f.blockLength) {
        out += Padded("earlier saves");
        if (image.blockOffset + 1 < image.shippedLength)
            out += "the block begins inside the program (shipped length " + std::to_string(image.shippedLength) +
                   "): the file is damaged\n";
        else if (image.staleBytes)
            out += std::to_string(image.staleBytes) +
                   " bytes of stale blocks from earlier saves lie before the current block; only the current "
                   "one is read (pack onto a fresh installer to drop them)\n";
        else
            out += "none: the block begins on the shipped program's last byte\n";
    }
    out += Padded("status");
    out += image.usable ? "a configured installer\n"
                        : "install mode ends with \"Invalid Installation File\": " + image.problem + "\n";
    if (!image.blockLines.empty()) out += BlockLines(image);
    return out;
}

std::string RecoverConfiguration(const InstallerImage& image) {
    const RecordFields& f = image.fields;
    const std::vector<std::string>& lines = image.blockLines;
    // Lines 1 to 6 in order; the @DEST@ line is stored whole, keyword and all.
    const std::string values[kHeaderLines] = {lines[0], lines[1], DriveTypeName(f.driveType),
                                              std::to_string(f.requiredSize), "", f.bypassNotice ? "TRUE" : "FALSE"};
    std::string out;
    for (uint16_t i = 0; i < kHeaderLines; ++i) {
        HeaderLine line = static_cast<HeaderLine>(i);
        out += (line == HeaderLine::Destination ? lines[2] : AsString(HeaderKeyword(line)) + values[i]) + "\r\n";
    }
    for (size_t i = 3; i < lines.size(); ++i) out += lines[i] + "\r\n";
    return out;
}
