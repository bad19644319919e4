// check --disks with UNPACK and INSERT: the archive on the disk in the drive at its line, its
// members read by the installer's own reader, INSERT's label among the set's, refused words, and
// the unpacked sizes weighed against @SIZE@.
#include <string>
#include <vector>

#include "check.h"
#include "disk_set.h"
#include "disk_walk.h"
#include "zip_archive.h"
#include "zephpack_fixture.h"

namespace {

std::string Zip(const std::vector<ZipMember>& members) {
    std::string archive, why;
    EXPECT_TRUE(MakeZipArchive(members, archive, why)) << why;
    return archive;
}

// The archive with every member's name marked UTF-8 (bit 11 of the flags, in the local headers and
// the central directory).
std::string MarkedUtf8(std::string archive) {
    for (const char* signature : {"PK\x03\x04", "PK\x01\x02"})
        for (size_t at = archive.find(signature); at != std::string::npos; at = archive.find(signature, at + 4))
            archive[at + (signature[2] == 3 ? 7 : 9)] |= 0x08;
    return archive;
}

// GAME.ZIP (1,000 + 500 bytes unpacked) on disk 1, MUSIC.ZIP (2,000) and BAD.ZIP (a member
// that climbs out of the folder) on disk 2, as folders zephpack packs them; every member path
// fits behind the longest destination a user can type.
DiskSet Disks(const std::string& label = "DISK") {
    DiskEntry game{"GAME.ZIP", "h", 0, false, true,
                   Zip({{"GAME.EXE", std::string(1000, 'g')},
                        {"DATA/", ""},
                        {"DATA/LEVEL.DAT", std::string(500, 'l')}})};
    DiskEntry music{"MUSIC.ZIP", "h", 0, false, true, Zip({{"SONG.MID", std::string(2000, 'm')}})};
    DiskEntry bad{"BAD.ZIP", "h", 0, false, true, Zip({{"README.TXT", "r"}, {"../AUTOEXEC.BAT", "x"}})};
    DiskSet set;
    set.folder = "PKG";
    set.label = label;
    set.disks = {{1, "PKG/DISK1", {{"ZEPHINST.EXE", "", 9000}, game, {"DATA", "h", 0, true}, {"DATA\\X.DAT", "h", 10}}},
                 {2, "PKG/DISK2", {music, bad}}};
    return set;
}

std::string Package(const Strings& commands, const std::string& size = "100000") {
    Strings lines = {"@AUTHOR@ Zeph", "@TITLE@Test", "@TYPE@HD", "@SIZE@" + size, "@DEST@\\GAME\\", "@BYPASS@TRUE"};
    lines.insert(lines.end(), commands.begin(), commands.end());
    return Joined(lines);
}

struct Found {
    size_t line, column;
    bool error;
    std::string says;  // a part of the text
};

TEST(UnpackCheckTest, ArchivesAndLabelsAreCheckedOnTheDiskInTheDrive) {
    const std::string kGame = "UNPACK @SRC@GAME.ZIP", kInsert = "INSERT DISK2";
    const struct {
        const char* name;
        Strings commands;
        std::string size, label;
        std::vector<Found> problems;
    } kCases[] = {
        {"a sound set", {kGame, kInsert, "UNPACK @SRC@MUSIC.ZIP @DEST@SOUND"}, "3500", "DISK", {}},
        {"labels of --label", {kGame, "INSERT acme2", "UNPACK @SRC@MUSIC.ZIP"}, "3500", "ACME", {}},
        {"the archive on the disk not yet asked for",
         {"UNPACK @SRC@MUSIC.ZIP", kInsert},
         "2000",
         "DISK",
         {{7, 8, true, "no file on DISK1 matches @SRC@MUSIC.ZIP (disk 1 is in the source drive from the start); "
                       "it is on DISK2"}}},
        {"the archive on the disk taken out",
         {kInsert, kGame},
         "1500",
         "DISK",
         {{8, 8, true, "no file on DISK2 matches @SRC@GAME.ZIP (disk 2 is in the source drive from line 7 on)"}}},
        {"a bad member name refuses the archive",
         {kInsert, "UNPACK @SRC@BAD.ZIP"},
         "0",
         "DISK",
         {{8, 8, true, "the installer refuses to unpack @SRC@BAD.ZIP on DISK2: the member ../AUTOEXEC.BAT is no "
                       "DOS name"}}},
        {"a member name too long behind the folder",
         {"UNPACK @SRC@GAME.ZIP @DEST@" + std::string(48, 'F') + "\\" + std::string(8, 'G'), kInsert,
          "UNPACK @SRC@MUSIC.ZIP"},
         "2000",
         "DISK",
         {{7, 8, true, "the member DATA/LEVEL.DAT is too long (at most 13 characters behind the folder)"}}},
        {"UNPACK on a folder",
         {"UNPACK @SRC@DATA", kInsert, "UNPACK @SRC@MUSIC.ZIP"},
         "2000",
         "DISK",
         {{7, 8, true, "@SRC@DATA on DISK1 is a folder"}}},
        {"a label no disk has",
         {kGame, "INSERT DISK3", "UNPACK @SRC@MUSIC.ZIP"},
         "1500",
         "DISK",
         {{8, 8, true, "INSERT asks for the disk labelled DISK3, but the disks of PKG are labelled DISK1, DISK2"},
          {0, 0, false, "no prompt asks for disk 2, so its files are never read: ask for it with an ECHO line"}}},
        {"the default labels, with --label given",
         {kGame, kInsert},
         "1500",
         "ACME",
         {{8, 8, true, "the disks of PKG are labelled ACME1, ACME2"},
          {0, 0, false, "or with a line INSERT ACME2"}}},
        {"words the installer refuses",
         {"UNPACK", "UNPACK @SRC@GAME.ZIP @DEST@A B", "INSERT", "INSERT TWELVELETTER", "unpack @SRC@GAME.ZIP",
          kInsert, "UNPACK @SRC@MUSIC.ZIP"},
         "2000",
         "DISK",
         {{7, 1, true, "Invalid Installation Command: UNPACK names no archive"},
          {8, 1, true, "Invalid Installation Command: UNPACK takes an archive and at most one folder"},
          {9, 1, true, "Invalid Installation Command: INSERT needs the volume label of the disk it asks for, 1 to 11 "
                       "characters (this one has 0)"},
          {10, 1, true, "(this one has 12)"},
          {11, 1, true, "UNPACK is recognised in capitals only"}}},
        {"@SIZE@ below the unpacked sizes",
         {kGame, kInsert, "UNPACK @SRC@MUSIC.ZIP @DEST@SOUND"},
         "3499",
         "DISK",
         {{4, 7, false, "fewer than the commands copy to the destination: 3500 bytes"}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        DiskSet set = Disks(c.label);
        CheckOptions options;
        options.disks = &set;
        std::vector<Problem> problems = CheckConfiguration(Package(c.commands, c.size), options);
        std::string all;
        for (const Problem& p : problems)
            all += std::to_string(p.line) + ":" + std::to_string(p.column) + " " + p.text + "\n";
        ASSERT_EQ(problems.size(), c.problems.size()) << all;
        for (size_t i = 0; i < problems.size(); ++i) {
            EXPECT_EQ(problems[i].line, c.problems[i].line) << all;
            EXPECT_EQ(problems[i].column, c.problems[i].column) << all;
            EXPECT_EQ(problems[i].error, c.problems[i].error) << all;
            EXPECT_NE(problems[i].text.find(c.problems[i].says), std::string::npos) << all;
        }
    }
}

// The installer's own rule for member names, through check: every member it refuses is named
// with the installer's reason, in one error, and the archive is refused whole.
TEST(UnpackCheckTest, EveryMemberTheInstallerRefusesIsNamed) {
    DiskEntry hostile{"BAD.ZIP", "h", 0, false, true,
                      Zip({{"README.TXT", "r"},
                           {"DATA/CON.TXT", "c"},
                           {"readme.txt", "again"},
                           {"DATA", "file"},
                           {"DATA/X.DAT", "x"},
                           {"CAF\x82.TXT", "code page 437, as a ZIP name is by default"},
                           {"./GOOD.TXT", "bsdtar's"},
                           {"../UP.TXT", "up"},
                           {"LPT1.DOC", "printer"}})};
    DiskSet set;
    set.folder = "PKG";
    set.label = "DISK";
    set.disks = {{1, "PKG/DISK1", {{"ZEPHINST.EXE", "", 9000}, hostile}}};
    CheckOptions options;
    options.disks = &set;
    std::vector<Problem> problems = CheckConfiguration(Package({"UNPACK @SRC@BAD.ZIP"}, "0"), options);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].error);
    EXPECT_EQ(problems[0].text,
              "the installer refuses to unpack @SRC@BAD.ZIP on DISK1: the member DATA/CON.TXT is a device; the member "
              "readme.txt is there twice; the member DATA/X.DAT is a file and a folder; the member ../UP.TXT is no DOS "
              "name; the member LPT1.DOC is a device; the whole archive is refused before anything is written, and the "
              "run ends there");
}

// Names marked UTF-8 as the installer takes them: in code page 437, a character it lacks refused;
// each shown as DOS shows it (0x82 as é), in UTF-8 for the terminal.
TEST(UnpackCheckTest, NamesMarkedUtf8AreTakenInCodePage437) {
    DiskEntry names{"NAMES.ZIP", "h", 0, false, true,
                    MarkedUtf8(Zip({{"CAF\xC3\xA9.TXT", "e acute"},
                                    {"\xE2\x82\xAC.TXT", "the euro"},
                                    {"CAFE.TXT", "e acute again, as DOS compares names"},
                                    {"\xC3\xA9/CON", "a device"}}))};
    DiskSet set;
    set.folder = "PKG";
    set.label = "DISK";
    set.disks = {{1, "PKG/DISK1", {{"ZEPHINST.EXE", "", 9000}, names}}};
    CheckOptions options;
    options.disks = &set;
    std::vector<Problem> problems = CheckConfiguration(Package({"UNPACK @SRC@NAMES.ZIP"}, "0"), options);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text,
              "the installer refuses to unpack @SRC@NAMES.ZIP on DISK1: the member ?.TXT is no DOS name; the member "
              "CAFE.TXT is there twice; the member \u00E9/CON is a device; the whole archive is refused before anything "
              "is written, and the run ends there");
}

