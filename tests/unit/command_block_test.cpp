// The CommandBlock and the record fields a save writes: the worked example's bytes, built in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/author_sequence.h"
#include "core/size_rule.h"

namespace {

// The worked example's configuration lines, trimmed, as the reader holds them.
const std::vector<std::string> kExampleLines = {
    "@AUTHOR@ ACME Tools", "@TITLE@ Widget Suite 2.0", "@TYPE@HD", "@SIZE@1500000",
    "@DEST@\\WIDGET\\",    "@BYPASS@FALSE",            "MD @DEST@DATA", "",
    "COPY @SRC@*.* @DEST@",
};

const unsigned char kExampleBlock[81] = {
    0x20, 0x41, 0x43, 0x4D, 0x45, 0x20, 0x54, 0x6F, 0x6F, 0x6C, 0x73, 0x0D, 0x20, 0x57, 0x69, 0x64,
    0x67, 0x65, 0x74, 0x20, 0x53, 0x75, 0x69, 0x74, 0x65, 0x20, 0x32, 0x2E, 0x30, 0x0D, 0x40, 0x44,
    0x45, 0x53, 0x54, 0x40, 0x5C, 0x57, 0x49, 0x44, 0x47, 0x45, 0x54, 0x5C, 0x0D, 0x4D, 0x44, 0x20,
    0x40, 0x44, 0x45, 0x53, 0x54, 0x40, 0x44, 0x41, 0x54, 0x41, 0x0D, 0x0D, 0x43, 0x4F, 0x50, 0x59,
    0x20, 0x40, 0x53, 0x52, 0x43, 0x40, 0x2A, 0x2E, 0x2A, 0x20, 0x40, 0x44, 0x45, 0x53, 0x54, 0x40,
    0x0D,
};

// Each byte goes through unsigned char because a plain char may be signed: 0xE3 would then widen
// to a negative int and print as FFFFFFE3. A cell of 4 holds a blank, two digits and the closing
// null; the first byte gets no blank, so 00 51 gives "00 51".
std::string Hex(const char* p, size_t n) {
    std::string out;
    char cell[4];
    for (size_t i = 0; i < n; ++i) {
        snprintf(cell, sizeof cell, i ? " %02X" : "%02X", static_cast<unsigned char>(p[i]));
        out += cell;
    }
    return out;
}

// Lays the lines out as the configuration reader does: packed from the front, one spare
// byte behind each, so the block is built over them.
struct PackedLines {
    // Filled with '#' so that a byte nobody wrote shows up in a comparison. The views point into
    // this buffer, so a copied PackedLines would still look into the original's arena.
    std::vector<char> arena = std::vector<char>(1024, '#');
    std::vector<View> views;
    explicit PackedLines(const std::vector<std::string>& lines) {
        size_t used = 0;
        for (const std::string& line : lines) {
            line.copy(arena.data() + used, line.size());
            views.push_back(View{arena.data() + used, static_cast<uint16_t>(line.size())});
            // string::copy writes no terminator, so the spare byte keeps its '#'. The first
            // example line has 19 characters, so the second starts at offset 20; an empty line
            // still takes one byte. The total is not checked against the 1024 bytes.
            used += line.size() + 1;
        }
    }
};

// The block's lines: the three header texts, then the commands (lines 7 on).
std::vector<View> BlockLines(const PackageSettings& settings, const PackedLines& packed) {
    // CheckHeaderDirectives must have filled the settings first. The example's nine lines become
    // six here: three header texts and three commands, one of them empty.
    std::vector<View> lines{settings.author, settings.title, settings.destination};
    lines.insert(lines.end(), packed.views.begin() + kHeaderLines, packed.views.end());
    return lines;
}

TEST(CommandBlock, WorkedExampleGivesItsBlockAndRecordBytesWhenBuiltOverTheLines) {
    PackedLines packed(kExampleLines);
    PackageSettings settings;
    MissingItem missing;
    ASSERT_TRUE(CheckHeaderDirectives(packed.views.data(), settings, missing));

    uint16_t length = 0;
    // Output starts at the arena's first byte, the memory the line views read from, so the views
    // no longer show their lines once the block is built.
    Edit block{packed.arena.data(), &length, static_cast<uint16_t>(packed.arena.size())};
    const std::vector<View> lines = BlockLines(settings, packed);
    ASSERT_TRUE(BuildCommandBlock(lines.data(), static_cast<uint16_t>(lines.size()), block));
    ASSERT_EQ(length, 81);
    EXPECT_EQ(Hex(packed.arena.data(), length),
              Hex(reinterpret_cast<const char*>(kExampleBlock), sizeof kExampleBlock));

    char fields[kSavedFieldsSize];
    EncodeSavedFields(length, settings, fields);
    // Two bytes of length (81 is 0x0051), the bypass code, the drive type, then three bytes of
    // size: 1500000 is 0x16E360.
    EXPECT_EQ(Hex(fields, kSavedFieldsSize), "00 51 00 00 16 E3 60");
}

TEST(CommandBlock, RecordFieldsCarryEveryCodeAndTheSizeHighByteFirst) {
    struct Case {
        uint16_t blockLength;
        uint8_t bypass, driveType;
        int32_t size;
        const char* fields;
    };
    // The last two rows swap the bypass and drive type codes, so exchanged fields would show.
    // 0x0100 does the same for the order of the length bytes, and 13000000 (0xC65D40) has a top
    // byte above 0x7F.
    static constexpr Case kCases[] = {
        {66, 1, 1, 13000000, "00 42 01 01 C6 5D 40"},
        {0x7FFF, 0, 1, 0, "7F FF 00 01 00 00 00"},
        {0x0100, 1, 0, 720, "01 00 01 00 00 02 D0"},
    };
    for (const Case& c : kCases) {
        PackageSettings settings{};
        settings.bypass = c.bypass;
        settings.driveType = c.driveType;
        settings.requiredSize = c.size;
        char fields[kSavedFieldsSize];
        EncodeSavedFields(c.blockLength, settings, fields);
        EXPECT_EQ(Hex(fields, kSavedFieldsSize), c.fields) << c.size;
    }
}

TEST(CommandBlock, BlockThatDoesNotFitIsRefused) {
    PackedLines packed(kExampleLines);
    PackageSettings settings;
    MissingItem missing;
    ASSERT_TRUE(CheckHeaderDirectives(packed.views.data(), settings, missing));
    const std::vector<View> lines = BlockLines(settings, packed);
    // A separate buffer leaves the packed lines intact, so the same views serve both calls. The
    // block needs 81 bytes: room for 80 is refused and 81 is an exact fit.
    char small[81];
    uint16_t length = 0;
    EXPECT_FALSE(BuildCommandBlock(lines.data(), 6, Edit{small, &length, 80}));
    EXPECT_TRUE(BuildCommandBlock(lines.data(), 6, Edit{small, &length, 81}));
    EXPECT_EQ(std::string(small, length), std::string(reinterpret_cast<const char*>(kExampleBlock), 81));
}

}  // namespace
