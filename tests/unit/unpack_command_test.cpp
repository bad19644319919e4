// UNPACK and INSERT on the simulated PC: archives made by other tools unpacked byte for byte,
// every failure a file can meet shown with Enter to retry and Escape to abort, the source disk
// asked for by its label, and the check of every line before the first command runs.
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "commands_fixture.h"

namespace {

using Strings = std::vector<std::string>;
using archive_test::Fixture;
using archive_test::FixtureFiles;

constexpr char kEnter[] = "\r", kEscape[] = "\x1b";

class UnpackTest : public CommandsTest {
protected:
    // The files the fixtures hold, looked for under a DOS folder.
    void ExpectFiles(const std::string& folder) {
        for (const auto& [member, bytes] : FixtureFiles()) {
            std::string name = folder + "\\" + member;
            for (char& c : name) c = c == '/' ? '\\' : c;
            EXPECT_TRUE(HostExists(name)) << name;
            EXPECT_TRUE(ReadFile(name) == bytes) << name << " differs";
        }
    }
    bool Says(const std::string& text) const { return sim.stdoutText.find(text) != std::string::npos; }
    // The run ended, no window held and the arena back to the block's room then and at every shell,
    // and never "Installation Complete" but when `complete`.
    void ExpectEnd(int code, int expected) {
        EXPECT_EQ(code, expected);
        EXPECT_FALSE(sim.windowHeld);
        EXPECT_EQ(sim.shellsWithWindowHeld, 0u);
        EXPECT_FALSE(sim.arenaGrown);
        EXPECT_EQ(sim.shellsWithArenaGrown, 0u);
        EXPECT_EQ(ArenaCapacity(), kStartedArena);
        EXPECT_EQ(sim.LastEcho(), expected == 0 ? "Installation Complete" : expected == 1 ? "Installation Aborted"
                                                                                         : "Invalid Installation Command");
    }
};

TEST_F(UnpackTest, ArchivesOfOtherToolsInstallByteForByte) {
    static constexpr struct {
        const char* archive;
        const char* line;
        const char* folder;
    } kCases[] = {
        {"PYDEFL.ZIP", "UNPACK @SRC@GAME.ZIP", "C:\\ACME"},
        {"PYDESC.ZIP", "UNPACK @SRC@GAME.ZIP @DEST@DATA\\NEW", "C:\\ACME\\DATA\\NEW"},
        {"INFOZIP.ZIP", "UNPACK A:\\GAME.ZIP C:\\", "C:"},
        {"INFOZIP0.ZIP", "UNPACK @SRC@GAME.ZIP @DEST@", "C:\\ACME"},
        {"ZIP64.ZIP", "UNPACK @SRC@GAME.ZIP", "C:\\ACME"},  // zip -fz: ZIP64's records on every archive
        {"BSDTAR.ZIP", "UNPACK @SRC@GAME.ZIP", "C:\\ACME"},
        {"7ZIP.ZIP", "UNPACK @SRC@GAME.ZIP", "C:\\ACME"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.archive);
        Fresh();
        std::string bytes = Fixture(c.archive);
        if (bytes.empty()) continue;  // Info-ZIP's zip was not there to make it
        WriteFile("A:\\GAME.ZIP", bytes);
        Package({"VER", c.line, "VOL"});
        ExpectEnd(Run(), 0);
        ExpectFiles(c.folder);
        EXPECT_TRUE(HostExists(std::string(c.folder) + "\\DATA\\SUB"));
        EXPECT_EQ(Commands(), (Strings{Cmd("VER"), Cmd("VOL")}));
        EXPECT_EQ(sim.windowTakes, 1u);
        EXPECT_EQ(sim.arenaGrowths, 1u);
        EXPECT_NE(sim.stdoutText.find("   2"), std::string::npos);  // the counter after UNPACK
        EXPECT_TRUE(Says("% DATA/MUSIC.DAT "));                     // the progress names each file
        EXPECT_TRUE(Says("100% "));                                 // and ends at 100 %
        EXPECT_FALSE(Says("101%"));
    }
}

// Every file carries the date and time its member has in the archive, set before it is closed.
TEST_F(UnpackTest, EveryFileHasItsMembersDateAndTime) {
    WriteFile("A:\\GAME.ZIP", archive_test::StoredZipOf({{"OLD.TXT", "old", 0, 0, 0x2265, 0x6000},
                                                           {"DATA/", ""},
                                                           {"DATA/NEW.TXT", "new", 0, 0, 0x5D9D, 0x9C64},
                                                           {"EMPTY.TXT", "", 0, 0, 0x0021, 0x0000}}));
    Package({"UNPACK @SRC@GAME.ZIP"});
    ExpectEnd(Run(), 0);
    EXPECT_EQ(sim.FileTime("C:\\ACME\\OLD.TXT"), 0x22656000u);
    EXPECT_EQ(sim.FileTime("C:\\ACME\\DATA\\NEW.TXT"), 0x5D9D9C64u);
    EXPECT_EQ(sim.FileTime("C:\\ACME\\EMPTY.TXT"), 0x00210000u);
    EXPECT_EQ(ReadFile("C:\\ACME\\DATA\\NEW.TXT"), "new");
}

// Each failure a file can meet: the message names the file, a damaged or partial file is gone,
// Escape aborts. Then the same failure put right and Enter: the archive comes out whole.
TEST_F(UnpackTest, AFileThatFailsIsRemovedAndNamedWithEnterToRetry) {
    static constexpr struct {
        const char* what;
        const char* says;
        bool memberLeft;  // whether MUSIC.DAT may exist after the failure (never partly)
    } kCases[] = {
        {"disk full", "A:\\GAME.ZIP: DATA/MUSIC.DAT could not be written whole: is the disk full?", false},
        {"write-protected", "A:\\GAME.ZIP: README.TXT could not be made: is the disk write-protected?", false},
        {"read error", "could not be read whole", false},
        {"CRC mismatch", "A:\\GAME.ZIP: DATA/MUSIC.DAT is damaged", false},
        {"no memory", "A:\\GAME.ZIP cannot be unpacked: too little free memory", false},
        {"no arena", "A:\\GAME.ZIP cannot be unpacked: too little free memory", false},
    };
    for (bool retry : {false, true}) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(c.what) + (retry ? ", then Enter" : ", then Escape"));
            Fresh();
            std::string what = c.what;
            std::string archive = Fixture("PYSTORE.ZIP");
            std::string damaged = archive;
            if (what == "CRC mismatch") damaged[40000] ^= 1;  // in the bytes of MUSIC.DAT, stored
            WriteFile("A:\\GAME.ZIP", damaged);
            SimDrive& c_drive = sim.drives['C'];
            if (what == "disk full") c_drive.freeBytes = 20000;
            if (what == "write-protected") c_drive.writeProtected = true;
            if (what == "read error") sim.failReadAfter = 6;
            if (what == "no memory") sim.failWindowAfter = 0;
            if (what == "no arena") sim.failGrowArenaAfter = 0;
            ASSERT_TRUE(std::filesystem::create_directories(root / "C" / "ACME"));
            Package({"UNPACK @SRC@GAME.ZIP", "VER"});
            sim.PushKeys(retry ? kEnter : kEscape);
            sim.onKey = [&](const std::string&) {
                // Whatever was found is put right at the prompt, as a user would.
                EXPECT_FALSE(sim.windowHeld);
                EXPECT_FALSE(sim.arenaGrown);
                EXPECT_FALSE(HostExists("C:\\ACME\\DATA\\MUSIC.DAT") && ReadFile("C:\\ACME\\DATA\\MUSIC.DAT").size() < 70000);
                EXPECT_TRUE(Says(c.says)) << sim.stdoutText;
                EXPECT_TRUE(Says("Press Enter when ready, or Escape to abort"));
                c_drive.freeBytes = 10'000'000;
                c_drive.writeProtected = false;
                WriteFile("A:\\GAME.ZIP", archive);
            };
            int code = Run();
            if (!retry) {
                ExpectEnd(code, 1);
                EXPECT_TRUE(Commands().empty());
                EXPECT_FALSE(HostExists("C:\\ACME\\DATA\\MUSIC.DAT"));
                continue;
            }
            ExpectEnd(code, 0);
            ExpectFiles("C:\\ACME");
            EXPECT_EQ(Commands(), Strings{Cmd("VER")});
        }
    }
}

