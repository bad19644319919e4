// Macro expansion: the pure ExpandCommandText over the table of stored lines and their expansions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/macro_expansion.h"
#include "expansion_cases.h"

namespace {

// Paths are passed as the 65-character fields hold them, filled with blanks, so the expected
// results also prove that the filling never reaches the command. The path must not be longer than
// 65 characters.
std::string Padded(const char* path) { return std::string(path) + std::string(65 - strlen(path), ' '); }

// Wraps ExpandCommandText for std::string. The result is filled in whatever the code returned, but
// the tests compare it only where they expect Ok.
ExpandResult Expand(const std::string& line, const std::string& source, const std::string& destination,
                    char drive, std::string& result, uint16_t capacity = 256) {
    Text<256> out;
    out.n = 0;
    Edit edit = out.e();
    // A smaller capacity than the buffer's lets a test reach the limit with a short line; it must
    // not exceed the 256 characters of storage.
    edit.cap = capacity;
    ExpandResult code = ExpandCommandText(View{line.data(), static_cast<uint16_t>(line.size())},
                                          View{source.data(), static_cast<uint16_t>(source.size())},
                                          View{destination.data(), static_cast<uint16_t>(destination.size())},
                                          drive, edit);
    result.assign(out.p, out.n);
    return code;
}

TEST(MacroExpansion, ExpandsEveryRowOfTheTable) {
    for (const ExpansionCase& c : kExpansionCases) {
        std::string result;
        ExpandResult code = Expand(c.line, Padded(kCaseSource), Padded(kCaseDestination), kCaseDrive, result);
        if (c.expanded) {
            EXPECT_EQ(code, ExpandResult::Ok) << c.line;
            EXPECT_EQ(result, c.expanded) << c.line;
        } else {
            // For a refused line only the code is checked, not what the output holds.
            EXPECT_EQ(code, ExpandResult::BadMacro) << c.line;
        }
    }
}

// The drive is not part of a row, as the test passes 'D' for all of them.
struct FurtherCase {
    const char* line;
    const char* source;
    const char* destination;
    const char* expanded;  // nullptr: BadMacro
};

// Further rules: no rescan of values, one backslash only, ">" only, every kind of stray "@".
static constexpr FurtherCase kFurtherCases[] = {
    {"  COPY A B\\\\  ", "A:\\", "D:\\", "COPY A B\\"},  // only trimmed, one backslash lost
    {"COPY @SRC@ @DEST@", "A:\\X@DEST@\\", "D:\\@SRC\\", "COPY A:\\X@DEST@\\ D:\\@SRC"},
    {"ECHO @DRV@>NUL", "A:\\", "D:\\", "ECHO D>NUL"},
    {"TYPE @DEST@>>LOG", "A:\\", "D:\\ACME\\", "TYPE D:\\ACME>>LOG"},
    {"SORT <@DEST@ <IN", "A:\\", "D:\\ACME\\", "SORT <D:\\ACME\\ <IN"},
    {"DIR @DEST@ |MORE", "A:\\", "D:\\ACME\\", "DIR D:\\ACME\\ |MORE"},
    {"@DRV@:\\@DEST@", "A:\\", "D:\\ACME\\", "D:\\D:\\ACME"},
    {"COPY @@", "A:\\", "D:\\", nullptr},
    {"COPY X@", "A:\\", "D:\\", nullptr},
    {"COPY @src@ X", "A:\\", "D:\\", nullptr},
    {"COPY @SR", "A:\\", "D:\\", nullptr},
    {"COPY @DES@ X", "A:\\", "D:\\", nullptr},
    {"COPY @DRIVE@ X", "A:\\", "D:\\", nullptr},
};

// A value's own "@DEST@" or "@SRC" is copied as plain text, while in the line itself a lone,
// doubled, unfinished, misspelt or lower-case macro gives BadMacro. The final backslash goes at
// the end of the line or directly before ">": "TYPE @DEST@>>LOG" gives "D:\ACME>>LOG", but "@DEST@
// |MORE" keeps "D:\ACME\".
TEST(MacroExpansion, KeepsValuesAsTheyAreAndRefusesEveryStrayAt) {
    for (const FurtherCase& c : kFurtherCases) {
        std::string result;
        ExpandResult code = Expand(c.line, Padded(c.source), Padded(c.destination), 'D', result);
        if (c.expanded) {
            EXPECT_EQ(code, ExpandResult::Ok) << c.line;
            EXPECT_EQ(result, c.expanded) << c.line;
        } else {
            EXPECT_EQ(code, ExpandResult::BadMacro) << c.line;
        }
    }
}

TEST(MacroExpansion, RefusesAnExpansionThatDoesNotFitRatherThanCutIt) {
    std::string result;
    // "COPY " + 8 = 13 characters fits 13 exactly, and not 12.
    EXPECT_EQ(Expand("COPY @DEST@", Padded("A:\\"), Padded("D:\\ACME\\"), 'D', result, 13), ExpandResult::Ok);
    // The result has 12 characters although 13 were needed: the room is measured with the closing
    // backslash still there, which is why a capacity of 12 is refused next.
    EXPECT_EQ(result, "COPY D:\\ACME");
    EXPECT_EQ(Expand("COPY @DEST@", Padded("A:\\"), Padded("D:\\ACME\\"), 'D', result, 12), ExpandResult::TooLong);
    // Four letters, two blanks and the drive letter make 7 characters, one more than the 6
    // allowed.
    EXPECT_EQ(Expand("COPY  @DRV@", Padded("A:\\"), Padded("D:\\"), 'D', result, 6), ExpandResult::TooLong);
    // Plain text counts against the limit as well: 257 characters without a macro are one too many
    // for the default 256.
    EXPECT_EQ(Expand(std::string(257, 'X'), Padded("A:\\"), Padded("D:\\"), 'D', result), ExpandResult::TooLong);
}

}  // namespace
