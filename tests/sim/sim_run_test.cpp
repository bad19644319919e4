// SimRun: every run starts as a fresh process on the simulated PC and ends with its exit code.
#include <string>

#include "platform/console.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "sim_fixture.h"
#include "run/run_state.h"

namespace {

using SimRunTest = SimTest;

TEST_F(SimRunTest, EachRunStartsWithoutTheLastRunsFilesAdapterOrArena) {
    // Left behind as if by an earlier run: file 1 open, the adapter fixed, the arena shrunk.
    ASSERT_TRUE(OpenFile(Lit("A:\\ZEPHINST.EXE"), 1, FileMode::Input));
    EXPECT_EQ(DisplayAdapterType(), 7);
    ASSERT_TRUE(ReserveArena(10));
    EXPECT_FALSE(ReserveArena(11));

    sim.adapterCode = 1;
    sim.commandTail = "/X";
    EXPECT_EQ(SimRun(), 2);
    EXPECT_EQ(sim.exitCode, 2);
    ASSERT_FALSE(sim.shell.empty());
    EXPECT_EQ(sim.shell.back().command, "ECHO Invalid Command Option\rEXIT");  // the record was read
    EXPECT_TRUE(run.monochromeDisplay);
    EXPECT_EQ(ArenaCapacity(), 40000);
    EXPECT_TRUE(AtEndOfFile(1));  // DOS closed what the run left open
}

}  // namespace
