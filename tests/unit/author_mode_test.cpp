// Author mode on the simulated PC: header checks, line ends, the byte-exact save, repeated
// saves, the limits and failed saves that leave the installer file as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/package_reader.h"
#include "run/own_package.h"
#include "platform/sim/sim_pc.h"
#include "sim_fixture.h"
#include "run/run_state.h"

namespace {

constexpr const char* kBanner = "ZEPH INSTALL version 1.1  Software installer for DOS";
constexpr size_t kShippedLength = 20000;
constexpr size_t kFields = 2884;  // file offset of the saved record fields

const std::vector<std::string> kExample = {
    "@AUTHOR@ ACME Tools", "@TITLE@ Widget Suite 2.0", "@TYPE@HD", "@SIZE@1500000",
    "@DEST@\\WIDGET\\",    "@BYPASS@FALSE",            "MD @DEST@DATA", "",
    "COPY @SRC@*.* @DEST@",
};
const std::string kExampleFields("\x00\x51\x00\x00\x16\xE3\x60", 7);  // 81 bytes, FALSE, HD, 1,500,000
const std::string kExampleBlock =
    " ACME Tools\r Widget Suite 2.0\r@DEST@\\WIDGET\\\rMD @DEST@DATA\r\rCOPY @SRC@*.* @DEST@\r";

std::string Joined(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char cell[4];
    for (unsigned char c : bytes) {
        snprintf(cell, sizeof cell, out.empty() ? "%02X" : " %02X", c);
        out += cell;
    }
    return out;
}

// The installer as shipped: recognisable filler, "QV" at the record, reserved bytes that a
// save must keep, and the spare last byte.
std::string Shipped(size_t length = kShippedLength) {
    std::string file(length, '\0');
    for (size_t i = 0; i < length; ++i) file[i] = static_cast<char>(i * 7 + 3);
    file.replace(2882, 16, std::string("QV\0\0\0\0\0\0\0RESERVD", 16));
    file.back() = 'S';
    return file;
}

// The file a save must leave: the old one up to its last byte with the record fields set,
// then the block and the TailByte.
std::string Saved(const std::string& before, const std::string& block, const std::string& fields) {
    std::string file = before.substr(0, before.size() - 1) + block + " ";
    file.replace(kFields, fields.size(), fields);
    return file;
}

class AuthorModeTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        Prepare(Shipped());
    }
    // A fresh simulated PC for the next case of a table, with this installer.
    void Fresh(const std::string& installer = Shipped()) {
        SimTest::Fresh();
        Prepare(installer);
    }
    void Prepare(const std::string& installer) {
        sim.commandTail = "/C";
        InstallInstaller(installer);
    }
    std::string Installer() const { return ReadFile(sim.programPath); }
    int Configure(const std::string& config) {
        WriteFile("A:\\ZEPHINST.CFG", config);
        return SimRun();
    }
    // Fails the Nth call of one kind (a fault countdown of the simulated PC) for N = 0, 1, ...
    // until the example saves: every failed run ends with exit code 2, leaves the installer as
    // it was and never says it saved; the save at the end is exact. The failed runs' messages.
    std::vector<std::string> FailEachInTurn(int SimPc::*fault, uint16_t shortBytes = 0) {
        std::vector<std::string> messages;
        for (int call = 0;; ++call) {
            SCOPED_TRACE("call " + std::to_string(call) + ", " + std::to_string(shortBytes) + " bytes");
            if (call == 40) {
                ADD_FAILURE() << "the save never went through";
                return messages;
            }
            Fresh();
            const std::string before = Installer();
            sim.*fault = call;
            sim.shortBytes = shortBytes;
            if (Configure(Joined(kExample)) == 0) {
                EXPECT_EQ(Installer(), Saved(before, kExampleBlock, kExampleFields));
                return messages;
            }
            EXPECT_EQ(sim.exitCode, 2);
            EXPECT_EQ(Installer(), before);
            EXPECT_EQ(sim.stdoutText.find("Saved"), std::string::npos);
            messages.push_back(sim.LastEcho());
        }
    }
    // The current block and record fields of the installer file.
    static std::string Fields(const std::string& file) { return file.substr(kFields, 7); }
    static std::string Block(const std::string& file) {
        size_t length = static_cast<unsigned char>(file[kFields]) * 256 + static_cast<unsigned char>(file[kFields + 1]);
        return length + 1 > file.size() ? "" : file.substr(file.size() - 1 - length, length);
    }
};

