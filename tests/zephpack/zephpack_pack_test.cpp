// zephpack pack against ZEPHINST /C on the simulated PC: the same bytes, the same refusals.
#include <string>
#include <vector>

#include "check.h"
#include "pack.h"
#include "zephpack_fixture.h"
#include "generated/dos_arena.h"

namespace {

struct PackCase {
    const char* name;
    std::string config;
};

// Configurations that save: line ends, blanks, sizes, empty lines, ^Z, the line limit.
std::vector<PackCase> SavingCases() {
    Strings header = {"@AUTHOR@ ACME Tools", "@TITLE@ Widget Suite 2.0", "@TYPE@HD", "@SIZE@1500000",
                      "@DEST@\\WIDGET\\", "@BYPASS@FALSE"};
    Strings worked = header;
    worked.insert(worked.end(), {"MD @DEST@DATA", "", "COPY @SRC@*.* @DEST@"});
    Strings padded = {"   @AUTHOR@Zeph\t ", "@TITLE@T", "@TYPE@flp", "@SIZE@ &hFF", "@DEST@\\A B\\", "@BYPASS@true",
                      "  IF FLP  ", "\tCHGDRV"};
    Strings hundred = header;
    while (hundred.size() < 100) hundred.push_back("ECHO " + std::to_string(hundred.size()));
    Strings seventhEmpty = header;
    seventhEmpty.push_back("");
    Strings capped = header;
    capped[3] = "@SIZE@20000000";
    capped.push_back("ECHO @DRV@");
    return {
        {"worked example, CR LF", Joined(worked)},
        {"worked example, CR only", Joined(worked, "\r")},
        {"the example package", ExampleConfiguration()},
        {"blanks, tabs, lower-case values, hex size", Joined(padded)},
        {"100 lines", Joined(hundred)},
        {"empty seventh line", Joined(seventhEmpty)},
        {"size above the cap", Joined(capped)},
        {"^Z ends the reading", Joined(worked) + "\x1A" + "ECHO not read\r\n"},
        {"last line without a line end", Joined(worked) + "ECHO last"},
        // The installer's own memory limit, not a limit of the tool's: a line of blanks that
        // leaves the rest of the arena to the other lines.
        {"a line of blanks nearly as long as the arena", Joined(header) + std::string(kDosArenaCapacity - 200, ' ') +
                                                             "VER\r\n"},
    };
}

TEST_F(ZephpackTest, PackGivesTheBytesOfZephinstC) {
    for (const PackCase& c : SavingCases()) {
        SCOPED_TRACE(c.name);
        Fresh();
        const std::string shipped = Shipped();
        const std::string expected = SimConfigure(shipped, c.config);
        ASSERT_EQ(simExit, 0) << sim.LastEcho();
        PackResult packed = PackInstaller(shipped, c.config);
        ASSERT_TRUE(packed.saved) << packed.message;
        EXPECT_TRUE(packed.installer == expected) << "pack and /C differ";
        // The same progress lines as author mode prints, the banner aside.
        std::string progress;
        for (const std::string& line : packed.progress) progress += line + "\r\n";
        EXPECT_EQ(sim.stdoutText.substr(0, progress.size()), progress);
    }
}

TEST_F(ZephpackTest, TwoSavesInARowGiveTheBytesOfTwoZephinstCRuns) {
    const std::string first = ExampleConfiguration();
    Strings second = {"@AUTHOR@Other", "@TITLE@Second", "@TYPE@FLP", "@SIZE@&H100", "@DEST@\\SECOND\\",
                      "@BYPASS@TRUE", "COPY @SRC@*.* @DEST@"};
    const std::string shipped = Shipped(9000);
    std::string simulated = SimConfigure(shipped, first);
    ASSERT_EQ(simExit, 0);
    simulated = SimConfigure(simulated, Joined(second));
    ASSERT_EQ(simExit, 0);

    PackResult once = PackInstaller(shipped, first);
    ASSERT_TRUE(once.saved);
    PackResult twice = PackInstaller(once.installer, Joined(second));
    ASSERT_TRUE(twice.saved);
    EXPECT_TRUE(twice.installer == simulated) << "pack and /C differ";
    // The second block lands behind the first, over the first save's tail byte.
    const std::string block = "Other\rSecond\r@DEST@\\SECOND\\\rCOPY @SRC@*.* @DEST@\r";
    EXPECT_EQ(twice.installer.size(), once.installer.size() + block.size());
    EXPECT_EQ(twice.installer.substr(once.installer.size() - 1), block + " ");
}

TEST_F(ZephpackTest, PackRefusesWhatZephinstCRefusesWithTheSameMessage) {
    Strings good = {"@AUTHOR@A", "@TITLE@T", "@TYPE@HD", "@SIZE@1", "@DEST@\\X\\", "@BYPASS@FALSE", "ECHO"};
    auto with = [&](size_t line, const std::string& text) {
        Strings lines = good;
        lines[line] = text;
        return Joined(lines);
    };
    Strings tooMany = good;
    while (tooMany.size() < 101) tooMany.push_back("ECHO");
    const struct {
        const char* name;
        std::string config;
        std::string installer;
    } kCases[] = {
        {"six lines", Joined(Strings(good.begin(), good.begin() + 6)), Shipped()},
        {"LF line ends make one line", Joined(good, "\n"), Shipped()},
        {"author in lower case", with(0, "@author@A"), Shipped()},
        {"title of 61 characters", with(1, "@TITLE@" + std::string(61, 'x')), Shipped()},
        {"drive type after a blank", with(2, "@TYPE@ HD"), Shipped()},
        {"negative size", with(3, "@SIZE@-1"), Shipped()},
        {"destination line of 66 characters", with(4, "@DEST@" + std::string(60, 'D')), Shipped()},
        {"bypass YES", with(5, "@BYPASS@YES"), Shipped()},
        {"101 lines", Joined(tooMany), Shipped()},
        {"installer would pass 32767 bytes", Joined(good), Shipped(32767 - 10)},
        {"installer without its signature", Joined(good), std::string(6000, 'x')},
        // ZEPHINST /C holds the file in its arena: a line 7 of blanks as long as the arena.
        {"line 7 of blanks past the arena", Joined(Strings(good.begin(), good.begin() + 6)) +
                                                std::string(kDosArenaCapacity, ' ') + "VER\r\n", Shipped()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const std::string after = SimConfigure(c.installer, c.config);
        EXPECT_EQ(simExit, 2);
        EXPECT_TRUE(after == c.installer) << "author mode changed the installer";
        PackResult packed = PackInstaller(c.installer, c.config);
        EXPECT_FALSE(packed.saved);
        EXPECT_EQ(packed.message, sim.LastEcho());
    }
}

}  // namespace

namespace {

// check answers for the installer's memory as pack and /C do: the same file is an error there
// exactly when author mode refuses it, and a line of blanks that still fits is none.
TEST_F(ZephpackTest, CheckFindsTheInstallersMemoryLimit) {
    Strings header = {"@AUTHOR@A", "@TITLE@T", "@TYPE@HD", "@SIZE@1", "@DEST@\\X\\", "@BYPASS@FALSE"};
    for (size_t blanks : {static_cast<size_t>(kDosArenaCapacity - 200), static_cast<size_t>(kDosArenaCapacity)}) {
        SCOPED_TRACE(blanks);
        const std::string config = Joined(header) + std::string(blanks, ' ') + "VER\r\n";
        bool refused = false;
        for (const Problem& p : CheckConfiguration(config, CheckOptions{}))
            refused = refused || (p.error && p.text.rfind("Configuration file too large for memory", 0) == 0);
        Fresh();
        SimConfigure(Shipped(), config);
        EXPECT_EQ(refused, simExit != 0) << sim.LastEcho();
        EXPECT_EQ(refused, blanks == kDosArenaCapacity);
    }
}

}  // namespace
