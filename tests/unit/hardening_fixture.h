// Whole install-mode runs for the corruption, fault and limit tests: a configured installer that
// uses every kind of install line, keys that carry a run to its end, and what the run ended with.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/sim/sim_pc.h"
#include "sim_fixture.h"

struct RunEnd {
    int code = -1;       // exit code; -1 when the run hung
    std::string echoed;  // the last text echoed through the shell (the FinalMessage)
};

class HardeningTest : public SimTest {
protected:
    // Header lines, macros, an empty line, IF HD / IF FLP blocks and CHGDRV.
    static SimPackage TestPackage() {
        return SimPackage{{" ACME Tools", " Widget Suite 2.0", "@DEST@\\WIDGET\\", "MD @DEST@DATA", "",
                           "COPY @SRC@*.* @DEST@", "IF HD", "COPY @SRC@HARD\\*.* @DEST@DATA >NUL",
                           "IF FLP", "CHGDRV", "COPY @SRC@FLOPPY\\*.* @DRV@: >NUL", "DEL @DRV@:\\SETUP.TMP"},
                          0, 0, 1500000};
    }

    // Enter at the notice, the fields and the disk-change prompt, then Escapes that end
    // whatever still waits (a retry prompt, the free-space prompt, an editor).
    static void PushDrivingKeys() {
        sim.PushKeys(std::string(8, '\r'));
        sim.PushKeys(std::string(40, '\x1b'));
    }

    static RunEnd RunInstall() {
        RunEnd end;
        try {
            end.code = SimRun();
        } catch (const SimHang&) {
            return end;
        }
        end.echoed = sim.LastEcho();
        return end;
    }

    // Every run ends through the end sequence: exit code 0, 1 or 2, a FinalMessage, the
    // screen reset, and nothing written outside the screen.
    static void ExpectCleanEnd(const RunEnd& end) {
        EXPECT_GE(end.code, 0) << "the run hung";
        EXPECT_LE(end.code, 2);
        EXPECT_FALSE(end.echoed.empty()) << "no FinalMessage";
        EXPECT_EQ(sim.writesOutsideScreen, 0u);
        EXPECT_GE(sim.videoResets, 1u);
    }
};