const std::string kSavedOutput = "Getting Configuration File\r\nInstallation File Retrieved\r\n"
                                 "Saving Installation Commands\r\nInstallation Commands Saved\r\n" +
                                 std::string(kBanner) + "\r\n";

TEST_F(AuthorModeTest, WorkedExampleIsSavedByteForByte) {
    const std::string before = Installer();
    ASSERT_EQ(Configure(Joined(kExample)), 0);
    const std::string after = Installer();
    ASSERT_EQ(after.size(), 20081u);
    EXPECT_EQ(after, Saved(before, kExampleBlock, kExampleFields));
    EXPECT_EQ(Hex(Fields(after)), "00 51 00 00 16 E3 60");
    EXPECT_EQ(after.substr(19999, 81), kExampleBlock);
    EXPECT_EQ(after.back(), ' ');
    EXPECT_EQ(sim.stdoutText, kSavedOutput);
    EXPECT_GE(sim.ticks, 36u);
    EXPECT_EQ(sim.bells, 0u);
    EXPECT_TRUE(sim.shell.empty());
    EXPECT_EQ(sim.videoResets, 0u);
    EXPECT_TRUE(sim.CursorVisible());

    // The configured installer, run without arguments, gets past start-up to the notice.
    sim.commandTail = "";
    sim.PushKeys("\x1B");
    EXPECT_EQ(SimRun(), 1);
    EXPECT_EQ(sim.LastEcho(), "Installation Aborted");
}

TEST_F(AuthorModeTest, SecondSaveLandsBehindTheFirstAndOnlyItIsRead) {
    ASSERT_EQ(Configure(Joined(kExample)), 0);
    const std::string first = Installer();
    std::vector<std::string> second = kExample;
    second.erase(second.begin() + 6, second.begin() + 8);  // keep only the COPY line: 66 bytes
    second[5] = "@BYPASS@TRUE";
    ASSERT_EQ(Configure(Joined(second)), 0);
    const std::string after = Installer();
    const std::string block = " ACME Tools\r Widget Suite 2.0\r@DEST@\\WIDGET\\\rCOPY @SRC@*.* @DEST@\r";
    ASSERT_EQ(block.size(), 66u);
    ASSERT_EQ(after.size(), 20147u);
    EXPECT_EQ(after, Saved(first, block, std::string("\x00\x42\x01\x00\x16\xE3\x60", 7)));
    EXPECT_EQ(after.substr(19999, 80), kExampleBlock.substr(0, 80));  // the first block stays

    // Install mode reads the second block only.
    ResetRunState();
    EXPECT_TRUE(Assign(run.ownProgramPath.e(), Lit("A:\\ZEPHINST.EXE")));
    DecodeSettingsRecord();
    ReadPackage();
    ASSERT_EQ(run.commandLines.count, 4);
    EXPECT_EQ(std::string(run.commandLines[4].p, run.commandLines[4].n), "COPY @SRC@*.* @DEST@");
    EXPECT_TRUE(run.bypassNotice);
}

