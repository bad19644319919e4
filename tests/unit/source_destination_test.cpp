// Source and destination entry on the simulated PC: the state table step by step, whole runs,
// the retry prompt, the DOS 2 question, and a thousand round trips on a measured stack.
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialogue_fixture.h"
#include "dialogue/installation_screen.h"
#include "dialogue/source_destination.h"

namespace dialogue_test {
namespace {

// Checks source and destination entry at two levels. CallStep seeds the shared run state, calls
// one step and turns the step it returns, or the exit it throws, into text; Run plays a key script
// through the installer from start-up. Both leave their results in the globals sim and run, so
// table cases call Fresh before each run. A script that runs out while the program waits for a key
// ends in SimHang or kHung, which the tests use on purpose to look at a waiting screen. The last
// test compares stack use over one and a thousand round trips.
constexpr const char* kNoStep = "run ends";

const char* StepName(Step step) {
    switch (step) {
        case Step::EditSource: return "EditSource";
        case Step::CheckSource: return "CheckSource";
        case Step::SetUpDestination: return "SetUpDestination";
        case Step::EditDestination: return "EditDestination";
        case Step::RunCommands: return "RunCommands";
        default: return "other";
    }
}

// The values index kSteps in CallStep, so both lists must stay in the same order.
enum class Entry : uint8_t { CheckSource, EditSource, SetUpDestination, EditDestination };

class SourceDestinationTest : public DialogueTest {
protected:
    // A step on its own: the package's destination line, the accepted source, the field.
    static std::string CallStep(Entry entry, const std::string& field, const std::string& keys,
                                const char* destinationLine = "@DEST@\\WIDGET\\",
                                uint16_t dosMajor = 5) {
        StepState();
        run.dosMajor = dosMajor;
        run.commandLines.block = destinationLine;
        run.commandLines.slots[3] = LineSlot{0, static_cast<uint16_t>(strlen(destinationLine))};
        run.commandLines.count = 3;
        // The view points into the temporary string that Field returns, which lives until the end
        // of this statement; Assign therefore has to be done with it here. Field must supply at
        // least the 65 characters that the view spans.
        EXPECT_TRUE(Assign(run.sourcePath.e(), View{Field("A:\\SETUP\\").data(), 65}));
        EXPECT_TRUE(Assign(run.pathField.e(), View{Field(field).data(), 65}));
        // The keys are queued before the step starts, since the step reads them while it runs and
        // nobody else could supply them.
        PushKeys(keys);
        static constexpr Step (*kSteps[])() = {CheckSource, EditSource, SetUpDestination, EditDestination};
        try {
            // A step that ends the run throws SimExit, which becomes text such as "run ends 1", so
            // one string comparison covers both outcomes. SimHang is not caught here and reaches
            // the test, where EXPECT_THROW expects it.
            return StepName(kSteps[static_cast<int>(entry)]());
        } catch (const SimExit& exit) {
            return std::string(kNoStep) + " " + std::to_string(exit.code);
        }
    }
    // The package's install command handed to the interpreter, as often as it was.
    static int Copies() {
        int copies = 0;
        // rfind with position 0 matches at the start of the string only, and the comparison adds 0
        // or 1. Copies from a source on another drive than A: are not counted.
        for (const SimShellCall& call : sim.shell) copies += call.command.rfind("COPY A:", 0) == 0;
        return copies;
    }
    // The drives DOS was asked about, removable or fixed, in order.
    static std::vector<std::string> DriveQueries() {
        std::vector<std::string> queries;
        for (const std::string& event : sim.events)
            if (event.rfind("drive kind:", 0) == 0) queries.push_back(event);
        return queries;
    }
    static std::string RowText(uint16_t row) { return TrimRight(sim.Row(row)); }
    // Only trailing blanks go, so a blank row becomes "" while the four-blank indent of a message
    // stays part of what is compared.
    static std::string TrimRight(std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

TEST_F(SourceDestinationTest, StateTableStepByStep) {
    struct Case {
        const char* name;
        Entry entry;
        const char* field;
        const char* keys;
        const char* next;
        const char* fieldAfter;  // nullptr: not checked
        const char* message;     // row 13
        uint32_t bells;
    };
    // In the keys, {H} is Up and {P} is Down. A refusal needs a second Enter, because the first
    // accepts the field and the next answers the retry prompt; without it the step would wait and
    // throw SimHang. Escape at that prompt counts two bells, one for the prompt and one for the
    // end of the run.
    static constexpr Case kCases[] = {
        {"source with colon passes", Entry::CheckSource, "A:\\SETUP\\", "", "SetUpDestination", "A:\\SETUP\\", "", 0},
        {"only the colon is tested", Entry::CheckSource, "9:", "", "SetUpDestination", nullptr, "", 0},
        {"blank source refused", Entry::CheckSource, "", "\r", "EditSource", "", "Invalid Source", 1},
        {"source without colon refused", Entry::CheckSource, "AB\\SETUP\\", "\r", "EditSource", "AB\\SETUP\\",
         "Invalid Source", 1},
        {"up in the source beeps", Entry::EditSource, "A:\\SETUP\\", "{H}", "EditSource", nullptr, "", 1},
        {"enter accepts the source", Entry::EditSource, "A:\\SETUP\\", "b\r", "CheckSource", "B:\\SETUP\\", "", 0},
        {"down accepts the source", Entry::EditSource, "A:\\SETUP\\", "{P}", "CheckSource", "A:\\SETUP\\", "", 0},
        {"set-up builds the default", Entry::SetUpDestination, "Z:\\OLD\\", "", "EditDestination", "A:\\WIDGET\\",
         "", 0},
        {"up drops the destination", Entry::EditDestination, "C:\\TYPED\\", "{H}", "EditSource", "A:\\SETUP\\", "",
         0},
        {"enter accepts a floppy", Entry::EditDestination, "A:\\WIDGET\\", "\r", "RunCommands", nullptr, "", 0},
        {"down accepts a fixed disk", Entry::EditDestination, "C:\\WIDGET\\", "{P}", "RunCommands", nullptr, "", 0},
        {"drive DOS does not have", Entry::EditDestination, "Q:\\WIDGET\\", "\r\r", "EditDestination", "Q:\\WIDGET\\",
         "Invalid Destination", 1},
        {"destination without colon", Entry::EditDestination, "C \\WIDGET\\", "\r\r", "EditDestination",
         "C \\WIDGET\\", "Invalid Destination", 1},
        {"escape in the source", Entry::EditSource, "A:\\SETUP\\", "\x1b", "run ends 1", nullptr, "", 1},
        {"ctrl-c in the destination", Entry::EditDestination, "A:\\X\\", "\x03", "run ends 1", nullptr, "", 1},
        {"escape at the retry prompt", Entry::EditDestination, "Q:\\X\\", "\r\x1b", "run ends 1", nullptr, "", 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        EXPECT_EQ(CallStep(c.entry, c.field, c.keys), c.next);
        if (c.fieldAfter) {
            EXPECT_EQ(Text65(run.pathField), Field(c.fieldAfter));
        }
        // An expected end of the run is told by the "run ends" prefix. Such a case leaves the loop
        // body early, so the checks of row 13 and of leftover keys apply to steps that returned.
        if (std::string(c.next).rfind(kNoStep, 0) == 0) {
            EXPECT_EQ(sim.LastEcho(), "Installation Aborted");
            EXPECT_EQ(sim.bells, c.bells);  // the end's own bell
            continue;
        }
        EXPECT_EQ(RowText(13), *c.message ? std::string("    ") + c.message : "");
        EXPECT_EQ(sim.bells, c.bells);
        // An empty queue shows that the step read every key of the script before it returned, so
        // none was left for a later step.
        EXPECT_TRUE(sim.keys.empty());
    }
}

TEST_F(SourceDestinationTest, AcceptedPathsKeepAllSixtyFiveCharacters) {
    EXPECT_EQ(CallStep(Entry::CheckSource, "A:\\SETUP\\", ""), "SetUpDestination");
    EXPECT_EQ(Text65(run.sourcePath), Field("A:\\SETUP\\"));

    struct Case {
        const char* typed;
        bool removable;
    };
    static constexpr Case kCases[] = {{"a", true}, {"c", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        Fresh();
        // The typed letter lands on the drive position and replaces the D, leaving the colon and
        // the path behind it as they were.
        EXPECT_EQ(CallStep(Entry::EditDestination, "D:\\ACME\\", std::string(c.typed) + "\r"), "RunCommands");
        // Subtracting 32 turns a lower-case ASCII letter into its capital: 'a' is 97 and gives 65,
        // 'A'.
        EXPECT_EQ(Text65(run.destinationPath), Field(std::string(1, c.typed[0] - 32) + ":\\ACME\\"));
        EXPECT_EQ(run.destinationRemovable, c.removable);
        // DOS numbers drives from 1, so 'a' - 96 is 1 and 'c' - 96 is 3. Comparing the whole list
        // also proves that DOS was asked exactly once.
        EXPECT_EQ(DriveQueries(), std::vector<std::string>{"drive kind:" + std::to_string(c.typed[0] - 96)});
    }
}

TEST_F(SourceDestinationTest, NonLetterDriveIsRefusedWithoutAskingDos) {
    // The cases cover a blank, a digit, a byte above 127, and '@', which stands directly before
    // 'A' in ASCII and so catches a range check that starts one too low.
    for (const char* field : {" :\\WIDGET\\", "1:\\WIDGET\\", "\x81:\\WIDGET\\", "@:\\WIDGET\\"}) {
        SCOPED_TRACE(field);
        Fresh();
        EXPECT_THROW(CallStep(Entry::EditDestination, field, "\r"), SimHang);  // at the retry prompt
        EXPECT_EQ(RowText(13), "    Invalid Destination");
        EXPECT_TRUE(DriveQueries().empty());  // DOS was never asked
    }
}

TEST_F(SourceDestinationTest, SetUpDrawsLabelAndHintAndRefusesAnEmptyDefault) {
    EXPECT_EQ(CallStep(Entry::SetUpDestination, "", "", "  @DEST@\\DEEP\\DIR\\  "), "EditDestination");
    EXPECT_EQ(Text65(run.pathField), Field("A:\\DEEP\\DIR\\"));
    EXPECT_EQ(RowText(9), "    Destination Drive and Path");
    // The substring covers the four blanks, the 26 characters of the label and one cell behind it,
    // 31 in all, so a highlight that is too long or too short shows up.
    EXPECT_EQ(AttributeLetters(sim.Attributes(9)).substr(0, 31), "...." + std::string(26, 'r') + ".");
    EXPECT_EQ(sim.Row(25), "    ENTER=Accept, UP=Edit Source" + std::string(48, ' '));
    EXPECT_EQ(AttributeLetters(sim.Attributes(25)), std::string(80, '.'));

    // With nothing but blanks behind the marker there is no default path to offer, and the run
    // must end with code 2.
    for (const char* line : {"@DEST@", "@DEST@   ", "  @DEST@  "}) {
        SCOPED_TRACE(line);
        Fresh();
        EXPECT_EQ(CallStep(Entry::SetUpDestination, "", "", line), "run ends 2");
        EXPECT_EQ(sim.LastEcho(), "Invalid Installation File");
    }
    // A default that cannot stand behind the drive and colon is refused, not cut.
    std::string tooLong = "@DEST@\\" + std::string(63, 'D');
    Fresh();
    EXPECT_EQ(CallStep(Entry::SetUpDestination, "", "", tooLong.c_str()), "run ends 2");
    // The drive and colon take two of the 65 places. A backslash and 62 letters make 63, which
    // fills the field exactly; the 63 letters above make 64, one too many.
    std::string longest = "@DEST@\\" + std::string(62, 'D');
    Fresh();
    EXPECT_EQ(CallStep(Entry::SetUpDestination, "", "", longest.c_str()), "EditDestination");
    EXPECT_EQ(Text65(run.pathField), "A:\\" + std::string(62, 'D'));
}

TEST_F(SourceDestinationTest, RetryPromptBeepsOnceThenTwiceForEveryOtherKey) {
    // Shown: one beep. A letter, an extended key and Ctrl-C: two each. Still waiting.
    EXPECT_THROW(CallStep(Entry::EditDestination, "Q:\\X\\", "\rx{P}\x03"), SimHang);
    // One bell for the prompt and two for each of three wrong keys make seven. Ctrl-C counts as a
    // wrong key here, although in the destination field it ends the run.
    EXPECT_EQ(sim.bells, 7u);
    EXPECT_FALSE(sim.CursorVisible());
    EXPECT_EQ(RowText(14), "    [Enter] to retry, [Escape] to abort");
    EXPECT_EQ(AttributeLetters(sim.Attributes(14)).substr(0, 40), "...." + std::string(35, 'r') + ".");
}

TEST_F(SourceDestinationTest, FloppyQuestionOnDos2) {
    struct Case {
        const char* field;
        const char* keys;  // Enter in the field, then the answers
        const char* next;
        bool removable;
        uint32_t bells;
    };
    // Case of the answer does not matter. In the fifth row q, Down and Enter beep once each,
    // unlike the two beeps at the retry prompt, and then y is taken. The answer decides whether
    // the drive is removable, even against the drive's real kind: C: is fixed in the fixture, yet
    // y makes it removable.
    static constexpr Case kCases[] = {
        {"A:\\X\\", "\ry", "RunCommands", true, 0},
        {"A:\\X\\", "\rY", "RunCommands", true, 0},
        {"C:\\X\\", "\rn", "RunCommands", false, 0},
        {"C:\\X\\", "\rN", "RunCommands", false, 0},
        {"C:\\X\\", "\rq{P}\ry", "RunCommands", true, 3},
        {"Q:\\X\\", "\rn", "RunCommands", false, 0},  // no DOS test of the drive on DOS 2
        {" :\\X\\", "\rn\r", "EditDestination", false, 1},  // asked first, then refused
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.keys);
        Fresh();
        EXPECT_EQ(CallStep(Entry::EditDestination, c.field, c.keys, "@DEST@\\X\\", 2), c.next);
        EXPECT_EQ(run.destinationRemovable, c.removable);
        EXPECT_EQ(sim.bells, c.bells);
        EXPECT_EQ(RowText(9), "");  // the question and the label are gone
    }
    // While it waits, the question stands over the label.
    Fresh();
    // The single Enter accepts the field and leaves the question unanswered, so SimHang freezes
    // the screen with the question still on it.
    EXPECT_THROW(CallStep(Entry::EditDestination, "B:\\X\\", "\r", "@DEST@\\X\\", 2), SimHang);
    EXPECT_EQ(RowText(9), "    Is 'B' a floppy drive ? (Y/N)");
    EXPECT_EQ(AttributeLetters(sim.Attributes(9)).substr(0, 34), "...." + std::string(29, 'r') + ".");
}

// Whole runs from start-up.

TEST_F(SourceDestinationTest, DefaultPathsAreAcceptedWithTwoEnters) {
    // The first Enter accepts the source, the second the default destination, built from the
    // source's drive A: and the package's \WIDGET\.
    Run("\r\r");
    EXPECT_EQ(Text65(run.sourcePath), Field("A:\\SETUP\\"));
    EXPECT_EQ(Text65(run.destinationPath), Field("A:\\WIDGET\\"));
    EXPECT_TRUE(run.destinationRemovable);
    EXPECT_NE(sim.LastEcho(), "Installation Aborted");
}

TEST_F(SourceDestinationTest, UpInTheSourceBeepsDownMovesOn) {
    // Enter moves to the destination and the first Up returns to the source without a beep; the
    // second Up has nowhere to go and rings the one bell. Row 7 is the source field, row 10 the
    // destination.
    ASSERT_EQ(Run("\r{H}{H}"), kHung);
    EXPECT_EQ(sim.bells, 1u);
    EXPECT_EQ(sim.cursorRow, 7);
    EXPECT_EQ(sim.cursorColumn, 5);
    EXPECT_TRUE(sim.CursorVisible());
    Fresh();
    ASSERT_EQ(Run("\r{H}{H}{P}"), kHung);
    EXPECT_EQ(sim.cursorRow, 10);
    EXPECT_EQ(sim.cursorColumn, 5);
}

TEST_F(SourceDestinationTest, ChangingTheSourceDriveRebuildsTheDestination) {
    // The xyz goes into the destination field and is lost when Up drops it. Then c replaces the
    // source's drive letter, and accepting that source builds the default anew on C:.
    ASSERT_EQ(Run("\rxyz{H}c\r"), kHung);
    EXPECT_EQ(sim.Row(10).substr(4, 65), Field("C:\\WIDGET\\"));
    // The source field keeps its last drawing, the marker in its blanks.
    EXPECT_EQ(sim.Row(7).substr(4, 65), "C:\\SETUP\\" + std::string(56, '\xb1'));
    EXPECT_EQ(Text65(run.sourcePath), Field("C:\\SETUP\\"));
    EXPECT_EQ(sim.bells, 0u);
}

TEST_F(SourceDestinationTest, RefusedDestinationLeavesMessageAndPromptAfterRetry) {
    ASSERT_EQ(Run("\rq\r"), kHung);  // waiting at the retry prompt
    EXPECT_EQ(RowText(9), "    Destination Drive and Path");
    EXPECT_EQ(RowText(13), "    Invalid Destination");
    EXPECT_EQ(AttributeLetters(sim.Attributes(13)).substr(0, 24), "bbbb" + std::string(19, 'r') + "b");
    EXPECT_EQ(RowText(14), "    [Enter] to retry, [Escape] to abort");
    EXPECT_EQ(sim.bells, 1u);

    Fresh();
    // The second Enter at the end answers the prompt and reopens the field. The label in row 9 is
    // cleared, while the message and the prompt in rows 13 and 14 stay on screen.
    ASSERT_EQ(Run("\rq\r\r"), kHung);  // back in the destination field
    EXPECT_EQ(RowText(9), "");
    EXPECT_EQ(AttributeLetters(sim.Attributes(9)), std::string(80, 'b'));
    EXPECT_EQ(sim.Row(10).substr(4, 65), Field("Q:\\WIDGET\\"));
    EXPECT_EQ(RowText(13), "    Invalid Destination");
    EXPECT_EQ(RowText(14), "    [Enter] to retry, [Escape] to abort");
    EXPECT_TRUE(sim.CursorVisible());
    EXPECT_EQ(sim.cursorRow, 10);

    Fresh();
    EXPECT_EQ(Run("\rq\r\x1b"), 1);
    EXPECT_EQ(sim.LastEcho(), "Installation Aborted");
    // After the installation screen the author text is the last line.
    EXPECT_EQ(sim.stdoutText.substr(sim.stdoutText.size() - 13), " ACME Tools\r\n");
}

// A destination directory that cannot be made: the installation screen as the user left it,
// the refusal and the retry prompt; no command has run. Enter edits the destination again.
TEST_F(SourceDestinationTest, DestinationThatCannotBeMadeIsRefusedBeforeAnyCommand) {
    // A plain file that already bears the directory's name makes creating A:\WIDGET fail, although
    // the path itself is valid and its drive exists.
    WriteFile("A:\\WIDGET", "a file in the way");
    ASSERT_EQ(Run("\r\r"), kHung);  // the default destination A:\WIDGET\, at the retry prompt
    EXPECT_EQ(RowText(1), std::string(33, ' ') + " ACME Tools");
    EXPECT_EQ(RowText(4), "    Installing  Widget Suite 2.0");
    EXPECT_EQ(RowText(7), "    A:\\SETUP\\");
    EXPECT_EQ(RowText(9), "");
    EXPECT_EQ(RowText(10), "");
    EXPECT_EQ(RowText(13), "    Directory Not Made");
    EXPECT_EQ(AttributeLetters(sim.Attributes(13)).substr(0, 23), "bbbb" + std::string(18, 'r') + "b");
    EXPECT_EQ(RowText(14), "    [Enter] to retry, [Escape] to abort");
    EXPECT_EQ(RowText(25), "    ENTER=Accept, UP=Edit Source");
    EXPECT_EQ(Copies(), 0);
    EXPECT_EQ(sim.bells, 1u);

    static constexpr struct {
        const char* name;
        const char* keys;
        int code;
        const char* message;
        bool installed;
    } kCases[] = {
        {"Escape aborts", "\r\r\x1b", 1, "Installation Aborted", false},
        {"the same destination again", "\r\r\r\r\x1b", 1, "Installation Aborted", false},
        {"another destination installs", "\r\r\rA\\OTHERS\\\r", 0, "Installation Complete", true},
    };
    // A refusal of the destination typed next covers this one whole.
    Fresh();
    WriteFile("A:\\WIDGET", "a file in the way");
    ASSERT_EQ(Run("\r\r\r1\r"), kHung);
    EXPECT_EQ(RowText(13), "    Invalid Destination");

    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // The blocking file has to be written after Fresh, which deletes the folder that holds the
        // drives.
        WriteFile("A:\\WIDGET", "a file in the way");
        EXPECT_EQ(Run(c.keys), c.code);
        EXPECT_EQ(sim.LastEcho(), c.message);
        EXPECT_EQ(Copies(), c.installed ? 1 : 0);
        EXPECT_EQ(HostExists("A:\\OTHERS"), c.installed);
    }
}

// After the free-space prompt the screen is drawn again before the refusal.
TEST_F(SourceDestinationTest, RefusalAfterTheFreeSpacePromptIsOnTheInstallationScreen) {
    SimPackage package;
    package.lines = {" ACME Tools", " Widget Suite 2.0", "@DEST@\\WIDGET\\", "COPY @SRC@*.* @DEST@"};
    package.requiredSize = 1000;
    InstallInstaller(ConfiguredInstaller(package));
    // Ten free bytes fall short of the 1000 required, so the free-space prompt appears; 5000
    // satisfy it. The write protection stays on, so the directory still cannot be made and the
    // refusal follows.
    sim.drives['A'].freeBytes = 10;
    sim.drives['A'].writeProtected = true;
    sim.onKey = [](const std::string&) { sim.drives['A'].freeBytes = 5000; };  // space freed meanwhile
    ASSERT_EQ(Run("\r\r\r"), kHung);
    EXPECT_EQ(RowText(1), std::string(33, ' ') + " ACME Tools");
    EXPECT_EQ(RowText(7), "    A:\\SETUP\\");
    EXPECT_EQ(RowText(13), "    Directory Not Made");
    EXPECT_EQ(Copies(), 0);
}

// Runs the installer on a stack of our own, painted first, and returns how many bytes of it
// the run touched.
struct PaintedRun {
    std::string keys;
    int code = 0;
};

void* RunOnPaintedStack(void* arg) {
    auto* painted = static_cast<PaintedRun*>(arg);
    PushKeys(painted->keys);
    try {
        painted->code = SimRun();
    } catch (const SimHang&) {
        painted->code = kHung;
    }
    return nullptr;
}

size_t StackUsed(const std::string& keys) {
    constexpr size_t kSize = 8u << 20;
    constexpr unsigned char kPaint = 0xA5;
    // The block starts on a 4096-byte boundary, and aligned_alloc wants a size that is a multiple
    // of the alignment: 8 MiB is 2048 times 4096.
    auto* stack = static_cast<unsigned char*>(std::aligned_alloc(4096, kSize));
    // Painting has to come before the thread starts, as it would otherwise overwrite a stack in
    // use.
    memset(stack, kPaint, kSize);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, stack, kSize);
    PaintedRun painted{keys};
    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, &attributes, RunOnPaintedStack, &painted), 0);
    // Joining comes before the scan and the free: until the thread has ended, it may still write
    // to this memory and to painted.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    size_t untouched = 0;  // the stack grows down from the top
    while (untouched < kSize && stack[untouched] == kPaint) ++untouched;
    std::free(stack);
    // Both scripts end in a field that waits for another key, so any other code means that the run
    // took a different path and the measure says nothing.
    EXPECT_EQ(painted.code, kHung);
    return kSize - untouched;
}

TEST_F(SourceDestinationTest, AThousandRoundTripsDoNotGrowTheStack) {
    std::string trips;
    // Each trip begins and ends in the destination field. Even trips return with Enter and odd
    // ones with Down, so both ways of accepting the source are measured.
    for (int i = 0; i < 1000; ++i) trips += i % 2 ? "{H}{P}" : "{H}\r";  // Up, then accept the source
    size_t once = StackUsed("\r{H}\r");
    Fresh();
    size_t thousand = StackUsed("\r" + trips);
    std::printf("stack used: one round trip %zu bytes, a thousand %zu bytes\n", once, thousand);
    // With no key left, all thousand trips were really played and the second measure covers them.
    EXPECT_TRUE(sim.keys.empty());
    EXPECT_EQ(sim.cursorRow, 10);  // back in the destination field
    EXPECT_EQ(sim.bells, 0u);
    // A nested call per trip would cost at least its frames a thousand times over.
    EXPECT_LE(thousand, once + 512);
}

}  // namespace
}  // namespace dialogue_test
