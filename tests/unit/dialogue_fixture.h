// The installation dialogue on the simulated PC: a configured installer, keys, screen rows.
#pragma once
#include <gtest/gtest.h>
#include <string>

#include "platform/sim/sim_pc.h"
#include "sim_fixture.h"
#include "run/run_state.h"

namespace dialogue_test {

// The package of most cases: author and title with the leading blank the reader keeps.
constexpr const char* kBlock = " ACME Tools\r Widget Suite 2.0\r@DEST@\\WIDGET\\\rCOPY @SRC@*.* @DEST@\r";
constexpr const char* kProgramPath = "A:\\SETUP\\ZEPHINST.EXE";
constexpr int kHung = -100;  // the run was still waiting for a key when the keys ran out

// Keys as text: every character is one key, "{X}" is the extended key with code X.
inline void PushKeys(const std::string& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == '{' && i + 2 < keys.size() && keys[i + 2] == '}') {
            sim.PushExtended(static_cast<uint8_t>(keys[i + 1]));
            i += 2;
        } else {
            sim.PushKeys(std::string(1, keys[i]));
        }
    }
}

// One attribute byte as a letter: . grey on black, b normal on blue, r bright white on red,
// i black on grey (field, monochrome title).
inline std::string AttributeLetters(const std::string& bytes) {
    std::string letters;
    for (unsigned char a : bytes)
        letters += a == 0x07 ? '.' : a == 0x17 ? 'b' : a == 0x4F ? 'r' : a == 0x70 ? 'i' : '?';
    return letters;
}

// A 65-character path field text.
inline std::string Field(const std::string& text) { return text + std::string(65 - text.size(), ' '); }

inline std::string Text65(const PathText& t) { return std::string(t.p, t.n); }

class DialogueTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        Configure();
    }

    // The installer lives in A:\SETUP\ and carries `block` (lines each ended by CR).
    void Package(const std::string& block, bool bypass = false) {
        SimPackage package;
        for (size_t start = 0, cr; (cr = block.find('\r', start)) != std::string::npos; start = cr + 1)
            package.lines.push_back(block.substr(start, cr - start));
        package.bypass = bypass ? 1 : 0;
        InstallInstaller(ConfiguredInstaller(package));
    }

    // Runs with the keys given; kHung when the run waits for more.
    static int Run(const std::string& keys) {
        PushKeys(keys);
        try {
            return SimRun();
        } catch (const SimHang&) {
            return kHung;
        }
    }

    // The run state of a dialogue step called on its own: 80x25 colour, all else zero.
    static void StepState() {
        ResetRunState();
        run.dosMajor = 5;
        run.screenRows = 25;
        run.screenColumns = 80;
        run.normalAttribute = 0x17;
        run.fieldAttribute = 0x70;
        run.titleAttribute = 0x4F;
    }

private:
    void Configure() {
        sim.programPath = kProgramPath;
        Package(kBlock);
    }
};

}  // namespace dialogue_test