// One row per rule of the six header lines: the line is put into the worked example;
// a refused row names its item, an accepted row shows what the save stored.
TEST_F(AuthorModeTest, HeaderDirectivesAreCheckedInOrderByTheirRules) {
    enum Stored { Author, Title, DriveType, Size, Destination, Bypass };
    struct Case {
        int line;          // 1 to 6
        const char* text;  // followed by `fill` x characters
        int fill;
        const char* missing;  // nullptr: accepted
        Stored stored;
        const char* value;  // what was stored (followed by `fill` x characters for texts)
    };
    static constexpr Case kCases[] = {
        {1, "@AUTHOR@ ACME Tools", 0, nullptr, Author, " ACME Tools"},
        {1, "@AUTHOR@", 60, nullptr, Author, ""},
        {1, "@AUTHOR@", 61, "Author ", Author, ""},
        {1, "@AUTHOR@", 0, "Author ", Author, ""},
        {1, "  \t@AUTHOR@ X", 0, "Author ", Author, ""},  // a tab is not trimmed
        {1, "  @AUTHOR@ X\t", 0, nullptr, Author, " X\t"},
        {1, "@author@ ACME", 0, "Author ", Author, ""},
        {2, "@TITLE@", 60, nullptr, Title, ""},
        {2, "@TITLE@", 61, "Title ", Title, ""},
        {2, "", 0, "Title ", Title, ""},
        {2, "Widget @TITLE@", 0, "Title ", Title, ""},
        {3, "@TYPE@hd", 0, nullptr, DriveType, "0"},
        {3, "@TYPE@Flp", 0, nullptr, DriveType, "1"},
        {3, "@TYPE@ HD", 0, "Drive Type ", DriveType, ""},
        {3, "@TYPE@HDD", 0, "Drive Type ", DriveType, ""},
        {3, "@SIZE@720", 0, "Drive Type ", DriveType, ""},
        {4, "@SIZE@", 0, "Required Size ", Size, ""},
        {4, "@SIZE@ 720", 0, nullptr, Size, "720"},
        {4, "@SIZE@&H100", 0, nullptr, Size, "256"},
        {4, "@SIZE@ &hff", 0, nullptr, Size, "255"},
        {4, "@SIZE@12ABC", 0, nullptr, Size, "12"},
        {4, "@SIZE@ABC", 0, nullptr, Size, "0"},
        {4, "@SIZE@20000000", 0, nullptr, Size, "13000000"},
        {4, "@SIZE@12999999", 0, nullptr, Size, "12999999"},
        {4, "@SIZE@4294967297", 0, nullptr, Size, "1"},  // 32-bit wrap
        {4, "@SIZE@-5", 0, "Required Size ", Size, ""},
        {4, "@SIZE@3000000000", 0, "Required Size ", Size, ""},  // wraps negative
        {4, "@SIZE@&HFFFFFFFF", 0, "Required Size ", Size, ""},
        {4, "@SIZE@&H", 0, "Required Size ", Size, ""},
        {4, "@SIZE@&H1G", 0, "Required Size ", Size, ""},
        {5, "@DEST@", 59, nullptr, Destination, "@DEST@"},
        {5, "@DEST@", 60, "Destination ", Destination, ""},
        {5, "@DEST@", 0, nullptr, Destination, "@DEST@"},
        {5, "@dest@\\W\\", 0, "Destination ", Destination, ""},
        {6, "@BYPASS@true", 0, nullptr, Bypass, "1"},
        {6, "@BYPASS@False", 0, nullptr, Bypass, "0"},
        {6, "@BYPASS@YES", 0, "Bypass Option ", Bypass, ""},
        {6, "@BYPASS@ TRUE", 0, "Bypass Option ", Bypass, ""},
    };
    for (const Case& c : kCases) {
        const std::string text = c.text + std::string(c.fill, 'x');
        SCOPED_TRACE(std::to_string(c.line) + ": " + text);
        Fresh();
        const std::string before = Installer();
        std::vector<std::string> lines = kExample;
        lines[c.line - 1] = text;
        const int code = Configure(Joined(lines));
        const std::string after = Installer();
        if (c.missing) {
            EXPECT_EQ(code, 2);
            EXPECT_EQ(sim.LastEcho(), "Missing " + std::string(c.missing) + "in Installation File");
            EXPECT_EQ(after, before);
            EXPECT_EQ(sim.stdoutText.find("Saving"), std::string::npos);
            continue;
        }
        ASSERT_EQ(code, 0);
        const std::string fields = Fields(after);
        std::vector<std::string> block;
        std::string rest = Block(after);
        for (size_t cr; (cr = rest.find('\r')) != std::string::npos; rest.erase(0, cr + 1))
            block.push_back(rest.substr(0, cr));
        ASSERT_EQ(block.size(), 6u);
        const auto byte = [&](size_t at) { return static_cast<unsigned char>(fields[at]); };
        const std::string stored[] = {
            block[0], block[1], std::to_string(byte(3)),
            std::to_string(byte(4) * 65536 + byte(5) * 256 + byte(6)), block[2], std::to_string(byte(2)),
        };
        const bool isText = c.stored == Author || c.stored == Title || c.stored == Destination;
        EXPECT_EQ(stored[c.stored], c.value + std::string(isText ? c.fill : 0, 'x'));
    }
}