// What no other disk can mend ends the run at once, with the member and the reason, exit code 2:
// no prompt, not a byte written, nothing after the line run.
TEST_F(UnpackTest, ARefusedArchiveEndsTheRunWithTheReason) {
    using archive_test::StoredZip;
    using archive_test::StoredZipOf;
    std::string spanned = StoredZip({{"A.TXT", "a"}});
    spanned[spanned.size() - 22 + 4] = 1;
    const struct {
        std::string archive;
        const char* says;
    } kCases[] = {
        {StoredZip({{"GOOD.TXT", "good"}, {"../EVIL.TXT", "evil"}}), "A:\\GAME.ZIP: ../EVIL.TXT is no DOS name"},
        {StoredZip({{"GOOD.TXT", "good"}, {"DATA/CON.TXT", "con"}}), "A:\\GAME.ZIP: DATA/CON.TXT is a device"},
        {StoredZip({{"GOOD.TXT", "good"}, {"good.txt", "again"}}), "A:\\GAME.ZIP: good.txt is there twice"},
        {StoredZip({{"DATA", "file"}, {"DATA/X.DAT", "x"}}), "A:\\GAME.ZIP: DATA/X.DAT is a file and a folder"},
        // Marked UTF-8, the euro sign, which code page 437 lacks, shown as a character no name holds.
        {StoredZipOf({{"GOOD.TXT", "good"}, {"\xE2\x82\xAC.TXT", "euro", 0x0800}}), "A:\\GAME.ZIP: ?.TXT is no DOS name"},
        {StoredZip({{"GOOD.TXT", "good"}}, 0x0001), "A:\\GAME.ZIP: GOOD.TXT is encrypted"},
        {StoredZip({{"GOOD.TXT", "good"}}, 0, 9), "A:\\GAME.ZIP: GOOD.TXT has another method"},
        {StoredZipOf({{"BIG.DAT", "big", 0, 0, 0, 0, 2}}), "A:\\GAME.ZIP: BIG.DAT is over 4 GB"},
        {spanned, "A:\\GAME.ZIP spans disks"},
        {StoredZip({{"GOOD.TXT", "good"}, {std::string(70, 'A'), "long"}}), " is too long"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.says);
        Fresh();
        WriteFile("A:\\GAME.ZIP", c.archive);
        Package({"UNPACK @SRC@GAME.ZIP", "VER"});
        ExpectEnd(Run(), 2);
        EXPECT_TRUE(Says(c.says)) << sim.stdoutText;
        EXPECT_FALSE(Says("Press Enter when ready"));
        EXPECT_TRUE(Commands().empty());
        EXPECT_FALSE(HostExists("C:\\ACME\\GOOD.TXT"));
        EXPECT_FALSE(HostExists("C:\\ACME\\DATA"));
        EXPECT_FALSE(HostExists("C:\\EVIL.TXT"));
        // The reason is printed on the screen the end leaves in place, above the last message.
        EXPECT_EQ(sim.videoResets, 1u);
    }
}

