// The DOS 8.3 name rule and the member path rule that the installer and zephpack share.
#include <gtest/gtest.h>

#include <string>

#include "core/dos_names.h"

namespace {

// The View points into s and copies nothing. A temporary string lives to the end of the full
// expression, so V() is good inside a call, but its result must not be stored.
View V(const std::string& s) { return View{s.data(), static_cast<uint16_t>(s.size())}; }

TEST(DosNames, OneComponent) {
    // The limits are tried from both sides: ABCDEFGH.ABC has the full 8 and 3 characters,
    // ABCDEFGHI and A.ABCD one too many. Bytes from 0x80 up are allowed, the control bytes 0x1F
    // and 0x7F are not.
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
    for (const auto& c : kCases) EXPECT_EQ(IsDosName(V(c.name)), c.good) << '"' << c.name << '"';
}

TEST(DosNames, MemberPaths) {
    static constexpr struct {
        const char* path;
        bool good, folder;
    } kCases[] = {
        {"A.TXT", true, false},       {"DATA/A.TXT", true, false}, {"DATA\\SUB\\A.TXT", true, false},
        {"DATA/", true, true},        {"DATA\\", true, true},      {"A/B/C/D/E.F", true, false},
        {"/A.TXT", false, false},     {"C:A.TXT", false, false},   {"../A.TXT", false, false},
        {"A/../B", false, false},     {"A//B", false, false},      {"A/", true, true},
        {"A//", false, true},         {"/", false, true},          {"", false, false},
    };
    for (const auto& c : kCases) {
        // Starts as the opposite of the expected answer, so a call that leaves folder unset fails
        // the check.
        bool folder = !c.folder;
        EXPECT_EQ(IsMemberPath(V(c.path), 64, folder), c.good) << c.path;
        // For a refused path the value of folder is not checked.
        if (c.good) {
            EXPECT_EQ(folder, c.folder) << c.path;
        }
    }
    bool folder;
    // The limit counts the whole path with its separator: 8 + 1 + 5 = 14 just fits, and one more
    // letter makes 15.
    EXPECT_TRUE(IsMemberPath(V("ABCDEFGH/A.TXT"), 14, folder));
    EXPECT_FALSE(IsMemberPath(V("ABCDEFGH/AB.TXT"), 14, folder));
}

}  // namespace
