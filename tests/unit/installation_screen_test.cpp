// The installation screen on the simulated PC: golden screens, the date line, the title bar.
#include <string>

#include "dialogue/date_line.h"
#include "dialogue_fixture.h"
#include "dialogue/installation_screen.h"
#include "dialogue/source_destination.h"

namespace dialogue_test {
namespace {

// The installation screen as first shown in the destination field (80x25).
const char* const kGoldenText[25] = {
    "                                  ACME Tools",
    "",
    "                                                 Wed. Mar. 05, 1997",
    "    Installing  Widget Suite 2.0",
    "",
    "    Source Drive and Path",
    "    A:\\SETUP\\",
    "",
    "    Destination Drive and Path",
    "    A:\\WIDGET\\",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "    ENTER=Accept, UP=Edit Source",
};
// One letter per character cell, row for row beside kGoldenText: r marks the title bar and the
// labels, b the normal screen, i the path fields and a dot the plain attribute. Each label's r run
// ends with its text, 21 cells for "Source Drive and Path" and 26 for "Destination Drive and
// Path", while both fields are 65 cells wide, columns 5 to 69, however short the path in them. The
// hint row at the bottom stays outside the blue.
const char* const kGoldenColour[25] = {
    "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbrrrrrrrrrrrrrrrrrrrrrbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiibbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbrrrrrrrrrrrrrrrrrrrrrrrrrrbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiibbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "................................................................................",
};
// The same layout without colour: every r of kGoldenColour is an i here and every b a dot, so
// title bar, labels and fields share one attribute.
const char* const kGoldenMonochrome[25] = {
    "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "....iiiiiiiiiiiiiiiiiiiii.......................................................",
    "....iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii...........",
    "................................................................................",
    "....iiiiiiiiiiiiiiiiiiiiiiiiii..................................................",
    "....iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii...........",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
    "................................................................................",
};

// The golden rows are written without their trailing blanks, but the simulated screen returns
// whole rows. Filling up to the width makes each comparison also prove that nothing is left to the
// right of the text. The text must not be longer than the width, since the subtraction is
// unsigned.
std::string Padded(const std::string& text, size_t width = 80) {
    return text + std::string(width - text.size(), ' ');
}

class InstallationScreenTest : public DialogueTest {
protected:
    // Compares the whole screen with the golden text and the given attribute table, so the colour
    // and monochrome tests differ only in the table they pass. It expects a run that stopped while
    // waiting in the destination field.
    void ExpectScreen(const char* const* attributes) {
        for (uint16_t row = 1; row <= 25; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            // Screen rows count from 1 and the golden arrays from 0, hence the row - 1 in both
            // comparisons.
            EXPECT_EQ(sim.Row(row), Padded(kGoldenText[row - 1]));
            EXPECT_EQ(AttributeLetters(sim.Attributes(row)), attributes[row - 1]);
        }
        EXPECT_TRUE(sim.CursorVisible());
        // Row 10, column 5 is the first cell of the destination field, on the drive letter of the
        // offered path.
        EXPECT_EQ(sim.cursorRow, 10);
        EXPECT_EQ(sim.cursorColumn, 5);
        EXPECT_EQ(sim.writesOutsideScreen, 0u);
    }
};

TEST_F(InstallationScreenTest, ColourScreenMatchesTheGoldenScreen) {
    // The one Enter accepts the notice; with no key left the run then waits in the destination
    // field, which is reported as kHung. It is asserted because the screen is only worth comparing
    // if the run stopped there.
    ASSERT_EQ(Run("\r"), kHung);
    ExpectScreen(kGoldenColour);
    // The banner keeps the author text's leading blank, which also counts when the title is
    // centred: 11 characters start at column (80 - 11) / 2 = 34, so the A of ACME stands in column
    // 35.
    EXPECT_EQ(std::string(run.bannerText.p, run.bannerText.n), " ACME Tools");
    EXPECT_EQ(sim.bells, 0u);
}

TEST_F(InstallationScreenTest, MonochromeScreenUsesTheMonochromeAttributes) {
    sim.adapterCode = 2;  // Hercules
    // Mode 7 is the BIOS's monochrome 80x25 text mode, so the row and column checks of
    // ExpectScreen hold here too.
    sim.videoMode = 7;
    ASSERT_EQ(Run("\r"), kHung);
    ExpectScreen(kGoldenMonochrome);
    // 0x70 is reverse video, where the colour screen has 0x4F.
    EXPECT_EQ(run.titleAttribute, 0x70);
}

TEST_F(InstallationScreenTest, DateLineNamesTheWeekdayAndMonth) {
    struct Case {
        uint16_t year;
        uint8_t month, day, weekday;
        const char* line;  // from column 50
    };
    // Weekdays count from 0 for Sunday, as DOS reports them. The rows mix names of different
    // lengths, months with and without a full stop, and days below 10 that need their leading
    // zero; 1980 and 2099 are the first and last years of the DOS date range. Wed. and Mar. are
    // covered by the golden screen.
    static constexpr Case kCases[] = {
        {1996, 9, 1, 0, "Sun. Sept. 01, 1996"},
        {1997, 5, 1, 4, "Thur. May 01, 1997"},
        {1999, 9, 30, 4, "Thur. Sept. 30, 1999"},  // the longest line, to column 69
        {1997, 6, 10, 2, "Tues. June 10, 1997"},
        {1997, 7, 4, 5, "Fri. July 04, 1997"},
        {2000, 1, 1, 6, "Sat. Jan. 01, 2000"},
        {2099, 12, 28, 1, "Mon. Dec. 28, 2099"},
        {1980, 2, 29, 5, "Fri. Feb. 29, 1980"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        Fresh();
        // The date is set after Fresh and before Run, so the run reads this case's date on a newly
        // set up machine.
        sim.year = c.year;
        sim.month = c.month;
        sim.day = c.day;
        sim.weekday = c.weekday;
        ASSERT_EQ(Run("\r"), kHung);
        EXPECT_EQ(sim.Row(3), Padded(std::string(49, ' ') + c.line));
    }
}

TEST_F(InstallationScreenTest, TitleBarCentresTheAuthorTextByIntegerDivision) {
    struct Case {
        uint16_t length;
        uint16_t column;
    };
    // The column is (80 - length) / 2 with the remainder dropped, counted from 1: length 21 gives
    // 59 / 2 = 29, so 28 blanks stand before the text, and length 1 gives 79 / 2 = 39.
    static constexpr Case kCases[] = {{60, 10}, {1, 39}, {20, 30}, {21, 29}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.length);
        Fresh();
        // The text has no blank in it, so its first Z shows the exact column where drawing began.
        std::string author(c.length, 'Z');
        Package(author + "\r Widget\r@DEST@\\WIDGET\\\r");
        ASSERT_EQ(Run("\r"), kHung);
        EXPECT_EQ(sim.Row(1), Padded(std::string(c.column - 1, ' ') + author));
        // The title attribute covers all 80 columns, not just the cells under the text.
        EXPECT_EQ(AttributeLetters(sim.Attributes(1)), std::string(80, 'r'));
    }
}

// The fixed "    Installing " takes 15 columns, so a title of 60 characters fills columns 16 to 75
// and must appear uncut.
TEST_F(InstallationScreenTest, LongTitleEndsAtColumn75) {
    std::string title(60, 'T');
    Package(" ACME\r" + title + "\r@DEST@\\WIDGET\\\r");
    ASSERT_EQ(Run("\r"), kHung);
    EXPECT_EQ(sim.Row(4), Padded("    Installing " + title));
}

TEST_F(InstallationScreenTest, NarrowOrShortScreensAreClippedNeverOverrun) {
    struct Case {
        uint8_t mode;
        uint16_t columns, rows;
    };
    // The 40-column modes cut rows at the right edge and the 12 and 8 row screens cut the layout
    // at the bottom; with 8 rows even the destination field's usual row 10 is off the screen.
    static constexpr Case kCases[] = {{1, 40, 25}, {3, 80, 12}, {1, 40, 8}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        Fresh();
        sim.videoMode = c.mode;
        sim.columns = c.columns;
        sim.rows = c.rows;
        std::string author(60, 'Z');
        // A first letter unlike the rest shows which end of the author text was cut: the S must
        // survive.
        author[0] = 'S';
        // The bypass flag skips the notice, so the first key already goes to the destination
        // field.
        Package(author + "\r Widget\r@DEST@\\WIDGET\\\r", true);
        // The destination field, a refused drive, the retry prompt, back in the field.
        ASSERT_EQ(Run("Q\r\r"), kHung);
        EXPECT_EQ(sim.writesOutsideScreen, 0u);
        // Too wide to centre: the author text starts at column 1 and is cut at the edge.
        size_t start = c.columns > 61 ? (c.columns - 60) / 2 - 1 : 0;
        // The 80 extra blanks let substr cut a full row in either width: 80 columns give 9 blanks,
        // the 60 letters and 11 blanks, while 40 columns give the S and 39 Zs.
        EXPECT_EQ(sim.Row(1), (std::string(start, ' ') + author + std::string(80, ' ')).substr(0, c.columns));
    }
}

TEST_F(InstallationScreenTest, EveryEntryRedrawsTheDefaultSource) {
    ASSERT_EQ(Run("\r"), kHung);  // start-up has filled the run state
    // A foreign path and a zero attribute are planted in the run state, so the checks below pass
    // only if the step sets both again and does not rely on what the first run left.
    EXPECT_TRUE(Assign(run.pathField.e(), Lit("C:\\ELSEWHERE\\")));
    run.titleAttribute = 0;
    std::string block = kBlock;
    Package(block.replace(0, 11, " Other Tool"));  // same length: the record is not read again
    // The step is called directly, without a new start-up, and its result names the step to
    // follow.
    EXPECT_EQ(ShowInstallationScreen(), Step::CheckSource);
    EXPECT_EQ(Text65(run.pathField), Field("A:\\SETUP\\"));
    EXPECT_EQ(run.titleAttribute, 0x4F);
    EXPECT_EQ(sim.Row(1), Padded(std::string(33, ' ') + " Other Tool"));  // the package re-read
    EXPECT_EQ(sim.Row(9), Padded(""));  // the destination is not drawn by this step
}

}  // namespace
}  // namespace dialogue_test
