// The simulated PC's screen, cursor, keyboard and BIOS answers, where a wrong model would
// mislead every test of the dialogue.
#include <string>

#include "platform/console.h"
#include "sim_fixture.h"

namespace {

using SimConsoleTest = SimTest;

// Calls the console functions and raw interrupts, then checks what they leave in sim: cells,
// attributes, cursor, output text, events and counters. Rows and columns count from 1, while
// sim.video counts bytes from 0, with a character and its attribute for each cell and 160 bytes
// for each row. Some tests first set fields such as columns, adapterCode or idleLimit to choose
// the behaviour they check.
std::string Repeat(char c, size_t n) { return std::string(n, c); }

TEST_F(SimConsoleTest, ClearWindowBlanksExactlyTheRectangleAndKeepsTheCursor) {
    WriteText(Lit("x"), 1, 1, 7);  // a mark outside the window survives
    sim.cursorRow = 4;
    sim.cursorColumn = 9;
    ClearWindow(2, 3, 4, 6, 0x1E);
    EXPECT_EQ(sim.Row(1).substr(0, 1), "x");
    for (uint16_t row = 2; row <= 4; ++row) {
        // Columns 3 to 6 take the new attribute and the two on either side keep 7, so an edge that
        // is off by one shows.
        EXPECT_EQ(sim.Attributes(row).substr(0, 8), std::string("\x07\x07\x1E\x1E\x1E\x1E\x07\x07", 8));
    }
    EXPECT_EQ(sim.Attributes(5), Repeat('\x07', 80));
    EXPECT_EQ(sim.cursorRow, 4);
    EXPECT_EQ(sim.cursorColumn, 9);

    ClearWindow(1, 1, 25, 80, 0x17);
    for (uint16_t row = 1; row <= 25; ++row) {
        EXPECT_EQ(sim.Row(row), Repeat(' ', 80));
        EXPECT_EQ(sim.Attributes(row), Repeat('\x17', 80));
    }
}

TEST_F(SimConsoleTest, ClearWindowScrollsWhenAskedForLines) {
    WriteText(Lit("AAA"), 1, 1, 7);
    WriteText(Lit("BBB"), 2, 1, 7);
    WriteText(Lit("CCC"), 3, 1, 7);
    ClearWindow(1, 1, 3, 2, 0x70, 6, 1);  // up one line, columns 1-2 only
    // Columns 1 and 2 take the text of the row below while column 3 stays, so AAA over BBB becomes
    // BBA.
    EXPECT_EQ(sim.Row(1).substr(0, 3), "BBA");
    EXPECT_EQ(sim.Row(2).substr(0, 3), "CCB");
    EXPECT_EQ(sim.Row(3).substr(0, 3), "  C");
    EXPECT_EQ(sim.Attributes(3).substr(0, 3), "\x70\x70\x07");
}

TEST_F(SimConsoleTest, WriteTextCellMathWrapsAndCountsCellsOffTheScreen) {
    // The temporary string behind the View lives until this full expression ends, which is long
    // enough for the call.
    WriteText(View{Repeat('F', 65).data(), 65}, 7, 5, 0x70);
    EXPECT_EQ(sim.Row(7), Repeat(' ', 4) + Repeat('F', 65) + Repeat(' ', 11));
    EXPECT_EQ(sim.Attributes(7), Repeat('\x07', 4) + Repeat('\x70', 65) + Repeat('\x07', 11));
    // Columns 79 and 80 take x and y; z runs on into column 1 of the next row, still on the screen
    // and so not counted.
    WriteText(Lit("xyz"), 10, 79, 0x4F);
    EXPECT_EQ(sim.Row(10).substr(78), "xy");
    EXPECT_EQ(sim.Row(11).substr(0, 1), "z");
    EXPECT_EQ(sim.writesOutsideScreen, 0u);
    // Row 11 starts at byte 10 * 160 = 1600, so byte 1601 is the attribute of its first cell.
    EXPECT_EQ(sim.video[(11 - 1) * 160 + 1], 0x4F);

    // On a 40-column screen the stride stays 160: columns 41 to 80 are off the screen.
    sim.columns = 40;
    // The a fills column 40, the last one visible; the b goes to byte 80, column 41, where it is
    // stored and also counted.
    WriteText(Lit("ab"), 1, 40, 7);
    EXPECT_EQ(sim.writesOutsideScreen, 1u);
    EXPECT_EQ(sim.video[40 * 2], 'b');
    WriteText(Lit("q"), 26, 1, 7);  // below the last row
    EXPECT_EQ(sim.writesOutsideScreen, 2u);
    EXPECT_EQ(sim.video[25 * 160], 'q');
    std::string before(sim.video.begin(), sim.video.end());
    WriteText(Lit(""), 3, 3, 0x70);
    EXPECT_EQ(std::string(sim.video.begin(), sim.video.end()), before);
}

TEST_F(SimConsoleTest, CursorOperationsGoThroughTheBiosModel) {
    MoveCursor(12, 34);
    EXPECT_EQ(sim.cursorRow, 12);
    EXPECT_EQ(sim.cursorColumn, 34);
    CursorOff();
    EXPECT_FALSE(sim.CursorVisible());
    // Bit 0x20 in the high byte hides the cursor, turning the shape 0x0607 into 0x2607; the scan
    // lines themselves are kept.
    EXPECT_EQ(sim.cursorShape, 0x2607);
    CursorState saved = SaveCursor();
    // The BIOS position counts from 0 with the row in the high byte: row 12, column 34 is saved as
    // 11 and 33.
    EXPECT_EQ(saved.position, (11 << 8) | 33);
    CursorOn();
    EXPECT_TRUE(sim.CursorVisible());
    EXPECT_EQ(sim.cursorShape, 0x0607);
    MoveCursor(1, 1);
    RestoreCursor(saved);
    EXPECT_EQ(sim.cursorRow, 12);
    EXPECT_EQ(sim.cursorColumn, 34);
    // The shape is restored with the position, so the cursor is hidden again although CursorOn ran
    // in between.
    EXPECT_FALSE(sim.CursorVisible());
}

TEST_F(SimConsoleTest, VideoResetBlanksHomesAndCounts) {
    WriteText(Lit("left over"), 5, 5, 0x1F);
    MoveCursor(9, 9);
    RegisterRecord r{};
    r.ax = 0x0F00;
    SimInterrupt(0x10, r);
    EXPECT_EQ(r.ax, 0x5003);  // 80 columns, mode 3
    // Clearing AH keeps mode 3 in AL and makes this the set-mode call, so the mode just read is
    // set again.
    r.ax &= 0x00FF;
    SimInterrupt(0x10, r);
    EXPECT_EQ(sim.videoResets, 1u);
    EXPECT_EQ(sim.Row(5), Repeat(' ', 80));
    EXPECT_EQ(sim.Attributes(5), Repeat('\x07', 80));
    EXPECT_EQ(sim.cursorRow, 1);
    EXPECT_EQ(sim.cursorColumn, 1);
}

TEST_F(SimConsoleTest, PrintGoesToStandardOutputAndTheScreenAndScrollsAtTheBottom) {
    // On the last row the line end must scroll, which moves the printed line up to row 24 and
    // pushes row 1 off.
    MoveCursor(25, 1);
    WriteText(Lit("top"), 1, 1, 7);
    PrintLine(Lit("last\tline"));
    EXPECT_EQ(sim.stdoutText, "last\tline\r\n");
    // The tab moves on to column 9, four blanks after the four letters, while standard output
    // keeps the tab byte itself.
    EXPECT_EQ(sim.Row(24).substr(0, 12), "last    line");
    EXPECT_EQ(sim.Row(1).substr(0, 3), "   ");  // scrolled away
    EXPECT_EQ(sim.cursorRow, 25);
    EXPECT_EQ(sim.cursorColumn, 1);
    PrintText(Lit("\x07"));
    Beep();
    EXPECT_EQ(sim.bells, 2u);
    EXPECT_EQ(sim.events, (std::vector<std::string>{"bell", "bell"}));
}

TEST_F(SimConsoleTest, PollKeyGivesQueuedKeysAndHangsAfterTheIdleLimit) {
    sim.PushKeys("\r");
    sim.PushExtended(0x50);
    KeyText enter = PollKey();
    ASSERT_EQ(enter.n, 1);
    EXPECT_EQ(enter.p[0], '\r');
    // An extended key comes as two bytes, a zero and then its code; 0x50 is also the letter P.
    KeyText down = PollKey();
    ASSERT_EQ(down.n, 2);
    EXPECT_EQ(down.p[0], '\0');
    EXPECT_EQ(down.p[1], 'P');
    EXPECT_EQ(sim.events, (std::vector<std::string>{"key:0D", "key:0050"}));

    sim.idleLimit = 3;
    // Three empty polls use up the limit of 3, and the fourth throws instead of returning nothing
    // again.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PollKey().n, 0);
    EXPECT_THROW(PollKey(), SimHang);
}

TEST_F(SimConsoleTest, PauseTicksCountsTheAbsoluteValue) {
    PauseTicks(0);
    EXPECT_EQ(sim.ticks, 0u);
    PauseTicks(-5);
    PauseTicks(36);
    EXPECT_EQ(sim.ticks, 41u);
}

TEST_F(SimConsoleTest, ReplaceCharWorksInPlace) {
    Text<65> field;
    EXPECT_TRUE(Fill(field.e(), ' ', 65));
    ReplaceChar(field.e(), 0x20, 0xB1);
    EXPECT_EQ(std::string(field.p, field.n), Repeat('\xB1', 65));
    ReplaceChar(field.e(), 0xB1, 0x20);
    EXPECT_EQ(std::string(field.p, field.n), Repeat(' ', 65));
}

// The BIOS answers that the adapter code implies lead back to the same code, and the
// screen size follows the EGA rule.
TEST_F(SimConsoleTest, AdapterCodeShapesTheBiosAnswers) {
    struct Case {
        uint8_t code;
        bool ega;        // INT 10h AH=12h BL=10h answers
        uint8_t vgaDcc;  // INT 10h AX=1A00h display code, 0 absent
        uint16_t rows;   // VideoConfiguration with sim.rows = 43, mode 3
    };
    static constexpr Case kCases[] = {
        {1, false, 0, 25},    {2, false, 0, 25},    {3, false, 0, 25},    {4, true, 0, 43},
        {5, true, 0, 43},     {6, true, 0x07, 43},  {7, true, 0x08, 43},  {8, false, 0x0B, 25},
        {9, false, 0x0C, 25}, {10, true, 0, 43},    {11, true, 0x07, 43},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        // DisplayAdapterType holds on to its first answer, so each case needs a reset before its
        // own code can be seen.
        SimReset();
        sim.adapterCode = c.code;
        sim.rows = 43;
        RegisterRecord ega{};
        ega.ax = 0x1200;
        ega.bx = 0x0010;
        SimInterrupt(0x10, ega);
        // An adapter with no EGA answer leaves BL at the 0x10 passed in, so a changed BL is the
        // sign of an answer.
        EXPECT_EQ((ega.bx & 0xFF) != 0x10, c.ega);
        RegisterRecord vga{};
        vga.ax = 0x1A00;
        SimInterrupt(0x10, vga);
        // 0x1A in AL says the call is supported, and only then does BL hold a display code worth
        // checking.
        EXPECT_EQ(vga.ax & 0xFF, c.vgaDcc ? 0x1A : 0);
        if (c.vgaDcc) {
            EXPECT_EQ(vga.bx & 0xFF, c.vgaDcc);
        }
        EXPECT_EQ(VideoConfiguration().rows, c.rows);
        EXPECT_EQ(VideoConfiguration().columns, 80);
        EXPECT_EQ(DisplayAdapterType(), c.code);
        // Picks a code that differs from the case's own, 2 for case 1 and 1 for the rest, so that
        // a second lookup would show.
        sim.adapterCode = c.code == 1 ? 2 : 1;
        EXPECT_EQ(DisplayAdapterType(), c.code);  // fixed at the first call
    }
}

TEST_F(SimConsoleTest, DosInterruptsAnswerDateAndRemovableDrives) {
    sim.year = 1999;
    sim.month = 7;
    sim.day = 4;
    sim.weekday = 0;
    RegisterRecord date{};
    date.ax = 0x2A00;
    SimInterrupt(0x21, date);
    EXPECT_EQ(date.ax & 0xFF, 0);
    EXPECT_EQ(date.cx, 1999);
    // The month is in DH and the day in DL, so July 4 reads 0x0704.
    EXPECT_EQ(date.dx, 0x0704);

    struct Case {
        uint16_t drive;
        uint16_t ax;
        bool carry;
    };
    // Drive 0 is the current drive and 1 is A:, both removable (0); 3 is C:, fixed (1); 4 does not
    // exist and fails with code 15.
    static constexpr Case kCases[] = {{0, 0, false}, {1, 0, false}, {3, 1, false}, {4, 0x0F, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.drive);
        RegisterRecord r{};
        r.ax = 0x4408;
        r.bx = c.drive;
        r.flags = c.carry ? 0 : 1;  // the call must set or clear it
        SimInterrupt(0x21, r);
        EXPECT_EQ(r.ax, c.ax);
        EXPECT_EQ((r.flags & 1) != 0, c.carry);
    }

    // Calls the model does not answer must leave the record as it was; the last value, 7, is the
    // flags.
    RegisterRecord other{0x4C00, 1, 2, 3, 4, 5, 6, 7};
    SimInterrupt(0x21, other);
    SimInterrupt(0x16, other);
    EXPECT_EQ(other.ax, 0x4C00);
    EXPECT_EQ(other.flags, 7);
}

}  // namespace
