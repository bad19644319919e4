// Reads an installer file with install mode's rules: record decoding, block position, ReadPackage's split.
#include "installer_image.h"

#include "core/archive_lines.h"
#include "core_text.h"
#include "squeeze/squeezed_image.h"


namespace {

// The MZ header's page fields describe the load image; the shipped file ends with it.
bool ShippedLength(const std::string& bytes, size_t& length) {
    // Six bytes are the least that hold both size words, at offsets 2 and 4.
    if (bytes.size() < 6 || bytes[0] != 'M' || bytes[1] != 'Z') return false;
    auto word = [&](size_t at) {
        // The bytes go through uint8_t because a signed char of 0x80 or more would turn negative
        // and spoil the word.
        return static_cast<size_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
    };
    size_t lastPage = word(2), pages = word(4);
    if (pages == 0) return false;
    // The last page counts only its used bytes, and 0 there means a full page: 3 pages with 100
    // give 2 * 512 + 100 = 1124, 3 pages with 0 give 1536.
    length = (pages - 1) * 512 + (lastPage ? lastPage : 512);
    return true;
}

// Install mode's reason in words.
std::string ProblemText(BlockProblem problem, uint16_t length, size_t fileLength) {
    switch (problem) {
    case BlockProblem::None:
        return "";
    case BlockProblem::NotConfigured:
        return "not configured yet (block length 0): run zephpack pack or ZEPHINST /C";
    case BlockProblem::TooLong:
        return "block length " + std::to_string(length) + " passes 32767";
    case BlockProblem::PastFile:
        return "block length " + std::to_string(length) + " does not fit a file of " + std::to_string(fileLength) +
               " bytes";
    case BlockProblem::TooManyLines:
        return "the block holds more than " + std::to_string(kMaxCommandLines) + " non-empty lines";
    case BlockProblem::TooFewLines:
        return "the block holds fewer than three lines";
    case BlockProblem::NoDestination:
        return "block line 3 does not hold @DEST@";
    }
    return "";
}

// UNPACK's reasons are texts only its code holds: in the file as it stands (an installer built
// before the load image was squeezed), or in the image that a squeezed one expands to.
bool RunsUnpack(const std::string& bytes) {
    const std::string reasons = AsString(kUnpackReasons);
    if (bytes.find(reasons) != std::string::npos) return true;
    std::string program, error;
    return ExpandInstaller(bytes, program, error) && program.find(reasons) != std::string::npos;
}

}  // namespace

bool ShippedProgram(const std::string& bytes, std::string& shipped, std::string& error) {
    size_t length = 0;
    if (!ShippedLength(bytes, length)) {
        error = "no MZ header that gives the program's length";
        return false;
    }
    // Checked before the cut, since substr would quietly return a shorter program.
    if (bytes.size() < length) {
        error = "the file has " + std::to_string(bytes.size()) + " bytes, fewer than the " + std::to_string(length) +
                " its MZ header gives: it is damaged";
        return false;
    }
    // The first save wrote over the program's spare last byte; the next save writes over it again.
    shipped = bytes.substr(0, length);
    return true;
}

void ReadInstallerImage(const std::string& bytes, InstallerImage& image) {
    image.bytes = bytes;
    image.unpacks = RunsUnpack(bytes);
    // Start-up reads the record whole or refuses the file: a record read in part would give
    // fields of the blanks it starts as.
    if (bytes.size() < kRecordOffset + kRecordSize) {
        image.problem = "the file has " + std::to_string(bytes.size()) + " bytes and ends before the end of the " +
                        "settings record (offsets " + std::to_string(kRecordOffset) + " to " +
                        std::to_string(kRecordOffset + kRecordSize - 1) + ")";
        return;
    }
    SettingsBytes record;
    static_assert(sizeof record.bytes == kRecordSize, "the record as start-up reads it");
    bytes.copy(record.bytes, sizeof record.bytes, kRecordOffset);
    image.hasRecord = DecodeRecord(record, image.fields);
    if (!image.hasRecord) {
        image.problem = "no installer signature \"QV\" at offset " + std::to_string(kRecordOffset);
        return;
    }
    image.knowsShippedLength = ShippedLength(bytes, image.shippedLength);

    uint16_t length = image.fields.blockLength;
    uint32_t position = 0;
    BlockProblem problem = PlaceBlock(static_cast<uint32_t>(bytes.size()), length, position);
    if (problem == BlockProblem::None) {
        image.blockOffset = position - 1;
        image.block = bytes.substr(image.blockOffset, length);
        for (size_t start = 0, cr; (cr = image.block.find('\r', start)) != std::string::npos; start = cr + 1)
            image.blockLines.push_back(image.block.substr(start, cr - start));
        if (image.knowsShippedLength && image.blockOffset + 1 > image.shippedLength)
            image.staleBytes = image.blockOffset + 1 - image.shippedLength;
        problem = SplitPackageBlock(View{image.block.data(), length}, image.lines);
    }
    image.usable = problem == BlockProblem::None;
    image.problem = ProblemText(problem, length, bytes.size());
}
