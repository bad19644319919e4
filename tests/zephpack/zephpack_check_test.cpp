// zephpack check: each fault it reports is one the installer meets, with the installer's message.
#include <string>
#include <vector>

#include "check.h"
#include "installer_image.h"
#include "pack.h"
#include "zephpack_fixture.h"

namespace {

// Checks that what zephpack says about a ConfigurationFile matches what the installer then does
// with it. A test builds the text from Good or Package, hands it to CheckConfiguration or to the
// command-line tool, and compares the line, column and kind of every finding. Where the effect
// matters, the same text goes through PackInstaller, which gives author mode's refusal or an
// installer image. That image is installed on the simulated PC and run with prepared keys, in that
// order, after Fresh has cleared the previous case.
Strings Good() {
    return {"@AUTHOR@ Zeph", "@TITLE@Test", "@TYPE@HD", "@SIZE@100", "@DEST@\\WIDGET\\", "@BYPASS@TRUE", "ECHO @DRV@"};
}
std::string With(size_t line, const std::string& text) {
    Strings lines = Good();
    // Lines count from 1 and Good has seven, so With(8, ...) adds a command while lower numbers
    // replace a line. A number above 8 would leave empty lines between.
    if (line > lines.size()) lines.resize(line);
    lines[line - 1] = text;
    return Joined(lines);
}

TEST_F(ZephpackTest, CheckFindsTheFaultsTheInstallerMeets) {
    const struct {
        const char* name;
        std::string config;
        size_t line, column;
        const char* message;  // what the installer ends with
        // Decides how the fault is proved: false means packing must be refused with the message,
        // true means packing succeeds and the finished installer must end with it.
        bool atInstall;       // met by install mode (after a successful /C), not author mode
    } kCases[] = {
        {"bad keyword", With(1, "  @AUTOR@ X"), 1, 3, "Missing Author in Installation File", false},
        {"title too long", With(2, "@TITLE@" + std::string(61, 't')), 2, 68, "Missing Title in Installation File", false},
        {"drive type", With(3, "@TYPE@CD"), 3, 7, "Missing Drive Type in Installation File", false},
        {"hex size without digits", With(4, "@SIZE@&H"), 4, 7, "Missing Required Size in Installation File", false},
        {"bypass", With(6, "@BYPASS@ TRUE"), 6, 9, "Missing Bypass Option in Installation File", false},
        {"no line 7", Joined(Strings{Good()[0], Good()[1], Good()[2], Good()[3], Good()[4], Good()[5]}), 7, 1,
         "Invalid Installation File", false},
        {"unknown macro", With(7, "COPY @SRC@*.* @DESTDIR@\\ @SORCE@"), 7, 26, "Invalid Installation Command", true},
        {"macro without its closing @", With(8, "ECHO @DRV"), 8, 6, "Invalid Installation Command", true},
        {"expands past the DOS command line", With(7, "COPY @SRC@" + std::string(100, 'x') + " @DEST@"), 7, 1,
         "Invalid Installation Command", true},
        {"stored line past the command text", With(7, std::string(257, 'y')), 7, 257, "Invalid Installation Command",
         true},
        {"no directory after @DEST@", With(5, "@DEST@"), 5, 1, "Invalid Installation File", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<Problem> problems = CheckConfiguration(c.config, CheckOptions{});
        // Exactly one finding, so one fault must not bring others after it. The assertion also
        // protects the indexing below.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_TRUE(problems[0].error);
        EXPECT_EQ(problems[0].line, c.line);
        EXPECT_EQ(problems[0].column, c.column);
        // Only the beginning is compared, because the finding may go on with its own explanation
        // after the installer's message.
        EXPECT_EQ(problems[0].text.substr(0, std::string(c.message).size()), c.message) << problems[0].text;

        // The installer meets the same fault: in author mode, or when the installation reaches it.
        Fresh();
        PackResult packed = PackInstaller(Shipped(), c.config);
        // An image is saved exactly when author mode has no objection, which is the case for the
        // faults met only at installation.
        EXPECT_EQ(packed.saved, c.atInstall) << packed.message;
        if (!c.atInstall) {
            EXPECT_EQ(packed.message, c.message);
            continue;
        }
        InstallInstaller(packed.installer);
        // The Enters answer the prompts, the destination field among them, so that the run can get
        // as far as the faulty line.
        sim.PushKeys("\r\r\r");
        EXPECT_EQ(SimRun(), 2);
        EXPECT_EQ(sim.LastEcho(), c.message);
    }
}

TEST_F(ZephpackTest, CheckReportsEveryProblemAtOnceInLineOrder) {
    Strings lines = {"@author@X", "@TITLE@", "@TYPE@HD", "@SIZE@-1", "@DEST@\\W\\", "@BYPASS@NO",
                     "ECHO A@B", "if hd", "IF HD ECHO", "ECHO @SRC"};
    std::vector<Problem> problems = CheckConfiguration(Joined(lines), CheckOptions{});
    std::vector<std::pair<size_t, bool>> found;
    // Only line and severity are kept, so this test pins the order and completeness of the
    // findings and leaves their wording to the others.
    for (const Problem& p : problems) found.push_back({p.line, p.error});
    const std::vector<std::pair<size_t, bool>> expected = {{1, true}, {2, true},  {4, true},  {6, true},
                                                           {7, true}, {8, true},  {9, false}, {10, true}};
    EXPECT_EQ(found, expected);
}

TEST_F(ZephpackTest, CheckPassesThePackagesTheInstallerCompletes) {
    // The example's IF FLP block runs to the end of the list, as it means to: a warning only.
    std::vector<Problem> problems = CheckConfiguration(ExampleConfiguration(), CheckOptions{});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_FALSE(problems[0].error);
    EXPECT_EQ(problems[0].line, 13u);
    // Line ends DOS does not see, and a ^Z that ends the reading, are warnings only.
    problems = CheckConfiguration(Joined(Good()) + "ECHO A\nECHO B\r\n\x1A" + "ECHO C\r\n", CheckOptions{});
    ASSERT_EQ(problems.size(), 2u);
    // True if either one is an error, so both must be warnings.
    EXPECT_FALSE(problems[0].error || problems[1].error);
    EXPECT_EQ(problems[0].line, 8u);
    EXPECT_EQ(problems[0].column, 7u);
    EXPECT_EQ(problems[1].line, 9u);
}

TEST_F(ZephpackTest, CheckNamesWhatTheInstallerReadsOtherwiseThanMeant) {
    struct Expected {
        size_t line, column;
        bool error;
        std::string says;  // a part of the text
    };
    auto commands = [](const Strings& more) {
        Strings lines = Good();
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    const struct {
        const char* name;
        std::string config;
        std::vector<Expected> problems;
        // Empty means that /C accepts the file, and is compared too: a successful pack must leave
        // no message.
        std::string refusal = "";  // what ZEPHINST /C ends with, when it refuses the file
        // Zero is a real result, as the row without digits shows, so -1 stands for not checked.
        int64_t stored = -1;       // the size it stores, when it saves
        std::string offered = "";  // the destination the installation screen offers
    } kCases[] = {
        {"UTF-8 byte order mark", "\xEF\xBB\xBF" + Joined(Good()),
         {{1, 1, true, "the file begins with a UTF-8 byte order mark"}}, "Missing Author in Installation File"},
        {"LF line ends", Joined(Good(), "\n"), {{1, 14, true, "the lines end in LF alone"}},
         "Invalid Installation File"},
        {"LF line ends: the lines are checked as once converted", Joined(commands({"ECHO @SORCE@"}), "\n"),
         {{1, 14, true, "convert the line ends to CR LF"}, {8, 6, true, "Invalid Installation Command"}},
         "Invalid Installation File"},
        {"size with a suffix", With(4, "@SIZE@64K"), {{4, 9, false, "@SIZE@64K is stored as 64 bytes"}}, "", 64},
        {"size with separators", With(4, "@SIZE@ 1,500,000"),
         {{4, 9, false, "@SIZE@ 1,500,000 is stored as 1 byte: the number ends at \",\""}}, "", 1},
        {"size without digits", With(4, "@SIZE@ABC"),
         {{4, 7, false, "stored as 0 bytes: the value holds no digits"}}, "", 0},
        {"size above the cap", With(4, "@SIZE@20000000"), {{4, 7, false, "stored as 13000000 bytes"}}, "", 13000000},
        {"drive in @DEST@", With(5, "@DEST@Q:\\TETRIX\\"),
         {{5, 7, true, "offers the source drive followed by this directory, A:Q:\\TETRIX\\"}}, "", 100,
         "A:Q:\\TETRIX\\"},
        {"IF block that runs to the end", Joined(commands({"IF HD", "ECHO a", "IF FLP", "ECHO b", "", "ECHO c"})),
         {{10, 1, false, "on a fixed disk, where it fails, lines 11 to 13 are skipped"}}},
        {"indented IF HD at the end", Joined(commands({"  IF HD", "ECHO x"})),
         {{8, 3, false, "on a removable disk, where it fails, line 9 is skipped"}}},
        {"the last IF HD never fails", Joined(commands({"IF HD", "ECHO a", "IF HD", "ECHO b"})), {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<Problem> problems = CheckConfiguration(c.config, CheckOptions{});
        // The first finding is printed on a mismatch, but only if there is one to index.
        ASSERT_EQ(problems.size(), c.problems.size()) << (problems.empty() ? "" : problems[0].text);
        for (size_t i = 0; i < problems.size(); ++i) {
            EXPECT_EQ(problems[i].line, c.problems[i].line);
            EXPECT_EQ(problems[i].column, c.problems[i].column);
            EXPECT_EQ(problems[i].error, c.problems[i].error);
            EXPECT_NE(problems[i].text.find(c.problems[i].says), std::string::npos) << problems[i].text;
        }
        // What the installer does with the file is what the text says it does.
        Fresh();
        PackResult packed = PackInstaller(Shipped(), c.config);
        EXPECT_EQ(packed.message, c.refusal);
        // A refused file gives no installer to read back.
        if (!packed.saved) continue;
        InstallerImage image;
        ReadInstallerImage(packed.installer, image);
        if (c.stored >= 0) {
            EXPECT_EQ(image.fields.requiredSize, c.stored);
        }
        if (!c.offered.empty()) {
            InstallInstaller(packed.installer);
            // No keys are pushed, so the run stops at its first wait for input and the simulation
            // throws. The screen is then still as the user would see it.
            EXPECT_THROW(SimRun(), SimHang);  // waiting in the destination field
            std::string screen;
            for (const std::string& row : sim.Screen()) screen += row + "\n";
            // The blank after the path makes sure that the offered destination ends there and is
            // not the start of a longer one.
            EXPECT_NE(screen.find(c.offered + " "), std::string::npos) << screen;
        }
    }
}

}  // namespace

namespace {

// A ConfigurationFile with these values on lines 4 to 6 and these commands from line 7 on.
std::string Package(const std::string& dest, const Strings& commands, const std::string& size = "100",
                    const std::string& bypass = "TRUE") {
    // The caller's values follow their keywords directly, so a finding at the start of the
    // destination or the size is at column 7, and one at the start of the bypass value at column
    // 9.
    Strings lines = {"@AUTHOR@ Zeph", "@TITLE@Test", "@TYPE@HD", "@SIZE@" + size, "@DEST@" + dest, "@BYPASS@" + bypass};
    lines.insert(lines.end(), commands.begin(), commands.end());
    return Joined(lines);
}

// Serves both as the expected row of a table and as what Printed reads from the tool's output. An
// expected text need only occur somewhere in the printed one.
struct Finding {
    size_t line, column;  // 0 and 0: a finding of a file (an acceptance's, a disk's), not of a line
    bool error;
    std::string says;  // a part of the text
    std::string code;  // printed behind a warning as [code]
};

// check's findings as printed: "FILE:LINE:COLUMN: warning: text [code]", or "FILE: error: text".
std::vector<Finding> Printed(const std::string& out, const std::string& config) {
    std::vector<Finding> found;
    // Each pass takes the text up to the next line feed; output after the last line feed is not
    // looked at.
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = out.substr(start, end - start);
        size_t kind = line.find(": error: "), warning = line.find(": warning: ");
        // The marker that comes first decides, since the text of a warning may itself contain the
        // other one.
        bool error = kind != std::string::npos && (warning == std::string::npos || kind < warning);
        if (!error) kind = warning;
        // Lines with neither marker are not findings and are passed over.
        if (kind == std::string::npos) continue;
        // The offsets 9 and 11 are the lengths of ": error: " and ": warning: ", so the text
        // starts right behind the marker.
        Finding f{0, 0, error, line.substr(kind + (error ? 9 : 11)), ""};
        // In "FILE: error: text" the marker stands directly behind the name, at config.size(), and
        // line and column stay 0. In "FILE:13:1: warning: text" it stands further on, and the two
        // numbers between are read.
        if (line.compare(0, config.size() + 1, config + ":") == 0 && kind > config.size())
            std::sscanf(line.c_str() + config.size() + 1, "%zu:%zu", &f.line, &f.column);
        if (!error && f.says.back() == ']') {
            // The last " [" is taken, so brackets earlier in the text do no harm. For "x [ab]" it
            // is at 1, and the code is the two characters from 3 on. The code must be copied out
            // before the text is cut.
            size_t open = f.says.rfind(" [");
            f.code = f.says.substr(open + 2, f.says.size() - open - 3);
            f.says.resize(open);
        }
        found.push_back(f);
    }
    return found;
}

// Without the destination the line has 86 characters. With 31 more it expands to 117 and still
// runs; the 64 characters of kTyped64 make it 150 and it is refused.
const std::string kLongEcho = "ECHO " + std::string(80, 'x') + " @DEST@";  // 31 characters of destination fit
// Typed into the destination field over the offered one: the drive letter, then from position 3.
const std::string kTyped64 = "C\\DDDDDDDD\\DDDDDDDD\\DDDDDDDD\\DDDDDDDD\\DDDDDDDD\\DDDDDDDD\\DDDDDDD\r";
// The colon is not typed: 30 characters and the field's own colon give the 31 of
// C:\DDDDDDDD\DDDDDDDD\DDDDDDDD\D, and the CR accepts them.
const std::string kTyped31 = "C\\DDDDDDDD\\DDDDDDDD\\DDDDDDDD\\D\r";
const Strings kBranches = {"IF HD", "COPY @SRC@HARD\\*.* @DEST@ >NUL", "IF FLP", "COPY @SRC@FLOPPY\\SMALL.DAT @DEST@ >NUL"};

TEST_F(ZephpackCliTest, CheckCatchesTheAuthorsUsualMistakes) {
    const struct {
        const char* name;
        std::string config;
        std::string args;  // before the file; PKG is the package folder beside it
        // Complete and in the order printed; a finding too many fails the case just as a missing
        // one does.
        std::vector<Finding> findings;
        // Warnings alone leave 0; an error gives 1, and so does a warning under --strict unless it
        // has been accepted.
        int exit;
        // Compared with the whole command after its macros are expanded. If this and `ends` are
        // both empty, nothing is installed for the case.
        std::string ran = "";   // a command the installer hands to COMMAND.COM, installing with `keys`
        std::string keys = "\r";  // into the destination field: Enter accepts the one offered
        // When set, the exit code is checked as well: 0 for "Installation Complete", 2 for
        // anything else.
        std::string ends = "";  // the FinalMessage of that installation, when it matters
        Strings disk1 = {};     // more files on DISK1
        // Written as ZEPHINST.ACK, which check is expected to find without being told, as no
        // argument names it.
        std::string accepted = "";  // the side file beside the ConfigurationFile
    } kCases[] = {
        {"no leading backslash", Package("STARFALL", {"MD @DEST@DATA"}), "",
         {{5, 7, true, "lacks its leading backslash: the installation screen offers A:STARFALL", ""}}, 1,
         "MD A:STARFALLDATA"},
        {"a drive without its colon", Package("C\\STARFALL\\", {"MD @DEST@DATA"}), "",
         {{5, 7, true, "names a drive without its colon: the installation screen offers A:C\\STARFALL\\", ""}}, 1,
         "MD A:C\\STARFALL\\DATA"},
        {"a blank", Package("\\STAR FALL\\", {"MD @DEST@DATA"}), "",
         {{5, 12, true, "holds a blank", ""}}, 1, "MD A:\\STAR FALL\\DATA"},
        {"slashes", Package("/STARFALL/", {"MD @DEST@DATA"}), "",
         {{5, 7, true, "separates its names with \"/\"", ""}}, 1},
        {"a name longer than 8.3", Package("\\STARFALLGAME\\", {"MD @DEST@DATA"}), "",
         {{5, 16, true, "DOS cuts it to STARFALL", ""}}, 1, "MD A:\\STARFALLGAME\\DATA"},
        {"the root is a destination", Package("\\", {"MD @DEST@DATA"}), "", {}, 0, "MD A:\\DATA"},
        {"a block-end look-alike", Package("\\W\\", {"ECHO a", "END IF"}), "",
         {{8, 1, false, "ends no block", "block-end"}}, 0, "END IF"},
        {"--strict fails on it", Package("\\W\\", {"ECHO a", "else"}), "--strict",
         {{8, 1, false, "else ends no block", "block-end"}}, 1, "else"},
        {"chgdrv in lower case", Package("\\W\\", {"chgdrv"}), "",
         {{7, 1, true, "the disk-change prompt is never shown", ""}}, 1, "chgdrv"},
        {"if hd in lower case", Package("\\W\\", {"if hd", "ECHO hard"}), "",
         {{7, 1, true, "the condition is lost", ""}}, 1, "if hd"},
        {"IF in mixed case", Package("\\W\\", {"ECHO a", "If Flp"}), "",
         {{8, 1, true, "write IF FLP", ""}}, 1, "If Flp"},
        {"a command that fits only a short destination: the longest typed",
         Package("\\W\\", {"ECHO one", "ECHO two", kLongEcho}), "",
         {{9, 1, false, "the longest destination it fits has 31 characters (A:\\W\\ has 5)", "long-dest"}}, 0,
         "", kTyped64, "Invalid Installation Command"},
        {"... and the longest that fits", Package("\\W\\", {"ECHO one", "ECHO two", kLongEcho}), "",
         {{9, 1, false, "the longest destination it fits has 31 characters", "long-dest"}}, 0,
         "ECHO " + std::string(80, 'x') + " C:\\DDDDDDDD\\DDDDDDDD\\DDDDDDDD\\D", kTyped31, "Installation Complete"},
        {"README.SIF without a lister", Package("\\W\\", {"ECHO a"}, "100", "FALSE"), "--disks PKG",
         {{6, 9, false, "neither L.COM nor L.EXE is beside it", "readme-unseen"}}, 0, "", "\r", "", {"README.SIF"}},
        {"README.SIF with its lister", Package("\\W\\", {"ECHO a"}, "100", "FALSE"), "--disks PKG", {}, 0, "",
         "\r", "", {"README.SIF", "L.EXE"}},
        {"@SIZE@ for the fixed-disk branch, which the floppy cannot give", Package("\\W\\", kBranches, "891057"),
         "--disks PKG --size 720",
         {{4, 7, false,
           "891057 bytes to a fixed disk, 300000 to a removable one: no size covers the fixed disk and fits the "
           "720 KB floppy the set is made for (730112 bytes free when empty). With @SIZE@891057, an installation "
           "onto such a floppy stops at \"Disk requires 891057, but has 730112,\". Give @SIZE@300000 to 730112",
           "size-floppy"},
          {9, 1, false, "on a fixed disk, where it fails, line 10 is skipped", "if-to-end"},
          // The fixture's disk 1 itself is more than such a floppy holds.
          {0, 0, true, "891057 bytes do not fit DISK1 (720 KB)", ""}},
         1},
        {"@SIZE@ below both branches", Package("\\W\\", kBranches, "100"), "--disks PKG",
         {{4, 7, false, "891057 bytes to a fixed disk, 300000 to a removable one. An estimate", "size-short"},
          {9, 1, false, "runs to the end of the list", "if-to-end"}},
         0},
        {"a CHGDRV that splits the floppy branch",
         Package("\\W\\", {"IF HD", "COPY @SRC@HARD\\*.* @DEST@ >NUL", "IF FLP", "COPY @SRC@FLOPPY\\SMALL.DAT @DEST@",
                           "CHGDRV", "MD @DEST@ >NUL", "COPY @SRC@HARD\\BIG.DAT @DEST@ >NUL"},
                 "300000"),
         "--disks PKG --size 720",
         {{4, 7, false,
           "@SIZE@300000 lets both start, and a fixed disk is checked for less than it takes. Give @SIZE@300000 to "
           "730112 (a fixed disk is then checked for less than it takes), or copy less on the fixed-disk branch (the "
           "free space is checked on the first destination floppy only; the one the CHGDRV of line 11 asks for gets "
           "891057)",
           "size-floppy"},
          {9, 1, false, "runs to the end of the list", "if-to-end"},
          {13, 1, false,
           "891057 bytes onto the destination floppy that the CHGDRV of line 11 asks for, more than the 720 KB "
           "floppy the set is made for holds",
           "dest-disk-full"},
          {0, 0, true, "891057 bytes do not fit DISK1 (720 KB)", ""}},
         1},
        {"a disk no prompt asks for", Package("\\W\\", {"ECHO a"}), "--disks PKG",
         {{0, 0, false, "no prompt asks for disk 2", "unasked-disk"}}, 0, "", "\r", "", {"../DISK2/DATA.DAT"}},
        {"... accepted by the folder's name", Package("\\W\\", {"ECHO a"}), "--disks PKG --accept DISK2:unasked-disk",
         {}, 0, "", "\r", "", {"../DISK2/DATA.DAT"}},
        {"the guide's IF FLP pattern, accepted", ExampleConfiguration(), "--strict --accept 13:if-to-end", {}, 0},
        {"... or in the side file", ExampleConfiguration(), "--strict", {}, 0, "", "\r", "", {},
         "; the floppy branch ends the list on purpose\r\n13:if-to-end  IF FLP is the last block\r\n"},
        {"an acceptance of a line without that warning", ExampleConfiguration(), "--accept 12:if-to-end",
         {{13, 1, false, "the block after IF FLP runs to the end", "if-to-end"},
          {0, 0, false, "accepts nothing: line 12 has no if-to-end warning", "accept-unused"}},
         0},
        {"a side file line that is no acceptance", ExampleConfiguration(), "", {{13, 1, false, "", "if-to-end"},
                                                                                 {0, 0, true, "13 if-to-end: an acceptance is LINE:CODE", ""}},
         1, "", "\r", "", {}, "13 if-to-end\r\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const std::string folder = (root / "PKG").string(), config = folder + "/ZEPHINST.CFG";
        Put("PKG/ZEPHINST.CFG", c.config);
        // The two sizes lie on either side of the 730112 bytes an empty 720 KB floppy has free:
        // this file is too large for one, the next fits. The findings quote both numbers, so a
        // change here must be carried into the table.
        Put("PKG/DISK1/HARD/BIG.DAT", std::string(891057, 'h'));
        Put("PKG/DISK1/FLOPPY/SMALL.DAT", std::string(300000, 'f'));
        for (const std::string& name : c.disk1) Put("PKG/DISK1/" + name, "x");
        if (!c.accepted.empty()) Put("PKG/ZEPHINST.ACK", c.accepted);
        std::string args = c.args;
        // Only the first PKG is replaced, so a row can name the folder once. Rows without it keep
        // their arguments as they are.
        if (size_t at = args.find("PKG"); at != std::string::npos) args.replace(at, 3, folder);
        ToolRun run = Tool("check " + args + " " + config);
        EXPECT_EQ(run.code, c.exit) << run.out << run.err;
        std::vector<Finding> found = Printed(run.out, config);
        // Stops the case here when the numbers differ, as the loop below indexes both lists
        // together.
        ASSERT_EQ(found.size(), c.findings.size()) << run.out;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].line, c.findings[i].line) << found[i].says;
            EXPECT_EQ(found[i].column, c.findings[i].column) << found[i].says;
            EXPECT_EQ(found[i].error, c.findings[i].error) << found[i].says;
            // An empty expected text matches any finding, so such a row checks only position,
            // severity and code.
            EXPECT_NE(found[i].says.find(c.findings[i].says), std::string::npos) << found[i].says;
            EXPECT_EQ(found[i].code, c.findings[i].code) << found[i].says;
        }
        if (c.ran.empty() && c.ends.empty()) continue;
        // The installer does what the finding says: the command it hands over, the end it comes to.
        InstallInstaller(PackInstaller(Shipped(), c.config).installer);
        sim.PushKeys(c.keys);
        // Stays -1 if the simulation runs out of keys. That is accepted for rows that only ask for
        // a command, while rows with `ends` then fail on the exit code.
        int code = -1;
        try {
            code = SimRun();
        } catch (const SimHang&) {
        }
        // No `ran`: the run ends before any command has run, with only its final message echoed.
        bool handed = false;
        size_t commands = 0;
        for (const SimShellCall& call : sim.shell) {
            // The shell is handed the command followed by a CR and EXIT, so the comparison is with
            // the whole text and not a part of it.
            handed |= call.command == c.ran + "\rEXIT";
            // Counts every call that is not the echo of the final message; rfind with position 0
            // tests only the beginning. In the row with the 64-character destination, ECHO one and
            // ECHO two would both count, so a total of 0 proves that the line too long for DOS was
            // refused before they ran.
            commands += call.command.rfind("ECHO " + c.ends, 0) != 0;
        }
        // The count is used only when no command is expected, and `ends` is then always set,
        // because rows with neither were left above.
        if (!c.ran.empty()) EXPECT_TRUE(handed) << c.ran;
        else EXPECT_EQ(commands, 0u);
        if (!c.ends.empty()) {
            EXPECT_EQ(sim.LastEcho(), c.ends);
            EXPECT_EQ(code, c.ends == "Installation Complete" ? 0 : 2);
        }
    }
}

}  // namespace