// What the installer refuses of an archive as a whole, and of its members' methods, encryption and
// ZIP64 fields, through check: each an error with the installer's reason.
TEST(UnpackCheckTest, ArchivesTheInstallerRefusesAreErrorsWithTheReason) {
    std::string sound = Zip({{"GAME.EXE", "g"}});
    auto patched = [&](size_t from_end, char value, int count = 1) {
        std::string bytes = sound;
        for (int i = 0; i < count; ++i) bytes[bytes.size() - 22 + from_end + i] = value;
        return bytes;
    };
    std::string method = sound, flags = sound;
    size_t central = sound.find("PK\x01\x02");
    method[central + 10] = 9;  // Deflate64
    flags[central + 8] = 1;    // encrypted
    const struct {
        std::string archive;
        const char* says;
    } kCases[] = {
        {method, "the member GAME.EXE has another method"},
        {flags, "the member GAME.EXE is encrypted"},
        {patched(16, '\xFF', 4), "its records reach past 4 GB"},
        {patched(4, 1), "it spans several disks"},
        {"no archive at all, and longer than an end record", "its end record is missing or damaged"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.says);
        DiskEntry archive{"GAME.ZIP", "h", 0, false, true, c.archive};
        DiskSet set;
        set.folder = "PKG";
        set.label = "DISK";
        set.disks = {{1, "PKG/DISK1", {{"ZEPHINST.EXE", "", 9000}, archive}}};
        CheckOptions options;
        options.disks = &set;
        std::vector<Problem> problems = CheckConfiguration(Package({"UNPACK @SRC@GAME.ZIP"}, "0"), options);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_TRUE(problems[0].error);
        EXPECT_NE(problems[0].text.find("the installer refuses to unpack @SRC@GAME.ZIP on DISK1: " + std::string(c.says)),
                  std::string::npos)
            << problems[0].text;
    }
}

