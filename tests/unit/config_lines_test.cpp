// The ConfigurationFile's line rule (SplitConfigLines), as author mode and zephpack both apply it:
// line ends, ^Z, trimming, and the limits of the lines and of the buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config_lines.h"

namespace {

// What one call of the splitter gave, copied out for comparing. The splitter numbers its lines
// from 1; here the first line of the file is lines[0].
struct Split {
    ConfigRead result;
    std::vector<std::string> lines;
};

// The caller passes whole as false when bytes is longer than capacity, since only the first
// capacity bytes reach the buffer.
Split SplitOf(const std::string& bytes, uint16_t capacity, bool whole = true) {
    // The 0x55 filler stands after the copied bytes, so a splitter that reads past length picks up
    // "U" characters and the line comparison fails.
    std::string buffer(capacity, '\x55');
    bytes.copy(buffer.data(), std::min<size_t>(bytes.size(), capacity));
    View lines[kMaxConfigLines + 1];
    uint16_t count = 0;
    uint16_t length = static_cast<uint16_t>(std::min<size_t>(bytes.size(), capacity));
    Split split{SplitConfigLines(buffer.data(), length, capacity, whole, lines, count), {}};
    // Entry 0 is skipped, which is why the array has kMaxConfigLines + 1 places. The text is
    // copied because buffer ends with this function.
    for (uint16_t i = 1; i <= count; ++i) split.lines.push_back(std::string(lines[i].p, lines[i].n));
    return split;
}

TEST(ConfigLines, LineEndsCtrlZAndTrimming) {
    // A literal such as "\x1A" "C" is split in two because a hex escape would take the C as one
    // more digit. The explicit length 7 keeps the NULs that a plain C string would stop at.
    static const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } kCases[] = {
        {"CR LF", "A\r\nB\r\n", {"A", "B"}},
        {"CR alone", "A\rB\r", {"A", "B"}},
        {"LF alone is part of the line", "A\nB\r\nC", {"A\nB", "C"}},
        {"an LF after CR LF begins the next line", "A\r\n\nB", {"A", "\nB"}},
        {"no line end at the end", "A\r\nB", {"A", "B"}},
        {"empty lines count", "A\r\n\r\n\r\nB", {"A", "", "", "B"}},
        {"^Z ends the file inside a line", std::string("A\r\nB\x1A" "C\r\nD"), {"A", "B"}},
        {"^Z at a line's start", std::string("A\r\n\x1A" "B"), {"A"}},
        {"blanks and NULs trimmed, tabs kept", std::string(" \0 A\t \0", 7) + "\r\n", {"A\t"}},
        {"nothing", "", {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Split split = SplitOf(c.bytes, 200);
        EXPECT_EQ(split.result, ConfigRead::Ok);
        EXPECT_EQ(split.lines, c.lines);
    }
}

TEST(ConfigLines, LimitsRefuseTheWholeFile) {
    std::string hundred, blanks(300, ' ');
    for (int i = 0; i < 100; ++i) hundred += "L\r";
    // The hundred lines take 200 bytes of a 400-byte buffer, so only the line count can refuse
    // them. The blanks case is 2 + 300 + 2 = 304 bytes, which fits 310 but not 200. "AB\rCD" fills
    // its 5 bytes with nothing to spare, while with its CR it fills 6 and passes.
    static const struct {
        const char* name;
        std::string bytes;
        uint16_t capacity;
        bool whole;
        ConfigRead result;
    } kCases[] = {
        {"100 lines", hundred, 400, true, ConfigRead::Ok},
        {"101 lines", hundred + "L", 400, true, ConfigRead::TooManyLines},
        {"101 lines, the last one empty", hundred + "\r", 400, true, ConfigRead::TooManyLines},
        // Blanks are held before they are trimmed: the file up to its ^Z must fit.
        {"a line of blanks that fits", "A\r" + blanks + "B\r", 310, true, ConfigRead::Ok},
        {"the file goes on past the buffer", "A\r" + blanks + "B\r", 200, false, ConfigRead::TooLarge},
        {"a ^Z before the buffer ends", std::string("A\r\x1A") + blanks, 100, false, ConfigRead::Ok},
        {"a last line with no room for its spare byte", "AB\rCD", 5, true, ConfigRead::TooLarge},
        {"the same with its CR", "AB\rCD\r", 6, true, ConfigRead::Ok},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitOf(c.bytes, c.capacity, c.whole).result, c.result);
    }
    EXPECT_EQ(std::string(ConfigReadMessage(ConfigRead::TooLarge).p, ConfigReadMessage(ConfigRead::TooLarge).n),
              "Configuration file too large for memory");
}

}  // namespace
