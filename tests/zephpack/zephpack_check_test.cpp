// zephpack check: each fault it reports is one the installer meets, with the installer's message.
#include <string>
#include <vector>

#include "check.h"
#include "installer_image.h"
#include "pack.h"
#include "zephpack_fixture.h"

namespace {

Strings Good() {
    return {"@AUTHOR@ Zeph", "@TITLE@Test", "@TYPE@HD", "@SIZE@100", "@DEST@\\WIDGET\\", "@BYPASS@TRUE", "ECHO @DRV@"};
}
std::string With(size_t line, const std::string& text) {
    Strings lines = Good();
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
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_TRUE(problems[0].error);
        EXPECT_EQ(problems[0].line, c.line);
        EXPECT_EQ(problems[0].column, c.column);
        EXPECT_EQ(problems[0].text.substr(0, std::string(c.message).size()), c.message) << problems[0].text;

        // The installer meets the same fault: in author mode, or when the installation reaches it.
        Fresh();
        PackResult packed = PackInstaller(Shipped(), c.config);
        EXPECT_EQ(packed.saved, c.atInstall) << packed.message;
        if (!c.atInstall) {
            EXPECT_EQ(packed.message, c.message);
            continue;
        }
        InstallInstaller(packed.installer);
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
        std::string refusal = "";  // what ZEPHINST /C ends with, when it refuses the file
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
        if (!packed.saved) continue;
        InstallerImage image;
        ReadInstallerImage(packed.installer, image);
        if (c.stored >= 0) {
            EXPECT_EQ(image.fields.requiredSize, c.stored);
        }
        if (!c.offered.empty()) {
            InstallInstaller(packed.installer);
            EXPECT_THROW(SimRun(), SimHang);  // waiting in the destination field
            std::string screen;
            for (const std::string& row : sim.Screen()) screen += row + "\n";
            EXPECT_NE(screen.find(c.offered + " "), std::string::npos) << screen;
        }
    }
}

}  // namespace