// What the proof then expects: every member a file of its own, from its archive, and the disk
// INSERT asks for, with the prompt's words to wait for.
TEST(UnpackCheckTest, EveryMemberArrivesAndInsertIsADiskStep) {
    DiskSet set = Disks();
    DiskAnalysis analysis;
    CheckOptions options;
    options.disks = &set;
    options.analysis = &analysis;
    CheckConfiguration(Package({"UNPACK @SRC@GAME.ZIP", "INSERT disk2", "UNPACK @SRC@MUSIC.ZIP @DEST@SOUND"}),
                       options);
    const DiskWalk& walk = analysis.fixed;
    ASSERT_EQ(walk.steps.size(), 1u);
    EXPECT_EQ(walk.steps[0].line, 8u);
    EXPECT_EQ(walk.steps[0].disk, 2);
    EXPECT_EQ(walk.steps[0].wait, "Insert disk DISK2 in drive");
    const struct {
        const char* path;
        uint64_t size;
        int disk;
        const char* archive;
        const char* member;
        size_t line;
    } kArrivals[] = {
        {"GAME\\DATA\\LEVEL.DAT", 500, 1, "GAME.ZIP", "DATA/LEVEL.DAT", 7},
        {"GAME\\GAME.EXE", 1000, 1, "GAME.ZIP", "GAME.EXE", 7},
        {"GAME\\SOUND\\SONG.MID", 2000, 2, "MUSIC.ZIP", "SONG.MID", 9},
    };
    ASSERT_EQ(walk.arrivals.size(), std::size(kArrivals));
    for (const auto& a : kArrivals) {
        SCOPED_TRACE(a.path);
        ASSERT_TRUE(walk.arrivals.count(a.path));
        const Arrival& got = walk.arrivals.at(a.path);
        EXPECT_EQ(got.size, a.size);
        EXPECT_EQ(got.disk, a.disk);
        EXPECT_EQ(got.from, a.archive);
        EXPECT_EQ(got.member, a.member);
        EXPECT_EQ(got.line, a.line);
    }
    EXPECT_TRUE(walk.lost.empty());
    EXPECT_EQ(walk.bytes, 3500u);
}

}  // namespace

