// The command loop on the simulated PC: expansion in place, the IF HD / IF FLP blocks, CHGDRV, the counter.
#include <algorithm>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "dialogue/source_destination.h"
#include "dialogue/path_field_editor.h"
#include "expansion_cases.h"

namespace {

using Strings = std::vector<std::string>;

// A null expanded text marks a line that must be refused, and an empty one a line that gives no
// command. VER and VOL around the case show whether the run went past it.
TEST_F(CommandsTest, EveryExpansionRowReachesTheInterpreterOrEndsTheRun) {
    for (const ExpansionCase& c : kExpansionCases) {
        SCOPED_TRACE(c.line);
        Fresh();
        SetPath(run.sourcePath, kCaseSource);
        SetPath(run.destinationPath, std::string(1, kCaseDrive) + ":\\ACME\\");
        sim.AddDrive(kCaseDrive, root / "C");
        Package({"VER", c.line, "VOL"});
        int code = Run();
        if (!c.expanded) {
            EXPECT_EQ(code, 2);
            // Every line is checked before the first runs: not even the line before it runs.
            EXPECT_EQ(Calls(), (Strings{Cmd("ECHO Invalid Installation Command")}));
            continue;
        }
        EXPECT_EQ(code, 0);
        Strings expected{Cmd("VER")};
        // With an empty expansion the interpreter gets VER and VOL with nothing between them.
        if (*c.expanded) expected.push_back(Cmd(c.expanded));
        expected.push_back(Cmd("VOL"));
        expected.push_back(Cmd("ECHO Installation Complete"));
        EXPECT_EQ(Calls(), expected);
    }
}

// The walkthrough of a package with a hard-disk and a floppy block.
TEST_F(CommandsTest, HardDiskAndFloppyBlocksRunByTheDestination) {
    // The numbers are positions in the package, and the IF lines use them up too: IF HD is 3 and
    // IF FLP is 5, so the hard-disk copy prints 4 and the floppy copy 6. The destination is
    // C:\ACME in both rows; the removable flag alone picks the block.
    static constexpr struct {
        bool removable;
        const char* ran[3];
        const char* counter;
    } kCases[] = {
        {false, {"COPY A:\\*.EXE C:\\ACME", "COPY A:\\*.DAT C:\\ACME", "COPY A:\\HARD\\*.* C:\\ACME"}, "   1   2   4"},
        {true, {"COPY A:\\*.EXE C:\\ACME", "COPY A:\\*.DAT C:\\ACME", "COPY A:\\FLOPPY\\*.* C:\\ACME"}, "   1   2   6"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.removable ? "removable" : "fixed");
        Fresh();
        run.destinationRemovable = c.removable;
        Package({"COPY @SRC@*.EXE @DEST@", "COPY @SRC@*.DAT @DEST@", "IF HD", "COPY @SRC@HARD\\*.* @DEST@",
                 "IF FLP", "COPY @SRC@FLOPPY\\*.* @DEST@"});
        Strings counterBefore;  // what the counter had printed when each command started
        // The hook is expected for install commands only: three entries are compared below,
        // although the closing message also goes through the shell.
        sim.onShell = [&](const std::string&) { counterBefore.push_back(sim.stdoutText); };
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(Commands(), (Strings{Cmd(c.ran[0]), Cmd(c.ran[1]), Cmd(c.ran[2])}));
        std::string counter = c.counter;
        // A number is printed after its command returns, so the first command sees no output and
        // the third sees "   1   2". The last number shows only in the full output checked next.
        EXPECT_EQ(counterBefore, (Strings{"", counter.substr(0, 4), counter.substr(0, 8)}));
        EXPECT_EQ(sim.stdoutText, counter + "Installation Complete\r\nACME Tools\r\n");
        EXPECT_EQ(sim.bells, 1u);
    }
}

// The ran lines are plain command texts; the test adds the CR and EXIT through Cmd before
// comparing.
struct LoopCase {
    const char* name;
    bool removable;
    std::vector<std::string> commands;
    std::vector<std::string> ran;
    const char* counter;  // everything the counter printed
};

TEST_F(CommandsTest, ConditionLinesAreExactAndSkippedBlocksAreNotLookedAt) {
    // In the row with a second condition, IF HD (1) fails on a removable disk, A (2) is skipped,
    // and the next IF HD (3) only ends the skip without being tested, so B (4) runs and prints 4.
    // Blank lines print nothing but keep their position: VER in second place prints 2 and VOL in
    // fourth prints 4.
    const LoopCase kCases[] = {
        {"trailing blanks make a condition", false, {"IF HD   ", "VER"}, {"VER"}, "   2"},
        {"trailing blanks, removable", true, {"IF HD   ", "VER"}, {}, ""},
        {"two blanks go to DOS", false, {"IF  HD", "VER"}, {"IF  HD", "VER"}, "   1   2"},
        {"more text goes to DOS", true, {"IF HD X", "VER"}, {"IF HD X", "VER"}, "   1   2"},
        {"lower case goes to DOS", true, {"if hd", "VER"}, {"if hd", "VER"}, "   1   2"},
        {"a second condition only ends the skip", true, {"IF HD", "A", "IF HD", "B"}, {"B"}, "   4"},
        {"any IF line ends the skip unrun", true, {"IF HD", "A", "IF EXIST X DEL X", "B"}, {"B"}, "   4"},
        {"a skipped line is trimmed first", true, {"IF HD", "A", "  IF FLP  ", "B"}, {"B"}, "   4"},
        {"a running block ends at the next condition", false,
         {"IF HD", "A", "IF FLP", "B", "IF HD", "C"}, {"A", "C"}, "   2   6"},
        {"a failing condition as the last line", false, {"VER", "IF FLP"}, {"VER"}, "   1"},
        {"a holding condition as the last line", false, {"VER", "IF HD"}, {"VER"}, "   1"},
        {"CHGDRV in a skipped block", true, {"IF HD", "CHGDRV", "IF FLP", "VER"}, {"VER"}, "   4"},
        {"malformed macro in a skipped block", true, {"IF HD", "COPY @BAD", "IF FLP", "VER"}, {"VER"}, "   4"},
        {"blank lines do not count", false, {"   ", "VER", "  \\  ", "VOL"}, {"VER", "VOL"}, "   2   4"},
        {"no command lines", false, {}, {}, ""},
    };
    for (const LoopCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        run.destinationRemovable = c.removable;
        Package(c.commands);
        EXPECT_EQ(Run(), 0);
        Strings expected;
        for (const std::string& line : c.ran) expected.push_back(Cmd(line));
        EXPECT_EQ(Commands(), expected);
        EXPECT_EQ(Echoes(), Strings{"Installation Complete"});  // and no disk-change prompt
        // The closing text follows the last number directly, with no line break, so any extra
        // number would break the match.
        EXPECT_EQ(sim.stdoutText, std::string(c.counter) + "Installation Complete\r\nACME Tools\r\n");
    }
}

TEST_F(CommandsTest, StartClearsToGreyAndPutsTheCursorOnRowThree) {
    run.normalAttribute = 23;  // a colour scheme does not colour the command screen
    // Dirties all of the video memory, so the blanks and grey attributes checked below have to be
    // written by the run itself.
    sim.video.assign(sim.video.size(), 0x4F);
    Package({"VER"});
    std::vector<std::string> screen, attributes;
    uint16_t row = 0, column = 0;
    // The screen is captured as the command starts, because the counter and the closing message
    // change it afterwards.
    sim.onShell = [&](const std::string&) {
        screen = sim.Screen();
        for (uint16_t r = 1; r <= 25; ++r) attributes.push_back(sim.Attributes(r));
        row = sim.cursorRow, column = sim.cursorColumn;
    };
    EXPECT_EQ(Run(), 0);
    // Stops here if the hook never ran, since the loop below indexes both vectors.
    ASSERT_EQ(screen.size(), 25u);
    for (uint16_t r = 0; r < 25; ++r) {
        EXPECT_EQ(screen[r], std::string(80, ' ')) << r + 1;
        EXPECT_EQ(attributes[r], std::string(80, '\x07')) << r + 1;
    }
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(run.destinationDriveLetter, 'C');
    EXPECT_EQ(run.destinationDriveNumber, 3);
}

TEST_F(CommandsTest, CounterIsRightAlignedInFourColumnsAndTheCursorComesBack) {
    Strings commands(11, "VER");
    Package(commands);
    std::string topLeft;
    int calls = 0;
    sim.onShell = [&](const std::string&) {
        // Checked before the hook moves the cursor again. Command 10 left it at row 10 + 2 = 12,
        // column 7; printing the count at the top left must not leave it there.
        if (++calls == 11) {
            topLeft = sim.Row(1).substr(0, 4);
            EXPECT_EQ(sim.cursorRow, 12);  // where command 10 left it
            EXPECT_EQ(sim.cursorColumn, 7);
        }
        sim.cursorRow = static_cast<uint16_t>(calls + 2);  // the command's own output moves it
        sim.cursorColumn = 7;
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(topLeft, "  10");
    // Eleven numbers of four columns make 44 characters. The output keeps them all, while on the
    // screen each overwrites the one before.
    EXPECT_EQ(sim.stdoutText.substr(0, 44), "   1   2   3   4   5   6   7   8   9  10  11");
}

TEST_F(CommandsTest, ChangeDiskPromptNamesTheDriveAndWaitsForAnyKey) {
    static constexpr struct {
        const char* name;
        bool extended;
    } kCases[] = {{"ordinary key", false}, {"extended key", true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        SetPath(run.destinationPath, "c:\\ACME\\");  // the prompt names the upper-case letter
        Package({"VER", "CHGDRV", "VOL"});
        if (c.extended)
            sim.PushExtended(0x48);
        else
            sim.PushKeys("x");
        // One key is queued, so the count must be 1 when VER starts and 0 when VOL starts. An
        // extended key also counts as one entry and is taken whole.
        std::vector<size_t> keysAtShell;
        sim.onShell = [&](const std::string&) { keysAtShell.push_back(sim.keys.size()); };
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(Commands(), (Strings{Cmd("VER"), Cmd("VOL")}));
        EXPECT_EQ(Echoes(), (Strings{"Change disk in drive C, Press Enter when ready", "Installation Complete"}));
        EXPECT_EQ(keysAtShell, (std::vector<size_t>{1, 0}));  // the key was taken between the two
        // CHGDRV is the second line but prints no number of its own, so the count goes from 1 to
        // 3.
        EXPECT_EQ(sim.stdoutText,
                  "   1Change disk in drive C, Press Enter when ready\r\n   3Installation Complete\r\nACME Tools\r\n");
    }
}

TEST_F(CommandsTest, ChangeDiskPromptWithoutAKeyKeepsWaiting) {
    Package({"CHGDRV", "VER"});
    // Run catches only SimExit, so the simulator's SimHang passes through to the test. VER stands
    // after the prompt and must not have been reached.
    EXPECT_THROW(Run(), SimHang);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(CommandsTest, CommandWhoseTailWouldNotFitEndsTheRunBeforeItRuns) {
    // " /C " + command + CR + "EXIT" in a tail of 126: the expanded command holds 117 at most.
    std::string fits = "XCOPY " + std::string(117 - 6 - 8, 'F') + " @DEST@";
    // The 8 stands for " C:\ACME", the blank and the expanded destination without its last
    // backslash. With "XCOPY " as 6, the filler is 103 characters in the line that fits and 104
    // here, giving 117 and 118 after expansion.
    std::string tooLong = "XCOPY " + std::string(118 - 6 - 8, 'L') + " @DEST@";
    Package({fits, "VER"});
    EXPECT_EQ(Run(), 0);
    Strings ran = Commands();
    ASSERT_EQ(ran.size(), 2u);
    // The 5 is the CR and EXIT that follow the command. With " /C " in front the tail is 4 + 117 +
    // 5 = 126, the value its first byte must hold.
    EXPECT_EQ(ran[0].size(), 117u + 5);
    EXPECT_EQ(static_cast<uint8_t>(sim.shell[0].tail[0]), 126);
    EXPECT_EQ(sim.stdoutText.substr(0, 4), "   1");
    // One line too long ends the run before the first command, the one that fits, has run.
    Fresh();
    Package({fits, tooLong, "VER"});
    EXPECT_EQ(Run(), 2);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Echoes(), Strings{"Invalid Installation Command"});
}

TEST_F(CommandsTest, StoredLineLongerThanTheCommandTextIsRefused) {
    // The long line has no macro, so its length alone causes the refusal. VER ahead of it shows
    // that nothing runs first.
    Package({"VER", std::string(300, 'X')});
    EXPECT_EQ(Run(), 2);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Echoes(), Strings{"Invalid Installation Command"});
}

// The dialogue's code (kept in the header) goes back to DOS with the block moved down over it once
// the commands begin, and only then: Escape at the free-space prompt still leads back to the
// screen, which needs it. The simulated PC moves the block to another place and leaves junk at the
// old one, so the commands run from the moved block or show that they do not.
TEST_F(CommandsTest, TheDialoguesCodeGoesBackOnceTheCommandsBegin) {
    const std::string kGivenBack = "early code given back";
    SetRequiredSize(900);
    sim.drives['C'].freeBytes = 512;
    Package({"VER", "VOL"});
    sim.PushKeys("\x1b");
    Step next = Step::RunCommands;
    ASSERT_EQ(Run(&next), kReturned);
    EXPECT_EQ(next, Step::ShowInstallationScreen);
    EXPECT_EQ(std::count(sim.events.begin(), sim.events.end(), kGivenBack), 0);

    sim.drives['C'].freeBytes = 1000;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Commands(), (Strings{Cmd("VER"), Cmd("VOL")}));
    auto given = std::find(sim.events.begin(), sim.events.end(), kGivenBack);
    ASSERT_NE(given, sim.events.end());
    EXPECT_EQ(std::count(sim.events.begin(), sim.events.end(), kGivenBack), 1);
    EXPECT_EQ(std::find(sim.events.begin(), given, "shell:" + Cmd("VER")), given) << "a command ran before it";
    EXPECT_EQ(ArenaCapacity(), kStartedArena);
}

// Early code entered once it is given back stops the simulated PC, as its memory would run junk on
// DOS: a stale call on any path the commands or the end of the run take fails the test that takes it.
TEST_F(CommandsTest, EarlyCodeEnteredAfterTheGiveBackStopsTheProgram) {
    Package({"VER"});
    run.pathField = run.sourcePath;
    EXPECT_EQ(CheckSource(), Step::SetUpDestination);  // before the give-back: as usual
    EXPECT_EQ(Run(), 0);
    const char* kStopped = "entered after it was given back";
    EXPECT_DEATH(CheckSource(), kStopped);        // marked BEFORE_COMMANDS
    EXPECT_DEATH(EditPathField(5, 3), kStopped);  // kept in the header
}

}  // namespace
