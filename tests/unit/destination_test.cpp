// The free-space check and the destination directory on the simulated PC.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "commands_fixture.h"

namespace {

using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// The figures are the required size and the free bytes that the tests below set, 900 and 512.
constexpr const char* kRequires900Has512 = "Disk requires 900, but has 512,";
constexpr const char* kPromptRow = "Press Enter if corrected, or Escape to change destination";

// Fills text up to a whole screen row of 80 columns. The text must not be longer than 80: the
// unsigned subtraction would wrap and the string constructor would throw.
std::string Padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

TEST_F(CommandsTest, EnoughSpaceShowsNothingAndRunsTheCommands) {
    // The two large sizes guard against signed 32-bit arithmetic: 3000000000 is above 2147483647,
    // and 0xFFFFFFFF would read as -1, so both would look smaller than the 13000000 required. The
    // 900 against 900 row fixes the limit: equal is enough.
    static constexpr struct {
        const char* name;
        int32_t required;
        uint32_t free;
        bool ready;
    } kCases[] = {
        {"nothing required, query fails", 0, 512, false},
        {"free equals required", 900, 900, true},
        {"more than 2 GB free", 13000000, 3000000000u, true},
        {"all of 4 GB free", 13000000, 0xFFFFFFFFu, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        SetRequiredSize(c.required);
        sim.drives['C'].freeBytes = c.free;
        sim.drives['C'].ready = c.ready;
        // A drive that fails has no directory to make: its root is the destination here.
        if (!c.ready) SetPath(run.destinationPath, "C:\\");
        Package({"VER"});
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(Commands(), Strings{Cmd("VER")});
        EXPECT_EQ(sim.bells, 1u);  // the final bell only
    }
}

// Only Enter and Escape are answers to this prompt. The two other keys give the two bells counted
// below, and no final bell is added because the run has not ended.
TEST_F(CommandsTest, TooSmallShowsTheMessageAndEscapeGoesBackToTheScreen) {
    SetRequiredSize(900);
    sim.drives['C'].freeBytes = 512;
    Package({"VER"});
    sim.PushExtended(0x48);  // beeps
    sim.PushKeys("x");       // beeps
    sim.PushKeys("\x1b");
    // Starts as a step other than the expected one, so the check below passes only if Run() really
    // wrote the new step.
    Step next = Step::RunCommands;
    ASSERT_EQ(Run(&next), kReturned);
    EXPECT_EQ(next, Step::ShowInstallationScreen);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(sim.bells, 2u);
    Strings screen = sim.Screen();
    EXPECT_EQ(screen[0], Padded(kRequires900Has512));
    EXPECT_EQ(screen[1], Padded(kPromptRow));
    // Rows count from 1 and the vector from 0, so row 3 is screen[2]. Everything below the two
    // message rows must be blank, with nothing left of an earlier screen.
    for (uint16_t r = 3; r <= 25; ++r) EXPECT_EQ(screen[r - 1], std::string(80, ' ')) << r;
    for (uint16_t r = 1; r <= 25; ++r) EXPECT_EQ(sim.Attributes(r), std::string(80, '\x07')) << r;
    EXPECT_FALSE(fs::exists(root / "C" / "ACME"));  // nothing made before the space is there
    EXPECT_EQ(run.freeBytes, 512);
}

// Enter makes the check run again; with the free bytes still at 512 the message returns and the
// Escape then leaves. The empty key queue shows that both keys were read, and zero bells that both
// were accepted.
TEST_F(CommandsTest, EnterLeavesTheWaitAndTheMessageComesBackWhileStillTooSmall) {
    SetRequiredSize(900);
    sim.drives['C'].freeBytes = 512;
    Package({"VER"});
    sim.PushKeys("\r\x1b");
    ASSERT_EQ(Run(), kReturned);
    EXPECT_EQ(sim.Row(1), Padded(kRequires900Has512));
    EXPECT_EQ(sim.bells, 0u);
    EXPECT_TRUE(sim.keys.empty());
}

// The four runs share one run state, with no Fresh() between them, because the value carried from
// run to run is what is tested. The message shows 0, then 512, then 512 again.
TEST_F(CommandsTest, FailedQueryKeepsTheLastFreeBytesAcrossAReturnToTheScreen) {
    SetRequiredSize(900);
    sim.drives['C'].ready = false;  // no query has succeeded yet: 0
    sim.PushKeys("\x1b");
    ASSERT_EQ(Run(), kReturned);
    EXPECT_EQ(sim.Row(1), Padded("Disk requires 900, but has 0,"));

    sim.drives['C'].ready = true;
    sim.drives['C'].freeBytes = 512;
    sim.PushKeys("\x1b");
    ASSERT_EQ(Run(), kReturned);
    EXPECT_EQ(sim.Row(1), Padded(kRequires900Has512));

    sim.drives['C'].ready = false;  // the 512 of the last good query stays
    sim.PushKeys("\x1b");
    ASSERT_EQ(Run(), kReturned);
    EXPECT_EQ(sim.Row(1), Padded(kRequires900Has512));

    // With 900 free for 900 required the fourth run needs no key and goes on to the command, so
    // the earlier failures leave nothing behind that blocks it.
    sim.drives['C'].ready = true;
    sim.drives['C'].freeBytes = 900;
    Package({"VER"});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Commands(), Strings{Cmd("VER")});
}

// A directory the run makes becomes the current one of its drive, while one that was already
// there, or the root, leaves the current directory as it was.
TEST_F(CommandsTest, DestinationDirectoryIsMadeAndEnteredOrLeftAlone) {
    // Host folders are written with "/" and the DOS current directory with "\\", so the same place
    // appears in both forms, as in APPS/ACME and APPS\\ACME.
    static constexpr struct {
        const char* name;
        const char* destination;
        const char* existing;  // host folder made before, relative to drive C
        const char* made;      // host folder that must exist after, nullptr: none new
        const char* current;   // current directory of C: after
    } kCases[] = {
        {"new directory", "C:\\ACME\\", nullptr, "ACME", "ACME"},
        {"new subdirectory", "C:\\APPS\\ACME\\", "APPS", "APPS/ACME", "APPS\\ACME"},
        {"existing directory", "C:\\ACME\\", "ACME", nullptr, "OLD"},
        {"existing, typed without backslash", "C:\\ACME", "ACME", nullptr, "OLD"},
        {"new, typed without backslash", "C:\\ACME", nullptr, "ACME", "ACME"},
        {"drive root", "C:\\", nullptr, nullptr, "OLD"},
        {"every level missing", "C:\\GAMES\\TETRIX\\V1\\", nullptr, "GAMES/TETRIX/V1", "GAMES\\TETRIX\\V1"},
        {"the first level there", "C:\\GAMES\\TETRIX\\", "GAMES", "GAMES/TETRIX", "GAMES\\TETRIX"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        fs::create_directories(root / "C" / "OLD");
        // A current directory other than the root lets the check tell "left alone" from "entered":
        // an untouched drive still says OLD.
        sim.drives['C'].currentDirectory = "OLD";
        if (c.existing) fs::create_directories(root / "C" / c.existing);
        SetPath(run.destinationPath, c.destination);
        Package({"VER"});
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(Commands(), Strings{Cmd("VER")});
        Strings folders;
        for (const auto& entry : fs::recursive_directory_iterator(root / "C"))
            if (entry.is_directory()) folders.push_back(fs::relative(entry.path(), root / "C").generic_string());
        // The directory iterator gives no fixed order, so both lists are sorted before they are
        // compared.
        std::sort(folders.begin(), folders.end());
        Strings expected{"OLD"};
        if (c.existing) expected.push_back(c.existing);
        // Every level on the way is a folder of its own.
        for (std::string made = c.made ? c.made : ""; !made.empty(); made = made.substr(0, made.rfind('/') == std::string::npos ? 0 : made.rfind('/')))
            expected.push_back(made);
        std::sort(expected.begin(), expected.end());
        // A folder can be listed twice: with APPS existing and APPS/ACME made, the expected list
        // holds OLD, APPS, APPS/ACME and APPS. unique() drops only neighbours, so it needs the
        // sort before it.
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(folders, expected);
        EXPECT_EQ(sim.drives['C'].currentDirectory, c.current);
        EXPECT_EQ(sim.currentDrive, 'A');  // the current drive does not change
    }
}

// A destination that is no directory once every level was tried runs no command: the run
// goes back to the dialogue, which says so.
TEST_F(CommandsTest, DestinationThatCannotBeMadeOrEnteredRunsNoCommand) {
    // Each fault is a function so that it can be applied late, after the case has its fresh state.
    // The file cases capture this because WriteFile belongs to the fixture.
    const struct {
        const char* name;
        const char* destination;
        std::function<void()> fault;
    } kCases[] = {
        {"a file of that name", "C:\\ACME\\", [this] { WriteFile("C:\\ACME", "x"); }},
        {"a file on the way", "C:\\GAMES\\TETRIX\\", [this] { WriteFile("C:\\GAMES", "x"); }},
        {"write-protected disk", "C:\\ACME\\", [] { sim.drives['C'].writeProtected = true; }},
        {"full disk: MakeDirectory fails", "C:\\ACME\\", [] { sim.failMakeDirectoryAfter = 0; }},
        {"ChangeDirectory fails", "C:\\ACME\\", [] { sim.failChangeDirectoryAfter = 0; }},
        {"the drive fails", "C:\\ACME\\", [] { sim.drives['C'].ready = false; }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        SetPath(run.destinationPath, c.destination);
        Package({"VER"});
        // The fault goes in last, just before Run(), so that it meets the run and not the setup
        // above.
        c.fault();
        Step next = Step::RunCommands;
        ASSERT_EQ(Run(&next), kReturned);
        EXPECT_EQ(next, Step::ReportDestinationNotMade);
        EXPECT_TRUE(sim.shell.empty());  // no command, no message yet
        // Holds for every fault, the failing ChangeDirectory included: a refused destination
        // leaves the current directory of C: at the root.
        EXPECT_EQ(sim.drives['C'].currentDirectory, "");
    }
}

}  // namespace
