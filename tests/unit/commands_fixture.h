// A command stage on the simulated PC: drives, run values and a package, then RunCommands directly.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/package_reader.h"
#include "platform/memory.h"
#include "platform/sim/sim_pc.h"
#include "sim_fixture.h"
#include "commands/command_runner.h"
#include "commands/destination.h"
#include "run/run_state.h"

// The shared drives (A: removable, C: fixed), then the run values the dialogue would leave:
// source A:\, destination C:\ACME\ on a fixed disk, nothing required, no install commands.
class CommandsTest : public SimTest {
protected:
    static constexpr int kReturned = -1;  // RunCommands gave a step instead of ending the run

    void SetUp() override {
        SimTest::SetUp();
        ResetRunState();
        run.screenRows = 25;
        run.screenColumns = 80;
        EXPECT_TRUE(Assign(run.bannerText.e(), Lit("ACME Tools")));
        SetPath(run.sourcePath, "A:\\");
        SetPath(run.destinationPath, "C:\\ACME\\");
        SetRequiredSize(0);
        Package({});
        // The start-up keeps only the command block's room of the arena.
        ASSERT_TRUE(ReserveArena(kStartedArena));
    }
    static constexpr uint16_t kStartedArena = 2000;

    static void SetPath(PathText& field, const std::string& text) {
        std::string padded = text + std::string(kPathFieldLength - text.size(), ' ');
        EXPECT_TRUE(Assign(field.e(), View{padded.data(), kPathFieldLength}));
    }
    static void SetRequiredSize(int32_t size) {
        run.requiredSize = size;
        std::string text = std::to_string(size);
        EXPECT_TRUE(Assign(run.requiredSizeText.e(), View{text.data(), static_cast<uint16_t>(text.size())}));
    }
    // The three header slots, then the install commands as slots 4 onward: the block as start-up
    // reads it into the arena (padded with empty lines, which take no slot, to the room it keeps),
    // where the runner moves it once the commands begin.
    void Package(const std::vector<std::string>& commands) {
        std::string block = "ACME Tools\rWidget Suite\r@DEST@\\ACME\\\r";
        for (const std::string& command : commands) block += command + '\r';
        ASSERT_LE(block.size(), kStartedArena);
        block.resize(kStartedArena, '\r');
        std::copy(block.begin(), block.end(), ArenaBase());
        run.blockLength = kStartedArena;
        ASSERT_EQ(SplitPackageBlock(View{ArenaBase(), kStartedArena}, run.commandLines),
                  BlockProblem::None);
    }
    // The exit code, or kReturned with the step RunCommands handed back.
    int Run(Step* next = nullptr) {
        try {
            Step step = RunCommands();
            if (next) *next = step;
            return kReturned;
        } catch (const SimExit& e) {
            return e.code;
        }
    }
    // Every command handed to the interpreter, in order.
    static std::vector<std::string> Calls() {
        std::vector<std::string> out;
        for (const SimShellCall& call : sim.shell) out.push_back(call.command);
        return out;
    }
    // The install commands handed to the interpreter: every shell call but the echoes.
    static std::vector<std::string> Commands() {
        std::vector<std::string> out;
        for (const SimShellCall& call : sim.shell)
            if (call.command.rfind("ECHO ", 0) != 0) out.push_back(call.command);
        return out;
    }
    // The texts echoed through the shell, in order.
    static std::vector<std::string> Echoes() {
        std::vector<std::string> out;
        for (const SimShellCall& call : sim.shell)
            if (call.command.rfind("ECHO ", 0) == 0)
                out.push_back(call.command.substr(5, call.command.find('\r') - 5));
        return out;
    }
    static std::string Cmd(const std::string& text) { return text + "\rEXIT"; }

};
