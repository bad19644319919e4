// Split archives on zephpack's side: the parts its ZIP writer lays out, read back by Info-ZIP and
// by the installer's own reader; an archive folder larger than its floppy split by disks; and
// check --disks following UNPACK across the parts, with a part damaged, missing or on the wrong disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "archive_members.h"
#include "core/archive_reader.h"
#include "zip_archive.h"
#include "zephpack_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string Noise(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

const std::vector<ZipMember> kMembers = {{"README.TXT", std::string(3000, 'r')},
                                         {"BIG.DAT", Noise(90000, 24)},  // stored: it spans parts
                                         {"DATA/", ""},
                                         {"DATA/LEVELS.TXT", std::string(20000, 'l')}};

std::vector<std::string> Parts(uint64_t firstRoom, uint64_t room) {
    std::vector<PackedMember> packed;
    std::vector<std::string> parts;
    std::string why;
    EXPECT_TRUE(PackZipMembers(kMembers, packed, why)) << why;
    EXPECT_TRUE(LayOutSplitZip(packed, firstRoom, room, parts, why)) << why;
    return parts;
}

int Shell(const std::string& command) { return WEXITSTATUS(std::system(command.c_str())); }

TEST(SplitArchiveTest, ThePartsReadBackWithInfoZipAndTheInstallersReader) {
    const std::vector<std::string> parts = Parts(30000, 40000);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].substr(0, 4), std::string("PK\x07\x08", 4));
    EXPECT_LE(parts[0].size(), 30000u);
    for (size_t k = 1; k < parts.size(); ++k) EXPECT_LE(parts[k].size(), 40000u);
    EXPECT_EQ(parts[1].size(), 40000u);  // the data runs on: the part is full

    ArchiveRead read = ReadSplitMembers(parts, kMaxMemberName, true);
    ASSERT_TRUE(read.Sound()) << read.why << read.split;
    ASSERT_EQ(read.members.size(), kMembers.size());
    for (size_t i = 0; i < kMembers.size(); ++i) {
        EXPECT_EQ(read.members[i].name, kMembers[i].name);
        EXPECT_TRUE(read.members[i].bytes == kMembers[i].bytes) << kMembers[i].name;
    }
    EXPECT_EQ(read.members[1].firstPart, 1u);
    EXPECT_EQ(read.members[1].lastPart, 3u);

    // Info-ZIP joins the parts (its names for them: lower-case .z01) and tests the whole.
    fs::path folder = fs::temp_directory_path() / ("zeph-split-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (size_t k = 0; k < parts.size(); ++k)
        std::ofstream(folder / (k + 1 == parts.size() ? "GAME.zip" : "GAME.z0" + std::to_string(k + 1)),
                      std::ios::binary)
            << parts[k];
    const std::string in = "cd " + folder.string() + " && ";
    EXPECT_EQ(Shell(in + "zip -s 0 GAME.zip --out JOINED.ZIP </dev/null >said.txt 2>&1"), 0)
        << Slurp(folder / "said.txt");
    EXPECT_EQ(Slurp(folder / "said.txt").find("warning"), std::string::npos) << Slurp(folder / "said.txt");
    EXPECT_EQ(Shell(in + "unzip -t JOINED.ZIP </dev/null >said.txt 2>&1"), 0) << Slurp(folder / "said.txt");
    EXPECT_EQ(Shell(in + "zip -F GAME.zip --out FIXED.ZIP </dev/null >said.txt 2>&1 && unzip -t FIXED.ZIP >>said.txt"),
              0)
        << Slurp(folder / "said.txt");
    fs::remove_all(folder);
}

TEST(SplitArchiveTest, WhatNoSplitHoldsIsRefused) {
    std::vector<PackedMember> packed;
    std::vector<std::string> parts;
    std::string why;
    ASSERT_TRUE(PackZipMembers(kMembers, packed, why));
    EXPECT_FALSE(LayOutSplitZip(packed, 20, 40000, parts, why));  // the first local header does not fit
    EXPECT_NE(why.find("do not hold the split signature and the first member's local header"), std::string::npos)
        << why;
    EXPECT_FALSE(LayOutSplitZip(packed, 500, 500, parts, why));  // 90 KB and more in parts of 500 bytes
    EXPECT_NE(why.find("more than 99 parts"), std::string::npos) << why;
}

class SplitCheckTest : public ZephpackCliTest {
protected:
    fs::path Package(const std::vector<std::pair<std::string, std::string>>& files, const std::string& commands) {
        fs::remove_all(root / "PKG");
        Put("PKG/ZEPHINST.CFG", Joined({"@AUTHOR@ Zeph", "@TITLE@Split", "@TYPE@HD", "@SIZE@200000",
                                        "@DEST@\\GAME\\", "@BYPASS@TRUE"}) +
                                    commands);
        Put("PKG/ZEPHINST.EXE", Shipped());
        for (const auto& [name, bytes] : files) Put("PKG/" + name, bytes);
        return root / "PKG";
    }
};

