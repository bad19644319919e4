// Install-mode limits at their edges: the own path the name buffer holds, a BlockLength as long
// as the file, and a block larger than the memory kept for it.
#include <cstdint>
#include <string>

#include "hardening_fixture.h"

namespace {

constexpr size_t kBlockLengthAt = 2884;

class InstallLimitsTest : public HardeningTest {};

TEST_F(InstallLimitsTest, EachLimitInstallsAtItsEdgeAndIsRefusedPastIt) {
    struct Case {
        const char* name;
        size_t pathLength;     // of the installer's own path, A:\ + directories + ZEPHINST.EXE
        bool blockAsLongAsFile;  // BlockLength set to the file's length: the block would start before it
        int arenaExtra;        // arena bytes beyond the block's length
        const char* message;
    };
    // The name buffer holds the path and two NULs in 80 bytes; the block must start at
    // position 1 or later; the arena must hold the whole block.
    static constexpr Case kCases[] = {
        {"own path of 78 characters", 78, false, 1000, "Installation Complete"},
        {"own path of 79 characters", 79, false, 1000, "Invalid Installation File"},
        {"BlockLength as long as the file", 15, true, 30000, "Invalid Installation File"},
        {"arena exactly the block", 15, false, 0, "Installation Complete"},
        {"arena one byte short", 15, false, -1, "Invalid Installation File"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Directories of single letters, so the path has exactly the length asked for.
        std::string path = "A:";
        while (path.size() + 13 < c.pathLength) path += path.size() + 15 <= c.pathLength ? "\\D" : "D";
        path += "\\ZEPHINST.EXE";
        ASSERT_EQ(path.size(), c.pathLength);
        sim.programPath = path;
        std::string installer = ConfiguredInstaller(TestPackage());
        size_t blockLength = static_cast<uint8_t>(installer[kBlockLengthAt]) << 8 |
                             static_cast<uint8_t>(installer[kBlockLengthAt + 1]);
        if (c.blockAsLongAsFile) blockLength = installer.size();
        installer[kBlockLengthAt] = static_cast<char>(blockLength >> 8);
        installer[kBlockLengthAt + 1] = static_cast<char>(blockLength);
        InstallInstaller(installer);
        sim.arenaBytes = static_cast<uint32_t>(blockLength + c.arenaExtra);
        PushDrivingKeys();
        RunEnd end = RunInstall();
        ExpectCleanEnd(end);
        EXPECT_EQ(end.echoed, c.message);
    }
}

}  // namespace
