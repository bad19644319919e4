// The command interpreter on the simulated PC: COMSPEC, the tail bytes, and the commands it plays.
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dos_services.h"
#include "sim_fixture.h"

namespace {

using SimShellTest = SimTest;

// The View only points into command, so the string has to live until RunShellCommand returns.
bool Shell(const std::string& command) {
    return RunShellCommand(View{command.data(), static_cast<uint16_t>(command.size())});
}

TEST_F(SimShellTest, TailHoldsCountSlashCAndCommand) {
    ASSERT_TRUE(Shell("DIR"));
    ASSERT_TRUE(Shell(""));
    ASSERT_TRUE(Shell(std::string(kMaxShellCommandLength, 'X')));
    ASSERT_EQ(sim.shell.size(), 3u);
    EXPECT_EQ(sim.shell[0].command, "DIR");
    // The count byte covers the blank, /C, the next blank and the command, but not the closing CR:
    // 4 + 3 = 7.
    EXPECT_EQ(sim.shell[0].tail, std::string("\x07 /C DIR\r"));
    // An empty command gets no /C at all; the explicit length 2 keeps the leading NUL from ending
    // the string.
    EXPECT_EQ(sim.shell[1].tail, std::string("\0\r", 2));
    // 4 + 122 = 126, so the longest command accepted has 122 characters.
    EXPECT_EQ(static_cast<uint8_t>(sim.shell[2].tail[0]), 126);
    EXPECT_EQ(sim.events[0], "shell:DIR");
}

TEST_F(SimShellTest, NothingRunsWithoutComspecOrForATooLongCommand) {
    EXPECT_FALSE(Shell(std::string(kMaxShellCommandLength + 1, 'X')));
    // None of these counts as COMSPEC: the name must match from the start of the entry and in
    // upper case.
    sim.environment = {"PATH=C:\\", "XCOMSPEC=C:\\COMMAND.COM", "comspec=C:\\COMMAND.COM"};
    EXPECT_FALSE(Shell("DIR"));
    EXPECT_TRUE(sim.shell.empty());
    sim.environment.push_back("COMSPEC=Z:\\COMMAND.COM");
    EXPECT_TRUE(Shell("DIR"));
}

TEST_F(SimShellTest, PlaysEchoClsAndCopyBeforeTheFirstCr) {
    std::vector<std::string> others;
    // Collects the commands the simulation does not play itself; ECHO, COPY and CLS must not turn
    // up here.
    sim.onShell = [&](const std::string& command) { others.push_back(command); };
    MoveCursor(3, 1);
    ASSERT_TRUE(Shell("ECHO Installation Complete\rEXIT"));
    EXPECT_EQ(sim.stdoutText, "Installation Complete\r\n");
    EXPECT_EQ(sim.Row(3).substr(0, 22), "Installation Complete ");
    EXPECT_EQ(sim.cursorRow, 4);

    WriteFile("A:\\ZEPHREAD", "Read me\r\nfirst\x1Atrailing");
    ASSERT_TRUE(Shell("COPY ZEPHREAD CON>NUL"));
    // 23 skips the echoed line, 21 characters with its CR and LF; the copy stops at the ^Z.
    EXPECT_EQ(sim.stdoutText.substr(23), "Read me\r\nfirst");
    EXPECT_EQ(sim.Row(5).substr(0, 6), "first ");

    ASSERT_TRUE(Shell("CLS"));
    EXPECT_EQ(sim.Row(3), std::string(80, ' '));
    EXPECT_EQ(sim.cursorRow, 1);
    EXPECT_EQ(sim.cursorColumn, 1);

    ASSERT_TRUE(Shell("L README.SIF\rEXIT"));
    EXPECT_EQ(others, std::vector<std::string>{"L README.SIF"});
}

TEST_F(SimShellTest, EchoRedirectedGoesToTheFileNotTheScreen) {
    WriteFile("C:\\WIDGET\\KEEP.TXT", "old\r\n");
    ASSERT_TRUE(Shell("ECHO C >C:\\WIDGET\\DRIVE.TXT\rEXIT"));
    ASSERT_TRUE(Shell("ECHO more>>C:\\WIDGET\\KEEP.TXT"));
    ASSERT_TRUE(Shell("ECHO gone >NUL"));
    // Shell still returns true: it tells that the interpreter ran, not that the command succeeded.
    ASSERT_TRUE(Shell("ECHO lost >C:\\NOWHERE\\X.TXT"));  // no such directory
    EXPECT_EQ(ReadFile("C:\\WIDGET\\DRIVE.TXT"), "C \r\n");  // the blank before > stays in the text
    EXPECT_EQ(ReadFile("C:\\WIDGET\\KEEP.TXT"), "old\r\nmore\r\n");
    EXPECT_FALSE(HostExists("C:\\NOWHERE\\X.TXT"));
    EXPECT_EQ(sim.stdoutText, "");
    EXPECT_EQ(sim.Row(1), std::string(80, ' '));
    // Appending would leave the line twice, so a single one shows that > starts the file afresh.
    ASSERT_TRUE(Shell("ECHO C >C:\\WIDGET\\DRIVE.TXT"));
    EXPECT_EQ(ReadFile("C:\\WIDGET\\DRIVE.TXT"), "C \r\n");  // replaced, not added to
}

}  // namespace