namespace {

// Adds nothing to its base. GoogleTest wants one fixture class per suite name, and UnpackCheckTest
// is already used with plain TEST.
class UnpackCheckCliTest : public ZephpackCliTest {};

// check --disks reads a *.ZIP folder as the archive disks will make of it, and --label names the
// labels INSERT asks for as disks --label writes them.
TEST_F(UnpackCheckCliTest, TheFolderArchiveAndTheLabelsAsDisksMakesThem) {
    Put("PKG/DISK1/GAME.ZIP/DATA/LEVEL.DAT", std::string(700, 'l'));
    Put("PKG/DISK2/MUSIC.ZIP/THEME.MID", std::string(300, 'm'));
    std::string config =
        Put("GAME.CFG", Package({"UNPACK @SRC@GAME.ZIP", "INSERT ACME2", "UNPACK @SRC@MUSIC.ZIP"}, "1000"));
    std::string pkg = (root / "PKG").string();
    ToolRun run = Tool("check --disks " + pkg + " --label acme " + config);
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_EQ(run.out, config + ": 0 errors, 0 warnings\n");
    run = Tool("check --disks " + pkg + " " + config);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find(config + ":8:8: error: INSERT asks for the disk labelled ACME2, but the disks of " + pkg +
                           " are labelled DISK1, DISK2"),
              std::string::npos)
        << run.out;
    // An archive made by another tool is read from its file, its names with the installer's rule.
    Put("PKG/DISK2/OTHER.ZIP", Zip({{"C:/AUTOEXEC.BAT", "x"}}));
    Put("GAME.CFG", Package({"INSERT ACME2", "UNPACK @SRC@OTHER.ZIP"}, "0"));
    run = Tool("check --disks " + pkg + " --label ACME " + config);
    EXPECT_NE(run.out.find(":8:8: error: the installer refuses to unpack @SRC@OTHER.ZIP on DISK2: the member "
                           "C:/AUTOEXEC.BAT is no DOS name"),
              std::string::npos)
        << run.out;
    // The members count with their unpacked sizes.
    Put("GAME.CFG", Package({"UNPACK @SRC@GAME.ZIP", "INSERT ACME2", "UNPACK @SRC@MUSIC.ZIP"}, "999"));
    run = Tool("check --disks " + pkg + " --label ACME " + config);
    EXPECT_NE(run.out.find("the commands copy to the destination: 1000 bytes"), std::string::npos) << run.out;
}