TEST_F(UnpackTest, AMissingArchiveIsAskedForAgain) {
    Package({"UNPACK @SRC@GAME.ZIP"});
    sim.PushKeys(kEnter);
    sim.onKey = [&](const std::string&) { WriteFile("A:\\GAME.ZIP", Fixture("PYDEFL.ZIP")); };
    ExpectEnd(Run(), 0);
    EXPECT_TRUE(Says("A:\\GAME.ZIP could not be read whole"));
    ExpectFiles("C:\\ACME");
}

// INSERT checks the label of the disk in the source drive, with the resets and the wait of CHGDRV.
TEST_F(UnpackTest, InsertAsksUntilTheDiskOfThatLabelIsInTheSourceDrive) {
    sim.drives['A'].label = "DISK1";
    Package({"VER", "INSERT disk2", "VOL"});
    int keys = 0;
    sim.PushKeys("x\r\r\r");  // a key that is not Enter beeps; the first Enter finds disk 1 still there
    sim.onKey = [&](const std::string& key) {
        if (key == "\r" && ++keys == 2) {
            sim.drives['A'].label = "";  // no disk, or one without a label
        }
        if (key == "\r" && keys == 3) {
            sim.ChangeDisk('A', root / "A2");
            sim.drives['A'].label = "DISK2";
        }
    };
    uint32_t ticks = sim.ticks;
    ExpectEnd(Run(), 0);
    EXPECT_EQ(Commands(), (Strings{Cmd("VER"), Cmd("VOL")}));
    std::string prompt = "Insert disk DISK2 in drive A\r\nPress Enter when ready, or Escape to abort\r\n";
    size_t asked = 0;
    for (size_t at = sim.stdoutText.find(prompt); at != std::string::npos; at = sim.stdoutText.find(prompt, at + 1)) ++asked;
    EXPECT_EQ(asked, 3u);
    EXPECT_GE(sim.ticks - ticks, 3u * 40);  // the settle wait after every Enter
    EXPECT_GE(sim.bells, 3u);               // the wrong key, and the two wrong disks
    EXPECT_FALSE(sim.drives['A'].damaged);  // the disks were reset around the change
}

TEST_F(UnpackTest, EscapeAtInsertAborts) {
    Package({"INSERT DISK2", "VER"});
    sim.PushKeys(kEscape);
    ExpectEnd(Run(), 1);
    EXPECT_TRUE(Commands().empty());
}

// A line the run would refuse ends it before any command has run: UNPACK and INSERT lines too.
TEST_F(UnpackTest, ARefusedLineEndsTheRunBeforeAnyCommand) {
    static constexpr const char* kRefused[] = {
        "UNPACK", "UNPACK   ", "UNPACK A:\\X.ZIP C:\\ONE TWO", "INSERT", "INSERT ABCDEFGHIJKL", "COPY @SOURCE@X .",
    };
    for (const char* line : kRefused) {
        SCOPED_TRACE(line);
        Fresh();
        Package({"VER", "UNPACK @SRC@GAME.ZIP", "INSERT DISK2", line, "VOL"});
        ExpectEnd(Run(), 2);
        EXPECT_TRUE(Commands().empty());
        EXPECT_FALSE(HostExists("C:\\ACME"));  // not even the destination was made
    }
    // Only the lines that run for this destination are checked: a skipped block may hold anything.
    Fresh();
    Package({"IF FLP", "UNPACK", "IF HD", "VER"});
    ExpectEnd(Run(), 0);
    EXPECT_EQ(Commands(), Strings{Cmd("VER")});
}

}  // namespace
