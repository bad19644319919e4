// DOS's name rules as zephpack disks applies them: what a disk can hold, how a pattern matches,
// how COPY renames, and how a prompt names its disk.
#include <gtest/gtest.h>

#include <string>

#include "disk_walk.h"
#include "dos_patterns.h"

namespace {

TEST(DosPatternsTest, PatternsMatchAsDosReadsThem) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } kCases[] = {
        {"*.*", "WIDGET.BAT", true},
        {"*.*", "README", true},
        {"*", "README", true},
        {"*", "WIDGET.BAT", false},  // "*" leaves the extension blank
        {"*.", "README", true},
        {"*.", "A.TXT", false},
        {"README", "README", true},
        {"README", "README.TXT", false},
        {"readme.txt", "README.TXT", true},  // case does not count
        {"W?DGET.BAT", "WIDGET.BAT", true},
        {"W?DGET.BAT", "WDGET.BAT", false},
        {"WIDGET??.*", "WIDGET.BAT", true},  // "?" matches the padding blank too
        {"A*B.TXT", "ANY.TXT", true},        // what follows "*" in its part is ignored
        {"*.T?T", "NOTE.TXT", true},
        {"*.T?T", "NOTE.DAT", false},
        {"SETUPFILE.EXE", "SETUPFIL.EXE", true},  // a part longer than 8.3 is cut
        {"*.*", "DATA", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
        EXPECT_EQ(DosMatches(c.pattern, c.name), c.matches);
    }
}

TEST(DosPatternsTest, CopyRenamesAndDosCutsLongNames) {
    EXPECT_EQ(DosRename("*.BAK", "NOTES.TXT"), "NOTES.BAK");
    EXPECT_EQ(DosRename("NEW?.*", "OLD1.DAT"), "NEW1.DAT");
    EXPECT_EQ(DosRename("*.", "NOTES.TXT"), "NOTES");
    EXPECT_EQ(DosCut("SETUPFILE.EXE"), "SETUPFIL.EXE");
    EXPECT_EQ(DosCut("README.TEXT"), "README.TEX");
    EXPECT_EQ(DosCut("AUTOEXEC.BAT"), "AUTOEXEC.BAT");
}

TEST(DosPatternsTest, OnlyNamesDosCanHoldGoOntoADisk) {
    const struct {
        const char* name;
        const char* why;  // empty: valid
    } kCases[] = {
        {"WIDGET.BAT", ""},
        {"readme.txt", ""},
        {"A", ""},
        {"_~$!#%&.'()", ""},
        {"Read me.txt", "a blank"},
        {"LONGFILENAME.TXT", "longer than DOS's 8.3"},
        {"NOTE.TEXT", "longer than DOS's 8.3"},
        {"A.B.C", "a second dot"},
        {".profile", "begins with 1 to 8"},
        {"NOTE.", "a dot with no extension"},
        {"A+B.TXT", "\"+\""},
        {"WHAT?.TXT", "\"?\""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(ValidDosName(c.name, why), std::string(c.why).empty());
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(DosPatternsTest, APromptNamesItsDisk) {
    const struct {
        const char* text;
        int disk;  // 0: no disk mentioned, -1: "disk" without a number
    } kCases[] = {
        {"Insert disk 2 in drive A", 2}, {"Please insert Disk #3", 3},
        {"INSERT DISK2 NOW", 2},         {"Put diskette 4 in the drive", 4},
        {"disk 12 of 12", 12},           {"Insert the next disk", -1},
        {"Two disks to go", 0},  // DISKS is another word
        {"Run DISKCOPY first", 0},       {"Copying files", 0},
        {"Insert disk 2a", -1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DiskNamed(c.text), c.disk);
    }
}

}  // namespace