// An installer built without UNPACK and INSERT: for it, both lines are the error the installer
// ends with before any command runs, wherever the archive is.
TEST(UnpackCheckTest, AnInstallerBuiltWithoutThemRefusesBothLines) {
    DiskSet set = Disks();
    CheckOptions options;
    options.disks = &set;
    options.unpacks = false;
    std::vector<Problem> problems = CheckConfiguration(Package({"UNPACK @SRC@GAME.ZIP", "INSERT DISK2"}), options);
    size_t refused = 0;
    // Counts matching errors and does not compare the whole list, so other findings about the set
    // do not matter. rfind with position 0 tests whether the text begins with the phrase.
    for (const Problem& p : problems)
        refused += p.error && p.text.find("this installer was built without UNPACK and INSERT") != std::string::npos &&
                   p.text.rfind("Invalid Installation Command", 0) == 0;
    EXPECT_EQ(refused, 2u);
}

}  // namespace

namespace {

class BrokenArchiveCliTest : public ZephpackCliTest {};

// An archive that would not install as it stands is an error of check --disks, naming the member
// or the record and the check that failed: each case is GAME.ZIP on disk 1 as the case leaves it.
TEST_F(BrokenArchiveCliTest, EveryBrokenArchiveIsAnErrorThatSaysWhat) {
    std::string noise;  // stored: deflate would not make it smaller
    for (uint32_t x = 7, i = 0; i < 300; ++i) noise += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    std::string text;
    for (int i = 0; i < 200; ++i) text += "Level " + std::to_string(i) + ": a room with " + std::to_string(i % 7) + " doors\r\n";
    // Every member path fits behind a destination of 64 characters and a backslash.
    const std::string sound = Zip({{"GAME.EXE", noise}, {"DATA/", ""}, {"DATA/LEVEL.TXT", text}});
    // Where a member's data begins: behind its local header and its name.
    auto dataOf = [&](const std::string& name) { return sound.find(name) + name.size(); };
    auto flipped = [&](size_t at) {
        std::string bytes = sound;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        return bytes;
    };
    const size_t centralLevels = sound.rfind("DATA/LEVEL.TXT") - 46;  // its central directory entry
    const std::string member = ":7:8: error: the member ";
    // The archive with no name marked UTF-8, as Info-ZIP's zip writes it (zephpack's writer marks them).
    auto Unmarked = [](std::string bytes) {
        for (const auto& [signature, flags] : {std::pair{std::string("PK\x03\x04"), 6}, {std::string("PK\x01\x02"), 8}})
            for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4))
                bytes[at + flags + 1] = static_cast<char>(bytes[at + flags + 1] & ~0x08);
        return bytes;
    };
    std::string big;  // 400,000 bytes that deflate cannot make smaller: a stored archive
    for (uint32_t x = 11; big.size() < 400000;) big += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    const std::string stored = Zip({{"GAME.EXE", big}});
    const struct {
        const char* name;
        std::string archive;
        std::string says;
        std::string options = "";
        std::string summary = "1 error, 0 warnings";
    } kCases[] = {
        {"a byte of a stored member flipped", flipped(dataOf("GAME.EXE") + 100),
         member + "GAME.EXE of @SRC@GAME.ZIP on DISK1 does not unpack: its CRC-32 does not agree: its bytes unpack to "},
        {"a byte of a deflated member flipped", flipped(dataOf("DATA/LEVEL.TXT") + 40),
         member + "DATA/LEVEL.TXT of @SRC@GAME.ZIP on DISK1 does not unpack: its "},
        {"a central directory entry's signature flipped", flipped(centralLevels),
         ":7:8: error: the installer refuses to unpack @SRC@GAME.ZIP on DISK1: entry 3 of the central directory's 3 "
         "(the one after DATA/) is damaged; the whole archive is refused before anything is written"},
        {"the file cut short", sound.substr(0, sound.size() - 10),
         ":7:8: error: the installer refuses to unpack @SRC@GAME.ZIP on DISK1: its end record is missing or damaged "
         "(a file cut short, or no ZIP archive)"},
        {"a stored archive too big for its floppy", stored,
         "PKG/DISK1/GAME.ZIP: error: " + std::to_string(stored.size()) + " bytes do not fit DISK1 (360 KB): 361472 "
         "bytes are left on it when it comes to this file, which takes 400384 in whole clusters of 1024 bytes",
         "--size 360"},
        // Info-ZIP's names on a UTF-8 system carry no mark: their bytes are written as code page 437.
        {"a name in UTF-8 its archiver did not mark", Unmarked(Zip({{"CAF\xC3\xA9.TXT", "x"}, {"README.TXT", "r"}})),
         ":7:8: warning: members of @SRC@GAME.ZIP on DISK1 are named in UTF-8 that their archiver did not mark as "
         "UTF-8 (bit 11 of a ZIP entry's flags): the installer takes each byte for a character of code page 437 and "
         "writes CAF\xC3\xA9.TXT as CAF\u251C\u2310.TXT; an archiver",
         "", "0 errors, 1 warning"},
        // A name of code page 437 (0x82 is é there) is no UTF-8: as meant.
        {"a name in code page 437", Zip({{"CAF\x82.TXT", "x"}}), ": 0 errors, 0 warnings", "", "0 errors, 0 warnings"},
        // 39 characters behind "C:\GAME" fit; behind a folder of 64, the longest a user types, they do not.
        {"a member path too long for the longest destination",
         Zip({{"AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD.TXT", "x"}}),
         ":7:8: warning: with a destination of 64 characters, the longest a user can type, the member "
         "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD.TXT (39 characters) does not fit behind the folder in the 79 "
         "characters of a DOS name: the longest destination it fits has 39 characters (the one offered has 8); "
         "with a longer one typed, the installer refuses the whole archive before it writes anything [long-member]",
         "", "0 errors, 1 warning"},
    };
    std::string config = Put("GAME.CFG", Package({"UNPACK @SRC@GAME.ZIP"}, "500000"));
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Put("PKG/DISK1/GAME.ZIP", c.archive);
        ToolRun run = Tool("check --disks " + (root / "PKG").string() + " " + c.options + " " + config);
        EXPECT_EQ(run.code, c.summary[0] == '1' ? 1 : 0) << run.out << run.err;
        EXPECT_NE(run.out.find(c.options.empty() ? config + c.says : (root / c.says).string()), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find(config + ": " + c.summary + "\n"), std::string::npos) << run.out;
    }
    Put("PKG/DISK1/GAME.ZIP", sound);
    ToolRun run = Tool("check --disks " + (root / "PKG").string() + " " + config);
    EXPECT_EQ(run.out, config + ": 0 errors, 0 warnings\n");
}

}  // namespace