TEST_F(AuthorModeTest, LineEndsAndTheEndOfTheFile) {
    const std::string six = Joined({kExample.begin(), kExample.begin() + 6});
    const std::string seven = six + "MD X";
    const std::string header = " ACME Tools\r Widget Suite 2.0\r@DEST@\\WIDGET\\\r";
    struct Case {
        const char* name;
        std::string config;
        std::string commands;  // the block after its three header lines
        bool valid;            // false: "Invalid Installation File"
    };
    const std::string example = kExampleBlock.substr(header.size());
    const Case kCases[] = {
        {"CR LF", Joined(kExample), example, true},
        {"CR only", Joined(kExample, "\r"), example, true},
        {"no end on the last line", seven, "MD X\r", true},
        {"last line empty", six + "\r\n", "\r", true},
        {"^Z ends the file", seven + "\r\n\x1A" "COPY A B\r\n", "MD X\r", true},
        {"^Z inside a line", seven + "Y\x1A" "Z\r\nCOPY A B\r\n", "MD XY\r", true},
        {"lone LF stays in the line", seven + "\n\rCOPY", "MD X\n\rCOPY\r", true},
        {"blanks and NULs trimmed", seven + std::string(" \0 \r\n \0COPY A B\0 \r\n", 19), "MD X\rCOPY A B\r",
         true},
        {"LF only: one line", Joined(kExample, "\n"), "", false},
        {"six lines", six, "", false},
        {"empty file", "", "", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const std::string before = Installer();
        const int code = Configure(c.config);
        if (!c.valid) {
            EXPECT_EQ(code, 2);
            EXPECT_EQ(sim.LastEcho(), "Invalid Installation File");
            EXPECT_EQ(Installer(), before);
            continue;
        }
        EXPECT_EQ(code, 0);
        EXPECT_EQ(Block(Installer()), header + c.commands);
        EXPECT_EQ(Installer().size(), before.size() + header.size() + c.commands.size());
    }
}

TEST_F(AuthorModeTest, LimitsAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        size_t shipped;
        int commands;  // lines after the six header lines
        size_t commandLength;
        const char* message;  // nullptr: saved
    };
    // The example's header lines give 45 block bytes; each command adds its length and a CR.
    static constexpr Case kCases[] = {
        {"100 lines", kShippedLength, 94, 3, nullptr},
        {"101 lines", kShippedLength, 95, 3, "Configuration file has more than 100 lines"},
        {"exactly 32767 bytes", 32767 - (45 + 1000), 1, 999, nullptr},
        {"one byte more", 32767 - (45 + 1000) + 1, 1, 999, "Installer file would pass 32767 bytes"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh(Shipped(c.shipped));
        const std::string before = Installer();
        // Each command differs, so a block built over lines not yet read would show.
        std::vector<std::string> lines(kExample.begin(), kExample.begin() + 6);
        std::string commands;
        for (int i = 0; i < c.commands; ++i) {
            std::string command = std::to_string(i);
            command.insert(0, c.commandLength - command.size(), 'C');
            lines.push_back(command);
            commands += command + "\r";
        }
        const int code = Configure(Joined(lines));
        if (!c.message) {
            EXPECT_EQ(code, 0);
            EXPECT_LE(Installer().size(), 32767u);
            EXPECT_EQ(Installer().size(), before.size() + 45 + commands.size());
            EXPECT_EQ(Block(Installer()), kExampleBlock.substr(0, 45) + commands);
            continue;
        }
        EXPECT_EQ(code, 2);
        EXPECT_EQ(sim.LastEcho(), c.message);
        EXPECT_EQ(Installer(), before);
    }
}

// The file is read into the arena whole and split there: the example's bytes must fit, and
// so must the spare byte behind a last line that has no line end.
TEST_F(AuthorModeTest, ConfigurationThatDoesNotFitMemoryIsRefused) {
    const std::string file = Joined(kExample);
    // Lines ended by a CR alone, the last by nothing: no line end's room is left over.
    std::string unended;
    for (const std::string& line : kExample) unended += std::string(unended.empty() ? "" : "\r") + line;
    const struct {
        const std::string& bytes;
        uint32_t arena;
        bool fits;
    } cases[] = {{file, static_cast<uint32_t>(file.size()), true},
                 {file, static_cast<uint32_t>(file.size() - 1), false},
                 {unended, static_cast<uint32_t>(unended.size() + 1), true},
                 {unended, static_cast<uint32_t>(unended.size()), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes.size()) + " bytes in " + std::to_string(c.arena));
        Fresh();
        const std::string before = Installer();
        sim.arenaBytes = c.arena;
        const int code = Configure(c.bytes);
        if (c.fits) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(Block(Installer()), kExampleBlock);
            continue;
        }
        EXPECT_EQ(code, 2);
        EXPECT_EQ(sim.LastEcho(), "Configuration file too large for memory");
        EXPECT_EQ(Installer(), before);
    }
}

