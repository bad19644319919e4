// zephpack check: each fault it reports is one the installer meets, with the installer's message.
#include <string>
#include <vector>

#include "check.h"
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
        EXPECT_EQ(Echoed(), c.message);
    }
}

TEST_F(ZephpackTest, CheckReportsEveryProblemAtOnceInLineOrder) {
    Strings lines = {"@author@X", "@TITLE@", "@TYPE@HD", "@SIZE@-1", "@DEST@\\W\\", "@BYPASS@NO",
                     "ECHO A@B", "if hd", "IF HD ECHO", "ECHO @SRC"};
    std::vector<Problem> problems = CheckConfiguration(Joined(lines), CheckOptions{});
    std::vector<std::pair<size_t, bool>> found;
    for (const Problem& p : problems) found.push_back({p.line, p.error});
    const std::vector<std::pair<size_t, bool>> expected = {{1, true}, {2, true},  {4, true},  {6, true},
                                                           {7, true}, {8, false}, {9, false}, {10, true}};
    EXPECT_EQ(found, expected);
}

TEST_F(ZephpackTest, CheckPassesThePackagesTheInstallerCompletes) {
    std::vector<Problem> problems = CheckConfiguration(ExampleConfiguration(), CheckOptions{});
    EXPECT_TRUE(problems.empty()) << problems[0].text;
    // Line ends DOS does not see, and a ^Z that ends the reading, are warnings only.
    problems = CheckConfiguration(Joined(Good()) + "ECHO A\nECHO B\r\n\x1A" + "ECHO C\r\n", CheckOptions{});
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_FALSE(problems[0].error || problems[1].error);
    EXPECT_EQ(problems[0].line, 8u);
    EXPECT_EQ(problems[0].column, 7u);
    EXPECT_EQ(problems[1].line, 9u);
}

}  // namespace
