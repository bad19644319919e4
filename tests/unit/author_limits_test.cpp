// Author-mode limits on long ConfigurationFile lines: each is refused with a message and the
// installer file is left as it was, whether the line is a header or a command, and whatever
// memory the reader has.
#include <cstdint>
#include <string>

#include "hardening_fixture.h"

namespace {

const std::string kHeader =
    "@AUTHOR@ ACME Tools\r\n@TITLE@ Widget Suite 2.0\r\n@TYPE@HD\r\n@SIZE@1500000\r\n@DEST@\\WIDGET\\\r\n"
    "@BYPASS@FALSE\r\n";

class AuthorLimitsTest : public HardeningTest {};

TEST_F(AuthorLimitsTest, LongConfigurationLinesAreRefusedWithAMessage) {
    struct Case {
        const char* name;
        bool authorLine;  // the long line replaces line 1; otherwise it is line 7
        uint32_t length;  // of the whole line
        uint32_t arena;
        const char* message;
    };
    static constexpr Case kCases[] = {
        {"command line of 32,768 bytes", false, 32768, 65536, "Installer file would pass 32767 bytes"},
        {"command line of 32,768 bytes in 32 KB", false, 32768, 32768, "Configuration file too large for memory"},
        {"author line of 32,768 bytes", true, 32768, 65536, "Missing Author in Installation File"},
        {"command line past 16-bit lengths", false, 65536 + 7, 65536, "Configuration file too large for memory"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const std::string before = ShippedInstaller();
        InstallInstaller(before);
        std::string config = kHeader;
        if (c.authorLine) {
            config.replace(0, config.find('\r'), "@AUTHOR@" + std::string(c.length - 8, 'A'));
            config += "VER\r\n";
        } else {
            config += std::string(c.length, 'C') + "\r\n";
        }
        WriteFile("A:\\ZEPHINST.CFG", config);
        sim.commandTail = "/C";
        sim.arenaBytes = c.arena;
        int code = -1;
        ASSERT_NO_THROW(code = SimRun());
        EXPECT_EQ(code, 2);
        EXPECT_EQ(sim.LastEcho(), c.message);
        EXPECT_EQ(ReadFile(sim.programPath), before);
        EXPECT_EQ(sim.stdoutText.find("Installation Commands Saved"), std::string::npos);
    }
}

}  // namespace
