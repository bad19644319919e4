// The DOS 8.3 name rule and the member path rule that the installer and zephpack share.
#include <gtest/gtest.h>

#include <string>

#include "core/dos_names.h"

namespace {

// The View points into `s` and owns nothing. Called with a literal, as below, `s` is a temporary
// that lives only to the end of the full expression, so use the View in that same call and don't
// store it.
View V(const std::string& s) { return View{s.data(), static_cast<uint16_t>(s.size())}; }

// The rows stand on both sides of each limit: eight characters before the dot pass and nine fail,
// three after it pass and four fail. Bytes 0x1F and 0x7F are refused, while 0x80 and 0xFF are
// accepted.
TEST(DosNames, OneComponent) {
    static constexpr struct {
        const char* name;
        bool good;
    } kCases[] = {
        {"A", true},          {"ABCDEFGH", true},  {"ABCDEFGH.ABC", true}, {"readme.txt", true},
        {"A.B", true},        {"~$-@{}.'`!", true}, {"#%&()^_", true},     {"\xE1\x80.\xFF", true},
        {"ABCDEFGHI", false}, {"A.ABCD", false},   {".A", false},         {"A.", false},
        {"", false},          {".", false},        {"..", false},         {"A.B.C", false},
        {"A B", false},       {"A/B", false},      {"A\\B", false},       {"C:", false},
        {"A*", false},        {"A?", false},       {"A;B", false},        {"A,B", false},
        {"A=B", false},       {"A[B]", false},     {"A\x1F", false},      {"A\x7F", false},
    };
    // The quotes keep an empty name or one with a blank readable in a failure message.
    for (const auto& c : kCases) EXPECT_EQ(IsDosName(V(c.name)), c.good) << '"' << c.name << '"';
}

TEST(DosNames, MemberPaths) {
    static constexpr struct {
        const char* path;
        // A device name counts in a folder or a file part, in small letters and with an extension:
        // "A/nul.txt" is refused like "AUX/A.TXT".
        PathFault fault;
        // True where the path ends in a separator. It is compared only for rows without a fault.
        bool folder;
    } kCases[] = {
        {"A.TXT", PathFault::None, false},         {"DATA/A.TXT", PathFault::None, false},
        {"DATA\\SUB\\A.TXT", PathFault::None, false}, {"DATA/", PathFault::None, true},
        {"DATA\\", PathFault::None, true},          {"A/B/C/D/E.F", PathFault::None, false},
        {"/A.TXT", PathFault::NotDosPath, false},  {"C:A.TXT", PathFault::NotDosPath, false},
        {"../A.TXT", PathFault::NotDosPath, false}, {"A/../B", PathFault::NotDosPath, false},
        {"A//B", PathFault::NotDosPath, false},    {"A/", PathFault::None, true},
        {"A//", PathFault::NotDosPath, true},      {"/", PathFault::NotDosPath, true},
        {"", PathFault::NotDosPath, false},        {"AUX/A.TXT", PathFault::Device, false},
        {"A/nul.txt", PathFault::Device, false},   {"LPT3/", PathFault::Device, true},
    };
    for (const auto& c : kCases) {
        // Starts as the opposite of the expected answer, so a call that left it unset would fail
        // the check below.
        bool folder = !c.folder;
        // A room of 64 is ample for these short paths, so TooLong can't hide another fault.
        EXPECT_EQ(MemberPathFault(V(c.path), 64, folder), c.fault) << c.path;
        if (c.fault == PathFault::None) {
            EXPECT_EQ(folder, c.folder) << c.path;
        }
    }
    // The room behind the folder, and the folders' own limit 13 below it: DOS makes no folder
    // longer than 66 characters, though it takes a file of 79 in one of 66.
    struct Room {
        const char* path;
        uint16_t room;
        PathFault fault;
    };
    // "ABCDEFGH/A.TXT" needs 21 because its folder takes 8 and 8 + 13 = 21, though the whole path
    // is only 14 long. The separator at the end isn't counted: "AB/CD/" needs 5 + 13 = 18. Six
    // nested folders take 53, hence 66.
    const Room kRooms[] = {
        {"ABCDEFGH/A.TXT", 21, PathFault::None},       {"ABCDEFGH/A.TXT", 20, PathFault::TooLong},
        {"ABCDEFGH/ABCDEFGH.TXT", 21, PathFault::None}, {"ABCDEFGH/ABCDEFGH.TXT", 20, PathFault::TooLong},
        {"ABCDEFGH.TXT", 12, PathFault::None},          {"A", 11, PathFault::TooLong},
        {"AB/CD/", 18, PathFault::None},                {"AB/CD/", 17, PathFault::TooLong},
        {"ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/A.B", 66, PathFault::None},
        {"ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/A.B", 65, PathFault::TooLong},
    };
    for (const Room& c : kRooms) {
        bool folder;
        EXPECT_EQ(MemberPathFault(V(c.path), c.room, folder), c.fault) << c.path << " in " << c.room;
    }
}

}  // namespace