// One package per case, checked with its disks: what check says of the line, and its exit code.
TEST_F(SplitCheckTest, CheckFollowsUnpackAcrossTheParts) {
    std::vector<std::string> parts = Parts(30000, 40000), damaged = parts;
    damaged[0][damaged[0].size() - 10] ^= 0x20;  // in BIG.DAT, which runs on into part 2
    const std::string unpack = "UNPACK @SRC@GAME.ZIP\r\n";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string commands, said;
        int code;
    } cases[] = {
        {"parts on their disks",
         {{"DISK1/GAME.Z01", parts[0]}, {"DISK2/GAME.Z02", parts[1]}, {"DISK3/GAME.ZIP", parts[2]}},
         unpack,
         ": 0 errors",
         0},
        {"a folder larger than the floppy, split by zephpack",
         {{"DISK1/GAME.ZIP/BIG.DAT", Noise(400000, 7)}, {"DISK1/GAME.ZIP/README.TXT", "read me\r\n"}},
         unpack,
         ": 0 errors",
         0},
        {"a damaged byte in a member across two parts",
         {{"DISK1/GAME.Z01", damaged[0]}, {"DISK2/GAME.Z02", damaged[1]}, {"DISK3/GAME.ZIP", damaged[2]}},
         unpack,
         "error: the member BIG.DAT of @SRC@GAME.ZIP (3 parts, the first on DISK1), from part 1 (DISK1) to part 3 "
         "(DISK3), does not unpack: its CRC-32 does not agree",
         1},
        {"the last part missing",
         {{"DISK1/GAME.Z01", parts[0]}, {"DISK2/GAME.Z02", parts[1]}},
         unpack,
         "error: part 3 of the split archive @SRC@GAME.ZIP (GAME.Z03, or GAME.ZIP as its last part) is on none "
         "of the disks: the installer asks \"Insert disk 3 of ...\" again after every Enter",
         1},
        // Read in disk order, a split archive is refused at a member too long for a typed destination.
        {"a member path too long for the longest destination",
         {{"DISK1/GAME.ZIP/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD.TXT", Noise(400000, 9)}},
         unpack,
         "the member AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD.TXT (39 characters) does not fit behind the folder in the 79 "
         "characters of a DOS name: the longest destination it fits has 39 characters (the one offered has 8); with "
         "a longer one typed, the installer refuses the split archive at that member, which it reads in disk order, "
         "after the members before it are written [long-member]",
         0},
        {"the wrong disk in the drive at UNPACK",
         {{"DISK1/GAME.Z01", parts[0]}, {"DISK2/GAME.Z02", parts[1]}, {"DISK3/GAME.ZIP", parts[2]}},
         "INSERT DISK2\r\n" + unpack,
         "error: no file on DISK2 matches @SRC@GAME.ZIP (disk 2 is in the source drive from line 7 on); its first "
         "part GAME.Z01 is on DISK1, which no prompt before this line asks for",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path folder = Package(c.files, c.commands);
        ToolRun run = Tool("check --size 360 --disks " + folder.string() + " " + (folder / "ZEPHINST.CFG").string());
        EXPECT_EQ(run.code, c.code) << run.out << run.err;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out << run.err;
    }
}

// disks makes the parts' images: GAME.Z01 fills disk 1 beside the installer, GAME.ZIP the next
// disk, labelled DISK2; the parts read from the images are the archive Info-ZIP tests sound.
TEST_F(SplitCheckTest, DisksSplitsAFolderLargerThanItsFloppy) {
    const std::string big = Noise(400000, 9);
    fs::path folder = Package({{"DISK1/GAME.ZIP/BIG.DAT", big}}, "UNPACK @SRC@GAME.ZIP\r\n");
    ToolRun run = Tool("disks " + folder.string() + " -o " + (root / "OUT").string() + " --size 360");
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("DISK1.IMG: 360 KB, label DISK1, 2 files"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" 0 bytes free\n"), std::string::npos) << run.out;  // the first part fills disk 1
    EXPECT_NE(run.out.find("DISK2.IMG: 360 KB, label DISK2, 1 file"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(root / "OUT/DISK3.IMG"));
    const std::string mtools = "MTOOLS_NO_VFAT=1 MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null ";
    const std::string in = "cd " + root.string() + " && ";
    ASSERT_EQ(Shell(in + mtools + "mcopy -n -i OUT/DISK1.IMG ::GAME.Z01 GAME.z01 && " + mtools +
                    "mcopy -n -i OUT/DISK2.IMG ::GAME.ZIP GAME.zip && zip -s 0 GAME.zip --out J.ZIP </dev/null "
                    ">/dev/null && unzip -p J.ZIP BIG.DAT >BIG.OUT"),
              0);
    EXPECT_TRUE(Slurp(root / "BIG.OUT") == big);
}

}  // namespace
