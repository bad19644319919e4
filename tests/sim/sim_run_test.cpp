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

// GrowArena takes back the length the run started with, the unpack area behind the bytes kept;
// it refuses while those bytes reach into the area, and when DOS has not got the memory free.
TEST_F(SimRunTest, GrowArenaTakesTheWholeLengthBackUntilTheNextReserve) {
    static constexpr struct {
        uint16_t kept;
        int fail;
        bool grows;
    } kCases[] = {
        {1000, -1, true},
        {40000 - kUnpackAreaBytes, -1, true},
        {40000 - kUnpackAreaBytes + 1, -1, false},
        {1000, 0, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.kept);
        SimReset();
        sim.failGrowArenaAfter = c.fail;
        ASSERT_TRUE(ReserveArena(c.kept));
        unpackArea[0] = 0;
        EXPECT_EQ(GrowArena(), c.grows);
        EXPECT_EQ(sim.arenaGrown, c.grows);
        EXPECT_EQ(ArenaCapacity(), c.grows ? 40000 : c.kept);
        if (c.grows) {
            EXPECT_EQ(unpackArea[0], static_cast<char>(0xA5));  // what DOS left there
        }
        ASSERT_TRUE(ReserveArena(c.kept));
        EXPECT_FALSE(sim.arenaGrown);
        EXPECT_EQ(ArenaCapacity(), c.kept);
    }
}

}  // namespace
