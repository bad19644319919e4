// The ZIP archives zephpack makes of disk folders named *.ZIP, read back by Python's zipfile and
// by unzip -t: each member's bytes, method, time and the folders between them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "archive_members.h"
#include "core/archive_reader.h"
#include "zip_archive.h"
#include "zephpack_fixture.h"

namespace {

namespace fs = std::filesystem;

// Builds ZIP archives in memory and has independent tools judge them. RunOn writes the bytes to a
// file, runs a shell command on it and hands back exit code and output as a ZipCheck. The fixture
// gives each test process a temporary folder and removes it afterwards. python3 and unzip must be
// on the path, or the shell's own error code makes the checks fail.
struct ZipCheck {
    int code;
    std::string said;
};

// Runs `command` with the archive's path for {zip}; its exit code and what it printed.
ZipCheck RunOn(const fs::path& folder, const std::string& archive, const std::string& command) {
    fs::path zip = folder / "TEST.ZIP", said = folder / "said.txt";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the command opens it.
    std::ofstream(zip, std::ios::binary) << archive;
    std::string line = command;
    // Replaces every {zip}. The loop ends only if the path itself does not contain "{zip}".
    for (size_t at; (at = line.find("{zip}")) != std::string::npos;) line.replace(at, 5, zip.string());
    int status = std::system((line + " >" + said.string() + " 2>&1").c_str());
    return {WEXITSTATUS(status), Slurp(said)};
}

class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs that run at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("zeph-zip-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(ZipArchiveTest, EveryMemberReadsBackAsItWasGiven) {
    std::string text;
    for (int i = 0; i < 500; ++i) text += "P" + std::to_string(i) + "  part number " + std::to_string(i) + "\r\n";
    std::string noise;
    // A fixed generator whose 32-bit product wraps, taking the top byte each time. The first x is
    // 3554416254, which gives byte 211. The bytes are the same on every run and too irregular for
    // deflate to shrink.
    for (uint32_t x = 12345, i = 0; i < 3000; ++i) noise += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    uint16_t time = 0, date = 0;
    DosTimeOf(1700000000, time, date);  // 2023-11-14, some hour local time
    const std::vector<ZipMember> members = {
        {"PARTS.TXT", text, time, date},  // deflated: far smaller
        {"NOISE.BIN", noise, time, date},  // stored: deflate would not be smaller
        {"DATA/", "", time, date},
        {"DATA/EMPTY.TXT", "", time, date},
        {"DATA/ONE.TXT", "1", time, date},
    };
    std::string archive, why;
    ASSERT_TRUE(MakeZipArchive(members, archive, why)) << why;
    // The text is 11,280 bytes long, so this holds only if it shrank enough to make room for 3,000
    // stored noise bytes and all headers.
    EXPECT_LT(archive.size(), text.size());  // the text went in deflated

    // testzip() checks each member's CRC and returns None when all agree.
    const std::string script =
        "import sys, zipfile, time\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "for i in z.infolist(): print(i.filename, i.compress_type, i.file_size, i.date_time[:3], i.is_dir())\n"
        "sys.stdout.buffer.write(z.read('PARTS.TXT')); sys.stdout.buffer.write(z.read('NOISE.BIN'))\n";
    std::ofstream(folder / "read.py") << script;
    ZipCheck read = RunOn(folder, archive, "python3 " + (folder / "read.py").string() + " {zip}");
    ASSERT_EQ(read.code, 0) << read.said;
    std::tm local{};
    std::time_t when = 1700000000;
    // The moment is 22:13:20 UTC, so in zones two hours or more ahead it is already the 15th. The
    // expected day therefore has to come from local time too.
    localtime_r(&when, &local);
    const std::string day = "(" + std::to_string(local.tm_year + 1900) + ", " + std::to_string(local.tm_mon + 1) +
                            ", " + std::to_string(local.tm_mday) + ")";
    // Method 8 is deflate and 0 is stored.
    EXPECT_EQ(read.said, "PARTS.TXT 8 " + std::to_string(text.size()) + " " + day + " False\n" +
                             "NOISE.BIN 0 3000 " + day + " False\n" + "DATA/ 0 0 " + day + " True\n" +
                             "DATA/EMPTY.TXT 0 0 " + day + " False\n" + "DATA/ONE.TXT 0 1 " + day + " False\n" +
                             text + noise);

    ZipCheck tested = RunOn(folder, archive, "unzip -t {zip}");
    EXPECT_EQ(tested.code, 0) << tested.said;
    EXPECT_NE(tested.said.find("No errors detected in compressed data"), std::string::npos) << tested.said;
}

// A host's name beyond ASCII goes in marked UTF-8, so that the installer writes it in code page
// 437 (é as 0x82) and Python reads it back as the host wrote it; a name of ASCII, or of bytes that
// are no UTF-8, goes in unmarked.
TEST_F(ZipArchiveTest, NamesInUtf8AreMarked) {
    std::string archive, why;
    ASSERT_TRUE(MakeZipArchive({{"CAF\xC3\xA9.TXT", "x", 0, 33}, {"PLAIN.TXT", "p", 0, 33},
                                {"OLD\x82.TXT", "o", 0, 33}},
                               archive, why))
        << why;
    ArchiveRead read = ReadZipMembers(archive, kMaxMemberName, false);
    ASSERT_TRUE(read.Sound()) << read.why;
    ASSERT_EQ(read.members.size(), 3u);
    EXPECT_EQ(read.members[0].name, "CAF\x82.TXT");
    EXPECT_FALSE(read.members[0].unmarkedUtf8);
    EXPECT_EQ(read.members[1].name, "PLAIN.TXT");
    EXPECT_EQ(read.members[2].name, "OLD\x82.TXT");
    std::ofstream(folder / "names.py") << "import sys, zipfile\n"
                                          "print([i.filename for i in zipfile.ZipFile(sys.argv[1]).infolist()])\n";
    ZipCheck names = RunOn(folder, archive, "python3 " + (folder / "names.py").string() + " {zip}");
    EXPECT_EQ(names.code, 0) << names.said;
    EXPECT_NE(names.said.find("'CAF\xC3\xA9.TXT', 'PLAIN.TXT', 'OLD\xC3\xA9.TXT'"), std::string::npos) << names.said;
}

TEST_F(ZipArchiveTest, WhatTheFieldsCannotHoldIsRefused) {
    std::string archive, why;
    EXPECT_TRUE(MakeZipArchive({}, archive, why));
    EXPECT_EQ(archive.size(), 22u);  // the end record alone
    EXPECT_EQ(RunOn(folder, archive, "unzip -t {zip}").code, 1);  // unzip: "zipfile is empty", a warning
    // One member more than a 16-bit count can hold. Date 33 is 1 January 1980 in DOS form.
    std::vector<ZipMember> many(65536, ZipMember{"A", "", 0, 33});
    EXPECT_FALSE(MakeZipArchive(many, archive, why));
    EXPECT_EQ(why, "65536 members; a ZIP archive without its 64-bit records holds 65535");
    // Both start at values that differ from the expected ones, so the checks fail if DosTimeOf
    // leaves them untouched.
    uint16_t time = 1, date = 1;
    DosTimeOf(0, time, date);  // 1970: before DOS's dates begin
    EXPECT_EQ(time, 0);
    EXPECT_EQ(date, (1 << 5) | 1);
}

}  // namespace
