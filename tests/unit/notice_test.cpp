// The pre-installation notice on the simulated PC: what reaches the interpreter, and the key wait.
#include <string>
#include <vector>

#include "dialogue_fixture.h"

namespace dialogue_test {
namespace {

constexpr const char* kProgramBanner = "ZEPH INSTALL version 1.1  Software installer for DOS\r\n";

// The five warning lines exactly as the interpreter is handed them.
const std::vector<std::string> kWarningCommands = {
    "ECHO ZephInstall Will NOT modify your AUTOEXEC.BAT or CONFIG.SYS files\rEXIT",
    "ECHO \xFF\rEXIT",
    "ECHO HowEver, the Installation Commands used by the Author may do so\rEXIT",
    "ECHO If you have NOT read the Authors Readme File or Documentation\rEXIT",
    "ECHO We suggest you Abort NOW,  [Enter] to Continue or [Escape] to Abort\rEXIT",
};

class NoticeTest : public DialogueTest {
protected:
    // The commands handed to the interpreter, in order.
    static std::vector<std::string> Commands() {
        std::vector<std::string> commands;
        for (const SimShellCall& call : sim.shell) commands.push_back(call.command);
        return commands;
    }
    // The installation screen is up: the notice was accepted.
    static bool ScreenShown() { return sim.Row(6).find("Source Drive and Path") != std::string::npos; }
};

TEST_F(NoticeTest, BuiltInWarningIsFiveEchoesThenTheKey) {
    ASSERT_EQ(Run("\r"), kHung);
    EXPECT_EQ(Commands(), kWarningCommands);
    // The tail as the interpreter's PSP holds it: count, " /C ", the command, CR.
    ASSERT_EQ(sim.shell.size(), 5u);
    EXPECT_EQ(sim.shell[1].tail, std::string("\x0F /C ECHO \xFF\rEXIT\r", 17));
    EXPECT_TRUE(ScreenShown());
}

TEST_F(NoticeTest, NoticeFilesChooseWhatIsShown) {
    const std::string kReadme = "\\SETUP\\L README.SIF\rEXIT";
    struct Case {
        const char* name;
        bool bypass, readme, listerCom, listerExe, zephread;
        std::vector<std::string> commands;
    };
    const std::vector<Case> cases = {
        {"bypass ignores every file", true, true, true, true, true, {}},
        {"readme without a lister", false, true, false, false, false, kWarningCommands},
        {"readme through L.COM", false, true, true, false, false,
         {kReadme, "CLS\rEXIT", kWarningCommands[0], kWarningCommands[1], kWarningCommands[2],
          kWarningCommands[3], kWarningCommands[4]}},
        {"readme, L.EXE and ZEPHREAD", false, true, false, true, true,
         {kReadme, "CLS\rEXIT", "COPY ZEPHREAD CON>NUL"}},
        {"lister without readme", false, false, true, true, true, {"COPY ZEPHREAD CON>NUL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Package(kBlock, c.bypass);
        if (c.readme) WriteFile("A:\\README.SIF", "Read me\r\n");
        if (c.listerCom) WriteFile("A:\\L.COM", "x");
        if (c.listerExe) WriteFile("A:\\L.EXE", "x");
        if (c.zephread) WriteFile("A:\\ZEPHREAD", "Author's notice\r\n");
        // With the bypass no key is taken: the Escape goes to the destination field and aborts.
        int code = Run(c.bypass ? "\x1b" : "\r");
        EXPECT_EQ(Commands().size(), c.commands.size() + (c.bypass ? 1 : 0));
        std::vector<std::string> notice = Commands();
        if (c.bypass) {
            EXPECT_EQ(code, 1);
            EXPECT_EQ(sim.LastEcho(), "Installation Aborted");
            notice.pop_back();
        } else {
            EXPECT_EQ(code, kHung);
            EXPECT_TRUE(ScreenShown());
        }
        EXPECT_EQ(notice, c.commands);
    }
}

TEST_F(NoticeTest, OnlyEscapeAbortsAtTheNotice) {
    struct Case {
        const char* name;
        const char* keys;
    };
    static constexpr Case kContinue[] = {
        {"enter", "\r"},   {"letter", "n"},        {"down arrow", "{P}"},
        {"F1", "{;}"},     {"ctrl-c", "\x03"},     {"space", " "},
    };
    for (const Case& c : kContinue) {
        SCOPED_TRACE(c.name);
        Fresh();
        EXPECT_EQ(Run(c.keys), kHung);
        EXPECT_TRUE(ScreenShown());
        EXPECT_EQ(sim.bells, 0u);
    }
    Fresh();
    EXPECT_EQ(Run("\x1b"), 1);
    EXPECT_EQ(sim.LastEcho(), "Installation Aborted");
    // Before the installation screen: the program banner is the last line, not the author.
    const std::string banner = kProgramBanner;
    ASSERT_GE(sim.stdoutText.size(), banner.size());
    EXPECT_EQ(sim.stdoutText.substr(sim.stdoutText.size() - banner.size()), banner);
    EXPECT_EQ(sim.bells, 1u);
}

}  // namespace
}  // namespace dialogue_test
