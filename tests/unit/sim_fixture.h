// The shared test fixture for runs on the simulated PC: a temporary folder per test holding
// drive A: (removable, with the installer as shipped at A:\ZEPHINST.EXE) and drive C: (fixed).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/sim/sim_pc.h"

// The package a configured installer carries (the fields PackageSave writes).
struct SimPackage {
    std::vector<std::string> lines;  // block lines without their CR, e.g. " ACME", " Title", "@DEST@\\X\\"
    uint8_t bypass = 0;
    uint8_t driveType = 0;
    uint32_t requiredSize = 0;
};

class SimTest : public ::testing::Test {
protected:
    // SimReset, then the two drives, current drive A:, DOS 5.00, the shipped installer,
    // and a low idle limit so a run that waits for a key it never gets fails fast.
    void SetUp() override;
    // Prints the screen, standard output and events when the test failed; removes the folder.
    void TearDown() override;
    // A fresh simulated PC for the next case of a table: the folder and the machine made
    // anew by the fixture's own SetUp.
    void Fresh() {
        SimTest::TearDown();
        SetUp();
    }

    // Writes (or replaces) a host file by its DOS name, making the folders on the way.
    void WriteFile(const std::string& dosName, const std::string& bytes);
    // The bytes of a host file by its DOS name; empty when it does not exist.
    std::string ReadFile(const std::string& dosName) const;
    bool HostExists(const std::string& dosName) const;

    // An installer as shipped: `length` zero bytes (at least 3072) with "QV" at offset 2882,
    // the 14 record bytes behind it zero, and a space as the last (spare) byte.
    static std::string ShippedInstaller(size_t length = 4096);
    // The file PackageSave makes of a shipped installer: record fields set, the block
    // (each line + CR) written over the last byte, then the tail space.
    static std::string ConfiguredInstaller(const SimPackage& package, size_t shippedLength = 4096);
    // Puts an installer file where sim.programPath says the program lives.
    void InstallInstaller(const std::string& bytes);

    // Runs one piece of the installer outside a whole run: the exit code it ended the run
    // with, or -1 when it returned.
    static int ExitCodeOf(const std::function<void()>& piece) {
        try {
            piece();
        } catch (const SimExit& exit) {
            return exit.code;
        }
        return -1;
    }

    // Every row as "NN|text| AA*count ..." (attribute runs), then the cursor: for failure reports.
    static std::string ScreenDump();

    std::filesystem::path root;
};
