// A configured installer corrupted byte by byte and cut short: every install-mode run still ends
// through the end sequence with a FinalMessage, without a hang or a write outside the screen.
#include <cstdint>
#include <string>
#include <vector>

#include "hardening_fixture.h"

namespace {

constexpr size_t kRecordOffset = 2882, kRecordSize = 16;

class CorruptionSweepTest : public HardeningTest {
protected:
    void SetUp() override {
        HardeningTest::SetUp();
        good = ConfiguredInstaller(TestPackage());
        blockLength = static_cast<uint8_t>(good[kRecordOffset + 2]) << 8 | static_cast<uint8_t>(good[kRecordOffset + 3]);
        blockOffset = good.size() - 1 - blockLength;
    }

    RunEnd RunWith(const std::string& installer) {
        Fresh();
        InstallInstaller(installer);
        PushDrivingKeys();
        return RunInstall();
    }

    // Every value tried at one byte of the file: line end, macro sign, extremes, bit flips.
    static std::vector<uint8_t> ValuesFor(uint8_t original) {
        return {0x00, 0x0D, '@', 0xFF, static_cast<uint8_t>(original ^ 0x01), static_cast<uint8_t>(original ^ 0x20),
                static_cast<uint8_t>(original ^ 0x80)};
    }

    std::string good;
    size_t blockLength = 0, blockOffset = 0;
};

TEST_F(CorruptionSweepTest, UntouchedInstallerInstallsWithTheDrivingKeys) {
    RunEnd end = RunWith(good);
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(end.echoed, "Installation Complete");
}

TEST_F(CorruptionSweepTest, EveryByteOfTheRecordAndTheBlock) {
    std::vector<size_t> offsets;
    for (size_t i = 0; i < kRecordSize; ++i) offsets.push_back(kRecordOffset + i);
    for (size_t i = blockOffset; i < good.size(); ++i) offsets.push_back(i);  // the TailByte too
    int completed = 0, runs = 0;
    for (size_t offset : offsets) {
        for (uint8_t value : ValuesFor(static_cast<uint8_t>(good[offset]))) {
            if (value == static_cast<uint8_t>(good[offset])) continue;
            SCOPED_TRACE("offset " + std::to_string(offset) + " value " + std::to_string(value));
            std::string bad = good;
            bad[offset] = static_cast<char>(value);
            RunEnd end = RunWith(bad);
            ExpectCleanEnd(end);
            if (HasFailure()) return;  // one dump is enough
            completed += end.code == 0;
            ++runs;
        }
    }
    // Most single-byte changes inside command text still install; the record's are refused.
    EXPECT_GT(completed, 0);
    EXPECT_LT(completed, runs);
}

TEST_F(CorruptionSweepTest, FileCutShortAtManyLengths) {
    std::vector<size_t> lengths;
    for (size_t n = 0; n < 64; ++n) lengths.push_back(n);
    for (size_t n = 64; n < kRecordOffset - 16; n += 97) lengths.push_back(n);
    for (size_t n = kRecordOffset - 16; n < kRecordOffset + kRecordSize + 16; ++n) lengths.push_back(n);
    for (size_t n = kRecordOffset + kRecordSize + 16; n < blockOffset; n += 13) lengths.push_back(n);
    for (size_t n = blockOffset; n < good.size(); ++n) lengths.push_back(n);
    for (size_t length : lengths) {
        SCOPED_TRACE("length " + std::to_string(length));
        RunEnd end = RunWith(good.substr(0, length));
        ExpectCleanEnd(end);
        if (HasFailure()) return;
        // Cut before the block's second byte, the bytes read as the block hold no line at all
        // (or the record is gone); a later cut reads a shifted block, which may still install.
        if (length < blockOffset + 2) {
            EXPECT_EQ(end.echoed, "Invalid Installation File");
        }
    }
}

}  // namespace
