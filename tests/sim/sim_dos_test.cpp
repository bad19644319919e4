// Process facts on the simulated PC: version, date, command tail and the own-path buffer.
#include <string>

#include "platform/dos_services.h"
#include "sim_fixture.h"

namespace {

using SimDosTest = SimTest;

// Sets the date, command tail, DOS version and program path on the simulated PC, then checks the
// text and lengths that the services return. A program path that fits comes back with its length,
// two NULs and blanks to the end of the buffer. A refused one returns 0 and leaves a single NUL
// followed by blanks.
TEST_F(SimDosTest, DateTextIsMonthDayYear) {
    struct Case {
        uint16_t year;
        uint8_t month, day;
        const char* text;
    };
    static constexpr Case kCases[] = {
        {1999, 7, 4, "07-04-1999"}, {2000, 1, 1, "01-01-2000"}, {1980, 12, 31, "12-31-1980"},
        {2099, 10, 9, "10-09-2099"},
    };
    for (const Case& c : kCases) {
        sim.year = c.year;
        sim.month = c.month;
        sim.day = c.day;
        Text<10> date;
        DateText(date);
        EXPECT_EQ(std::string(date.p, date.n), c.text);
    }
}

TEST_F(SimDosTest, CommandTailSkipsLeadingBlanksAndTabsOnly) {
    sim.commandTail = " \t /C  X.CFG  ";
    Text<127> tail;
    CommandTail(tail);
    // Only the blanks before the first character go; the inner pair and the trailing pair are
    // kept.
    EXPECT_EQ(std::string(tail.p, tail.n), "/C  X.CFG  ");
    sim.dosVersion = 330;
    EXPECT_EQ(DosVersion(), 330);
}

TEST_F(SimDosTest, OwnProgramPathFillsTheBufferExactly) {
    sim.programPath = "A:\\INSTALL.EXE";
    char buffer[80];
    ASSERT_EQ(GetOwnProgramPath(buffer, sizeof buffer), 14);
    EXPECT_EQ(std::string(buffer, 80), "A:\\INSTALL.EXE" + std::string(2, '\0') + std::string(64, ' '));

    // The path and its two NULs must fit.
    sim.programPath = std::string("C:\\") + std::string(75, 'D');  // 78 characters
    EXPECT_EQ(GetOwnProgramPath(buffer, sizeof buffer), 78);
    EXPECT_EQ(std::string(buffer + 78, 2), std::string(2, '\0'));
    sim.programPath += "E";
    EXPECT_EQ(GetOwnProgramPath(buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer, 80), '\0' + std::string(79, ' '));

    sim.programPath = "A:\\INSTALL.EXE";
    // DOS supplies a program's own path only from version 3 on, so 2.10 gives the refused result.
    sim.dosVersion = 210;
    EXPECT_EQ(GetOwnProgramPath(buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer, 80), '\0' + std::string(79, ' '));
    EXPECT_EQ(GetOwnProgramPath(buffer, 0), 0);
}

}  // namespace