// Every write of a save made to fail in turn, whole or part-way: the installer file stays
// exactly as it was, the run says so and ends with exit code 2.
TEST_F(AuthorModeTest, FailedWriteLeavesTheInstallerAsItWas) {
    for (uint16_t shortBytes : {0, 1, 5}) {
        // The block with its TailByte, then the record fields.
        EXPECT_EQ(FailEachInTurn(&SimPc::failWriteAfter, shortBytes),
                  std::vector<std::string>(2, "Installer file not changed: write failed"));
    }
}

TEST_F(AuthorModeTest, FullOrWriteProtectedDiskLeavesTheInstallerAsItWas) {
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "disk full" : "write-protected");
        Fresh();
        const std::string before = Installer();
        SimDrive& drive = sim.drives['A'];
        if (full) drive.freeBytes = 40;  // less than the 81 bytes the file grows by
        else drive.writeProtected = true;
        EXPECT_EQ(Configure(Joined(kExample)), 2);
        EXPECT_EQ(Installer(), before);
        EXPECT_EQ(sim.LastEcho().rfind("Installer file not changed: ", 0), 0u) << sim.LastEcho();
    }
}

TEST_F(AuthorModeTest, FailedOpenOrReadOfTheInstallerIsReported) {
    // The third open of the run is the installer's, for the save (record, configuration first).
    const std::string before = Installer();
    sim.failOpenAfter = 2;
    EXPECT_EQ(Configure(Joined(kExample)), 2);
    EXPECT_EQ(sim.LastEcho(), "Installer file not changed: open failed");
    EXPECT_EQ(Installer(), before);

    // Every read by position in turn: the record and the header code at start-up, then the two
    // the save makes.
    std::vector<std::string> messages = FailEachInTurn(&SimPc::failReadAfter);
    EXPECT_EQ(messages, (std::vector<std::string>{"Invalid Installation File", "Invalid Installation File",
                                                  "Configuration file could not be read",
                                                  "Installer file not changed: read failed",
                                                  "Installer file not changed: read failed"}));
}

TEST_F(AuthorModeTest, SaveWhoseUndoFailsTooSaysTheFileIsDamaged) {
    // The record fields' write stops after three bytes, and so does every write after it:
    // the old fields cannot be put back whole, so the run must not claim the file unchanged.
    sim.failWriteAfter = 1;  // the block's write succeeds, the fields' write is the first to fail
    sim.shortBytes = 3;
    sim.faultsStay = true;
    EXPECT_EQ(Configure(Joined(kExample)), 2);
    EXPECT_EQ(sim.LastEcho(), "Installer file damaged: write failed");
    EXPECT_EQ(sim.stdoutText.find("Installation Commands Saved"), std::string::npos);
}

TEST_F(AuthorModeTest, ConfigurationFileReadErrorIsNeverTakenForItsEnd) {
    // The file's read (the third read of the run, after the record's and the header code's) stops at every point
    // of its nine lines: the lines before the bad sector must never be saved as all of it.
    const std::string file = Joined(kExample);
    for (uint16_t got : {0, 1, 30, static_cast<int>(file.size() - 1)}) {
        SCOPED_TRACE(got);
        Fresh();
        const std::string before = Installer();
        sim.failReadAfter = 2;
        sim.shortBytes = got;
        EXPECT_EQ(Configure(file), 2);
        EXPECT_EQ(sim.LastEcho(), "Configuration file could not be read");
        EXPECT_EQ(Installer(), before);
    }
    // Found by the start-up's test, then not opened (locked, or gone): not "too short".
    Fresh();
    sim.failOpenAfter = 1;  // the record's open first
    EXPECT_EQ(Configure(file), 2);
    EXPECT_EQ(sim.LastEcho(), "Configuration file could not be read");
}

}  // namespace
