// zephpack show: what pack wrote reads back, and invalid or stale installers are named plainly.
#include <cstdio>
#include <string>
#include <vector>

#include "core/archive_lines.h"
#include "core_text.h"
#include "installer_image.h"
#include "pack.h"
#include "show.h"
#include "zephpack_fixture.h"

namespace {

// Tests the way back from a packed installer to readable text. Each test packs a configuration
// into the shipped program and parses the bytes with Read, then either recovers the configuration
// or describes the installer and searches that description for expected lines. Read drops the
// result of ReadInstallerImage, so a caller learns from `usable` and `problem` whether the bytes
// held a configured installer.
InstallerImage Read(const std::string& bytes) {
    InstallerImage image;
    ReadInstallerImage(bytes, image);
    return image;
}

TEST_F(ZephpackTest, ShowRecoversAConfigurationThatPacksToTheSameBytes) {
    // Spellings that a tidy rewrite would lose: a leading blank, lower-case values, a hexadecimal
    // size (&H10000 is 65536), empty lines, and CR alone as line end.
    Strings odd = {"@AUTHOR@ Leading blank", "@TITLE@T", "@TYPE@flp", "@SIZE@&H10000", "@DEST@\\A\\B\\",
                   "@BYPASS@true", "", "IF FLP", "", "CHGDRV", ""};
    for (const std::string& config : {ExampleConfiguration(), Joined(odd, "\r")}) {
        PackResult packed = PackInstaller(Shipped(), config);
        ASSERT_TRUE(packed.saved);
        InstallerImage image = Read(packed.installer);
        ASSERT_TRUE(image.usable) << image.problem;
        PackResult again = PackInstaller(Shipped(), RecoverConfiguration(image));
        ASSERT_TRUE(again.saved) << again.message;
        // Compares with == inside EXPECT_TRUE, so a failure prints the recovered configuration and
        // not two binary files.
        EXPECT_TRUE(again.installer == packed.installer) << RecoverConfiguration(image);
    }
}

TEST_F(ZephpackTest, ShowNumbersEachLineAsTheConfigurationFileDoes) {
    PackResult packed = PackInstaller(Shipped(), ExampleConfiguration());
    std::string text = DescribeInstaller(Read(packed.installer), "ZEPHINST.EXE");
    for (const char* line : {"required size   20000 bytes\n", "drive type      HD\n", "bypass notice   FALSE\n",
                             "     1       author: \" Zeph Example Software\"\n",
                             "     2       title: \"Acme Widget 1.0\"\n",
                             "     5       destination: \"@DEST@\\WIDGET\\\"\n", "earlier saves   none",
                             "status          a configured installer\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
    // Every command under the number of its line in the file, and the installer's command number.
    Strings file;
    const std::string config = ExampleConfiguration();
    // Splits at each CRLF and steps over its 2 bytes. Text after the last CRLF would not be
    // collected, so the file has to end with one.
    for (size_t at = 0, end; (end = config.find("\r\n", at)) != std::string::npos; at = end + 2)
        file.push_back(config.substr(at, end - at));
    ASSERT_EQ(file.size(), 15u);
    char row[96];
    for (size_t line = 7; line <= file.size(); ++line) {
        std::snprintf(row, sizeof row, "%6zu %4zu  %s\n", line, line - 6, file[line - 1].c_str());
        EXPECT_NE(text.find(row), std::string::npos) << row << "in:\n" << text;
    }
    // Empty lines keep their number and take no command number.
    Strings gaps = {"@AUTHOR@A", "@TITLE@T", "@TYPE@HD", "@SIZE@1", "@DEST@\\X\\", "@BYPASS@TRUE", "", "ECHO 8", "",
                    "ECHO 10"};
    text = DescribeInstaller(Read(PackInstaller(Shipped(), Joined(gaps)).installer), "Z.EXE");
    for (const char* line : {"     7       (empty line", "     8    1  ECHO 8\n", "     9       (empty line",
                             "    10    2  ECHO 10\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
}

TEST_F(ZephpackTest, ShowNamesInvalidAndStaleInstallers) {
    const std::string first = PackInstaller(Shipped(), ExampleConfiguration()).installer;
    PackResult second = PackInstaller(first, ExampleConfiguration());
    std::string corrupted = first;
    corrupted[first.size() - 2] = 'x';  // the block's last CR
    std::string tooLong = Shipped();
    tooLong[2884] = 0x70;  // a block length of 28,672 in a file of 6,000 bytes
    const struct {
        const char* name;
        std::string bytes;
        bool usable;
        std::string says;
    } kCases[] = {
        {"no signature", std::string(5000, 'x'), false, "not a valid installer: no installer signature"},
        {"as shipped", Shipped(), false, "not configured yet (block length 0)"},
        {"two saves", second.installer, true,
         std::to_string(first.size() - Shipped().size()) + " bytes of stale blocks from earlier saves"},
        {"last CR lost", corrupted, true, "(33 bytes after the last CR are not read)"},
        {"file cut short", first.substr(0, 3000), false, "the block begins inside the program (shipped length 6000)"},
        {"block longer than the file", tooLong, false, "block length 28672 does not fit a file of 6000 bytes"},
        // Start-up refuses a record it cannot read whole: none of its fields are shown.
        {"cut inside the record", Shipped().substr(0, 2890), false,
         "not a valid installer: the file has 2890 bytes and ends before the end of the settings record (offsets "
         "2882 to 2897)"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        InstallerImage image = Read(c.bytes);
        EXPECT_EQ(image.usable, c.usable);
        std::string text = DescribeInstaller(image, "Z.EXE");
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_EQ(text.find("required size") == std::string::npos, !image.hasRecord) << text;
    }
}

// The built installer's load image is squeezed: UNPACK's texts are found in the image it expands
// to, not in the file; a stream that does not expand to its end says nothing of them.
TEST_F(ZephpackTest, TheSqueezedInstallerIsSeenToRunUnpack) {
    const std::string built = Slurp(ZEPH_BUILT_INSTALLER);
    ASSERT_GT(built.size(), 3072u);
    ASSERT_EQ(built.find(AsString(kUnpackReasons)), std::string::npos) << "the load image is not squeezed";
    std::string cut = built;
    cut[20] = static_cast<char>(cut[20] - 1);  // the entry one byte early: the stream's end mark lost
    const struct {
        const char* name;
        std::string bytes;
        bool unpacks;
    } kCases[] = {
        {"built", built, true},
        {"stream cut", cut, false},
        {"unsqueezed, with the texts", Shipped(), true},
        {"unsqueezed, without", ShippedWithoutUnpacking(6000), false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.bytes).unpacks, c.unpacks);
    }
}

}  // namespace
