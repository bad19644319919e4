// Numbered files on the simulated PC: the line rules, positions, short transfers, full and
// write-protected disks.
#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "sim_fixture.h"

namespace {

using SimFilesTest = SimTest;

// Opens simulated files by number and checks reading, writing, truncating and forced faults, both
// by what the calls return and by the bytes left on the host. Positions given to ReadAt, WriteAt
// and TruncateAt count from 1. Tests close the files before they compare the host bytes, and
// closing also frees the number for the next open.
constexpr uint8_t kFile = 1;

// Every line ReadLine gives until AtEndOfFile, "|" after each; "!" marks a TooLong line.
std::string Lines(const std::string& name) {
    std::string out;
    OpenFile(View{name.data(), static_cast<uint16_t>(name.size())}, kFile, FileMode::Input);
    // The guard stops after 20 lines, so a reader that never reaches the end fails the comparison
    // instead of looping forever.
    for (int guard = 0; guard < 20 && !AtEndOfFile(kFile); ++guard) {
        // Room for eight characters: 12345678 fits exactly, and a ninth makes the line TooLong.
        Text<8> line;
        line.n = 0;
        out += ReadLine(kFile, line.e()) == LineResult::TooLong ? "!" : std::string(line.p, line.n);
        out += "|";
    }
    CloseAllFiles();
    return out;
}

TEST_F(SimFilesTest, ReadLineFollowsTheLineEndRules) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* lines;
    };
    // A CR ends a line and takes one LF with it, so in CR LF LF the second LF opens the next line.
    // A ^Z ends the file, and what follows is never read. The literals are split after \x1A
    // because the hex escape would otherwise swallow the letters c and d.
    const Case kCases[] = {
        {"CR LF", "ab\r\ncd\r\n", "ab|cd|"},
        {"bare CR, last line without end", "ab\rcd", "ab|cd|"},
        {"CR as the last byte", "ab\r", "ab|"},
        {"CR then ^Z", "ab\r\x1A" "cd\r", "ab|"},
        {"^Z inside a line ends it and the file", "ab\x1A" "cd\r", "ab|"},
        {"lone LF is part of the line", "a\nb\rc\r", "a\nb|c|"},
        {"CR LF LF", "a\r\n\nb\r", "a|\nb|"},
        {"empty lines", "\r\r\nx", "||x|"},
        {"line that does not fit is consumed whole", "12345678\r123456789\rok\r", "12345678|!|ok|"},
        {"empty file", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFile("C:\\LINES.TXT", c.bytes);
        EXPECT_EQ(Lines("C:\\LINES.TXT"), c.lines);
    }
}

TEST_F(SimFilesTest, ReadsFromNumbersThatAreNotOpenGiveNothing) {
    char buffer[4] = {'k', 'k', 'k', 'k'};
    EXPECT_TRUE(AtEndOfFile(kFile));
    EXPECT_EQ(ReadAt(kFile, 1, buffer, 4), 0);
    EXPECT_EQ(FileLength(kFile), 0u);
    EXPECT_FALSE(OpenFile(Lit("C:\\NONE.TXT"), kFile, FileMode::Input));
    // This file exists, so it is the number that is refused: 0 and 16 are both out of range.
    EXPECT_FALSE(OpenFile(Lit("A:\\ZEPHINST.EXE"), 0, FileMode::Input));
    EXPECT_FALSE(OpenFile(Lit("A:\\ZEPHINST.EXE"), 16, FileMode::Input));
    EXPECT_EQ(std::string(buffer, 4), "kkkk");
}

TEST_F(SimFilesTest, ReadAtUsesOneBasedPositionsAndLeavesTheRestOfTheBuffer) {
    WriteFile("C:\\DATA.BIN", "0123456789");
    ASSERT_TRUE(OpenFile(Lit("C:\\DATA.BIN"), kFile, FileMode::Input));
    EXPECT_FALSE(OpenFile(Lit("C:\\DATA.BIN"), kFile, FileMode::Input));  // already open
    char buffer[6];
    std::string fill(6, '.');
    std::copy(fill.begin(), fill.end(), buffer);
    // Position 8 is offset 7, which leaves three of the ten bytes; the call returns 3 and the rest
    // of the buffer keeps its dots.
    EXPECT_EQ(ReadAt(kFile, 8, buffer, 6), 3);
    EXPECT_EQ(std::string(buffer, 6), "789...");
    EXPECT_EQ(ReadAt(kFile, 2883, buffer, 6), 0);
    EXPECT_EQ(std::string(buffer, 6), "789...");
    EXPECT_EQ(FileLength(kFile), 10u);
    EXPECT_EQ(WriteAt(kFile, 1, "x", 1), 0);  // Input files are not written
    CloseAllFiles();
    EXPECT_EQ(ReadFile("C:\\DATA.BIN"), "0123456789");
}

