// Install mode with DOS failing at every file operation and with a hostile machine: each run
// ends cleanly, refuses a package it could not read whole and never reports a success it lacks.
#include <cstdint>
#include <string>

#include "hardening_fixture.h"
#include "platform/memory.h"

namespace {

constexpr uint16_t kRecordBytes = 16;

class InstallFaultsTest : public HardeningTest {
protected:
    void SetUp() override {
        HardeningTest::SetUp();
        installer = ConfiguredInstaller(TestPackage());
        blockLength = static_cast<uint16_t>(installer.size() - ShippedInstaller().size());
    }
    void Fresh() {
        SimTest::Fresh();
        InstallInstaller(installer);
        PushDrivingKeys();
    }
    // Install commands handed to the interpreter (everything but ECHO and CLS).
    static int InstallCommandsRun() {
        int count = 0;
        for (const SimShellCall& call : sim.shell)
            count += call.command.rfind("ECHO ", 0) != 0 && call.command.rfind("CLS", 0) != 0;
        return count;
    }

    std::string installer;
    uint16_t blockLength = 0;
};

TEST_F(InstallFaultsTest, UntouchedRunInstallsEveryCommand) {
    Fresh();
    RunEnd end = RunInstall();
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(end.echoed, "Installation Complete");
    EXPECT_EQ(InstallCommandsRun(), 4);  // MD, COPY, the floppy COPY (A: is removable), DEL
}

// Every open and every read install mode makes is of its own file, for the record, the header
// code and then the block: a failed open or a read that got less than asked refuses the file before any
// command runs. The loop stops at the first operation the run no longer reaches.
TEST_F(InstallFaultsTest, FailedOpenOrShortReadOfTheInstallerRefusesIt) {
    struct Kind {
        const char* name;
        int SimPc::*countdown;
    };
    const Kind kinds[] = {{"open", &SimPc::failOpenAfter}, {"read", &SimPc::failReadAfter}};
    const uint16_t shorts[] = {0, 1, 2, 8, 15, 16, static_cast<uint16_t>(blockLength - 1)};
    for (const Kind& kind : kinds) {
        for (uint16_t shortBytes : shorts) {
            int reached = 0;
            for (int operation = 0;; ++operation) {
                SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(operation) + " short " +
                             std::to_string(shortBytes));
                Fresh();
                sim.*kind.countdown = operation;
                sim.shortBytes = shortBytes;
                RunEnd end = RunInstall();
                ExpectCleanEnd(end);
                if (sim.*kind.countdown != -1) {
                    // Not reached: the run went by without it and must have installed.
                    EXPECT_EQ(end.echoed, "Installation Complete");
                    break;
                }
                ++reached;
                const uint16_t reads[] = {kRecordBytes, HeaderCodePlace().bytes, blockLength};
                uint16_t asked = kind.countdown == &SimPc::failReadAfter ? reads[operation] : 0;
                bool whole = kind.countdown == &SimPc::failReadAfter && shortBytes >= asked;
                EXPECT_EQ(end.echoed, whole ? "Installation Complete" : "Invalid Installation File");
                if (!whole) {
                    EXPECT_EQ(end.code, 2);
                    EXPECT_EQ(InstallCommandsRun(), 0);
                }
                if (HasFailure()) return;
            }
            // Opens: the record's, the block's. Reads: the record, the header code, the block.
            EXPECT_EQ(reached, kind.countdown == &SimPc::failReadAfter ? 3 : 2) << kind.name;
        }
    }
}

// Header code that a tool changed (it rewrote the MZ header but kept the record): its sum no
// longer agrees, and the file is refused before any of it could run, in install and author mode.
TEST_F(InstallFaultsTest, ChangedHeaderCodeRefusesTheFile) {
    HeaderCode code = HeaderCodePlace();
    const uint16_t changed[] = {0, static_cast<uint16_t>(code.bytes - 1)};  // the first and the last byte read
    for (const char* tail : {"", "/C"}) {
        for (uint16_t at : changed) {
            SCOPED_TRACE(std::string(tail) + " byte " + std::to_string(at));
            std::string file = installer;
            file[code.position - 1u + at] ^= 0x01;
            SimTest::Fresh();
            InstallInstaller(installer);
            WriteFile(sim.programPath, file);  // the tool's rewrite, after the installer was made
            WriteFile("A:\\ZEPHINST.CFG", " ACME\r\n");
            sim.commandTail = tail;
            PushDrivingKeys();
            RunEnd end = RunInstall();
            EXPECT_EQ(end.echoed, "Invalid Installation File");
            EXPECT_EQ(end.code, 2);
            EXPECT_EQ(InstallCommandsRun(), 0);
            EXPECT_EQ(ReadFile(sim.programPath), file);
        }
    }
}

TEST_F(InstallFaultsTest, InstallModeWritesNoFile) {
    Fresh();
    sim.failWriteAfter = 0;
    RunEnd end = RunInstall();
    EXPECT_EQ(end.echoed, "Installation Complete");
    EXPECT_EQ(sim.failWriteAfter, 0) << "install mode wrote to a file";
    EXPECT_EQ(ReadFile(sim.programPath), installer);
}

TEST_F(InstallFaultsTest, HostileMachineEndsWithAnHonestMessage) {
    // The destination is C: (typed over the default's drive letter), so the installer's own
    // drive A: stays readable.
    struct Case {
        const char* name;
        uint32_t freeBytes;
        bool ready, writeProtected, comspec;
        int code;
        const char* message;  // nullptr: no interpreter, nothing can be echoed
        int commands;
        bool directoryMade;
    };
    static constexpr Case kCases[] = {
        // Enter at the free-space prompt retries, Escape goes back to the screen, then aborts.
        {"full disk", 1000, true, false, true, 1, "Installation Aborted", 0, false},
        {"drive not ready", 10'000'000, false, false, true, 1, "Installation Aborted", 0, false},
        // The directory cannot be made: no command runs; Enter retries until Escape aborts.
        {"write-protected", 10'000'000, true, true, true, 1, "Installation Aborted", 0, false},
        // Nothing can run, so the run stops at the first command, not claiming to be complete.
        {"no interpreter", 10'000'000, true, false, false, 2, nullptr, 0, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SimTest::Fresh();
        InstallInstaller(installer);
        sim.PushKeys("\rC\r");
        PushDrivingKeys();
        SimDrive& drive = sim.drives['C'];
        drive.freeBytes = c.freeBytes;
        drive.ready = c.ready;
        drive.writeProtected = c.writeProtected;
        if (!c.comspec) sim.environment.clear();
        RunEnd end = RunInstall();
        EXPECT_EQ(end.code, c.code);
        EXPECT_EQ(end.echoed, c.message ? c.message : "");
        EXPECT_EQ(InstallCommandsRun(), c.commands);
        EXPECT_EQ(sim.writesOutsideScreen, 0u);
        EXPECT_EQ(sim.stdoutText.substr(sim.stdoutText.size() - 12), "ACME Tools\r\n");
        // The message nobody could echo is printed on standard output instead.
        if (!c.comspec) {
            EXPECT_NE(sim.stdoutText.find("Command Interpreter Not Started\r\n ACME Tools\r\n"), std::string::npos);
        }
        EXPECT_EQ(ReadFile(sim.programPath), installer);
        EXPECT_EQ(HostExists("C:\\WIDGET"), c.directoryMade);
    }
}

}  // namespace
