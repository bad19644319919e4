// Author mode with DOS failing at every open and read, and with the disk filling up at every
// size around what the save needs: the installer file is either saved exactly or left as it
// was, and "Installation Commands Saved" is printed only for a save that was made.
#include <cstdint>
#include <string>

#include "hardening_fixture.h"
#include "platform/memory.h"

namespace {

constexpr size_t kFieldsOffset = 2884;
constexpr const char* kConfig =
    "@AUTHOR@ ACME Tools\r\n@TITLE@ Widget Suite 2.0\r\n@TYPE@HD\r\n@SIZE@1500000\r\n@DEST@\\WIDGET\\\r\n"
    "@BYPASS@FALSE\r\nMD @DEST@DATA\r\n\r\nCOPY @SRC@*.* @DEST@\r\n";
const std::string kBlock = " ACME Tools\r Widget Suite 2.0\r@DEST@\\WIDGET\\\rMD @DEST@DATA\r\rCOPY @SRC@*.* @DEST@\r";
const std::string kFields("\x00\x51\x00\x00\x16\xE3\x60", 7);
// The reads by position, in order: the record and the header code at start-up, the whole
// configuration file, the save's old fields and old last byte.
const uint16_t kReadSizes[] = {16, HeaderCodePlace().bytes, static_cast<uint16_t>(std::string(kConfig).size()), 7, 1};

class SaveFaultsTest : public HardeningTest {
protected:
    void Fresh() {
        SimTest::Fresh();
        before = ShippedInstaller();
        InstallInstaller(before);
        WriteFile("A:\\ZEPHINST.CFG", kConfig);
        sim.commandTail = "/C";
    }
    std::string Saved() const {
        std::string file = before.substr(0, before.size() - 1) + kBlock + " ";
        file.replace(kFieldsOffset, kFields.size(), kFields);
        return file;
    }
    // Saved exactly and said so, or refused with a message, the file untouched, nothing claimed.
    void ExpectSavedOrUntouched(int code) {
        const bool claimed = sim.stdoutText.find("Installation Commands Saved") != std::string::npos;
        if (code == 0) {
            EXPECT_EQ(ReadFile(sim.programPath), Saved());
            EXPECT_TRUE(claimed);
            return;
        }
        EXPECT_EQ(code, 2);
        EXPECT_EQ(ReadFile(sim.programPath), before);
        EXPECT_FALSE(claimed);
        EXPECT_FALSE(sim.LastEcho().empty());
        EXPECT_EQ(sim.writesOutsideScreen, 0u);
    }
    std::string before;
};

// Opens: the record at start-up, the configuration file, the installer for the save. Reads by
// position: the record, the header code, the configuration file, then the save's own. A short read that still got everything it asked
// for changes nothing; any other failure refuses.
TEST_F(SaveFaultsTest, EveryOpenAndReadFailingInTurnSavesExactlyOrNotAtAll) {
    struct Kind {
        const char* name;
        int SimPc::*countdown;
        int operations;  // how many of them author mode makes
    };
    const Kind kinds[] = {{"open", &SimPc::failOpenAfter, 3}, {"read", &SimPc::failReadAfter, 5}};
    for (const Kind& kind : kinds) {
        for (uint16_t shortBytes : {0, 1, 5, 7, 16}) {
            int reached = 0, refused = 0;
            for (int operation = 0; operation < 10; ++operation) {
                SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(operation) + " short " +
                             std::to_string(shortBytes));
                Fresh();
                sim.*kind.countdown = operation;
                sim.shortBytes = shortBytes;
                int code = -1;
                ASSERT_NO_THROW(code = SimRun());
                ExpectSavedOrUntouched(code);
                if (sim.*kind.countdown != -1) {
                    EXPECT_EQ(code, 0);  // not reached: a plain save
                    break;
                }
                ++reached;
                refused += code != 0;
            }
            EXPECT_EQ(reached, kind.operations);
            // Every failed open refuses; a read refuses when it got less than it asked for.
            int expected = kind.countdown == &SimPc::failOpenAfter ? kind.operations : 0;
            if (!expected)
                for (uint16_t asked : kReadSizes) expected += shortBytes < asked;
            EXPECT_EQ(refused, expected);
        }
    }
}

TEST_F(SaveFaultsTest, DiskFillingUpAtEverySizeAroundTheSaveSavesExactlyOrNotAtAll) {
    // The file grows by the block and its TailByte, less the last byte they replace.
    const uint32_t growth = static_cast<uint32_t>(kBlock.size());
    for (uint32_t free = 0; free <= growth + 1; ++free) {
        SCOPED_TRACE("free " + std::to_string(free));
        Fresh();
        sim.drives['A'].freeBytes = free;
        int code = SimRun();
        ExpectSavedOrUntouched(code);
        EXPECT_EQ(code == 0, free >= growth);
        if (code != 0) {
            EXPECT_EQ(sim.LastEcho(), "Installer file not changed: write failed");
        }
    }
}

}  // namespace