TEST_F(SimFilesTest, DirectCreatesWritesGrowsAndTruncates) {
    ASSERT_TRUE(OpenFile(Lit("C:\\NEW.BIN"), kFile, FileMode::Direct));
    EXPECT_EQ(WriteAt(kFile, 1, "abcdef", 6), 6);
    // Positions 7 and 8 become the gap, and the two bytes at 9 and 10 bring the length to 10.
    EXPECT_EQ(WriteAt(kFile, 9, "XY", 2), 2);  // past the end: the gap is filled
    EXPECT_EQ(FileLength(kFile), 10u);
    // Position 4 is the first byte dropped, so three remain.
    EXPECT_TRUE(TruncateAt(kFile, 4));
    CloseAllFiles();
    EXPECT_EQ(ReadFile("C:\\NEW.BIN"), "abc");
    // Truncating gives room back: after growing to 10 bytes, the file costs the disk only the 3 it
    // keeps.
    EXPECT_EQ(sim.drives['C'].freeBytes, 10'000'000u - 3);
}

TEST_F(SimFilesTest, FaultCountdownsShortenTheChosenCall) {
    WriteFile("C:\\F.BIN", "0123456789");
    // The countdown is the number of calls that still succeed: with 1 the first open passes and
    // the second fails.
    sim.failOpenAfter = 1;
    EXPECT_TRUE(OpenFile(Lit("C:\\F.BIN"), 2, FileMode::Direct));
    EXPECT_FALSE(OpenFile(Lit("C:\\F.BIN"), 3, FileMode::Direct));
    EXPECT_TRUE(OpenFile(Lit("C:\\F.BIN"), 4, FileMode::Direct));  // spent: later calls work

    // A transfer chosen to fail still moves this many bytes and returns that count.
    sim.shortBytes = 2;
    sim.failReadAfter = 0;
    char buffer[5] = {};
    EXPECT_EQ(ReadAt(2, 1, buffer, 5), 2);
    EXPECT_EQ(ReadAt(2, 1, buffer, 5), 5);
    sim.failWriteAfter = 2;
    EXPECT_EQ(WriteAt(2, 1, "abcde", 5), 5);
    EXPECT_EQ(WriteAt(2, 1, "abcde", 5), 5);
    EXPECT_EQ(WriteAt(2, 1, "vwxyz", 5), 2);
    // A spent countdown rests at -1, which leaves later calls alone.
    EXPECT_EQ(sim.failWriteAfter, -1);
    CloseAllFiles();
    // The short third write put only v and w over abcde; the file's last five bytes were never
    // touched.
    EXPECT_EQ(ReadFile("C:\\F.BIN"), "vwcde56789");
}

TEST_F(SimFilesTest, FullAndWriteProtectedDisksRefuse) {
    sim.drives['C'].freeBytes = 4;
    ASSERT_TRUE(OpenFile(Lit("C:\\FULL.BIN"), kFile, FileMode::Direct));
    // The four free bytes take abcd, and the call returns the count that fitted instead of
    // refusing the whole write.
    EXPECT_EQ(WriteAt(kFile, 1, "abcdef", 6), 4);
    EXPECT_EQ(WriteAt(kFile, 1, "ABCDEF", 6), 4);  // overwriting needs no room; growing does
    EXPECT_EQ(sim.drives['C'].freeBytes, 0u);
    CloseAllFiles();
    EXPECT_EQ(ReadFile("C:\\FULL.BIN"), "ABCD");

    sim.drives['A'].writeProtected = true;
    EXPECT_FALSE(OpenFile(Lit("A:\\NEW.BIN"), kFile, FileMode::Direct));
    EXPECT_FALSE(HostExists("A:\\NEW.BIN"));
    // A file that already exists opens even on a protected disk, since nothing has to be created;
    // the refusal comes at the write and the truncation.
    ASSERT_TRUE(OpenFile(Lit("A:\\ZEPHINST.EXE"), kFile, FileMode::Direct));
    EXPECT_EQ(WriteAt(kFile, 1, "MZ", 2), 0);
    EXPECT_FALSE(TruncateAt(kFile, 1));
    CloseAllFiles();
    EXPECT_EQ(ReadFile("A:\\ZEPHINST.EXE"), ShippedInstaller());
}

}  // namespace
