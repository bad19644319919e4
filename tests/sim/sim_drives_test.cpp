// Names, drives and directories on the simulated PC: host paths, find-first, the result codes
// of DriveInfo and ProbeDirectory, and the per-drive current directory.
#include <string>

#include "platform/dos_services.h"
#include "sim_fixture.h"

namespace {

using SimDrivesTest = SimTest;

// Checks how DOS names become host paths, how files and directories are matched, and which codes
// the drive services return. Each test prepares host files or sim.drives fields, calls a service,
// and compares its result or the state it leaves. After a refused call the outputs, the current
// directory and the host must be as they were.
uint16_t Probe(const std::string& path) {
    return ProbeDirectory(View{path.data(), static_cast<uint16_t>(path.size())});
}

TEST_F(SimDrivesTest, HostPathResolvesDriveDirectoryDotsAndCase) {
    sim.drives['C'].currentDirectory = "ACME\\DATA";
    struct Case {
        const char* dosName;
        std::string host;
    };
    // A name without a drive goes to the current one, A:, and a name without a leading backslash
    // starts in the drive's current directory: C:..\x climbs from ACME\DATA to ACME. Going up from
    // the root stays at the root. Long names are cut to eight and three characters, so
    // LONGFILENAME.TEXT becomes LONGFILE.TEX.
    const Case kCases[] = {
        {"c:file.txt", "C/ACME/DATA/FILE.TXT"},
        {"C:\\file.txt", "C/FILE.TXT"},
        {"C:..\\x", "C/ACME/X"},
        {"C:\\a\\.\\b\\..\\c", "C/A/C"},
        {"C:\\..\\..\\x", "C/X"},
        {"readme", "A/README"},
        {"C:\\LONGFILENAME.TEXT", "C/LONGFILE.TEX"},
        {"C:/A/B", "C/A/B"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dosName);
        EXPECT_EQ(sim.HostPath(c.dosName), root / c.host);
    }
    EXPECT_TRUE(sim.HostPath("Q:\\X").empty());
}

TEST_F(SimDrivesTest, FileExistsMatchesAsDosDoes) {
    WriteFile("C:\\ACME\\SETUP.EXE", "x");
    WriteFile("C:\\ACME\\README", "x");
    struct Case {
        const char* name;
        bool found;
    };
    static constexpr Case kCases[] = {
        {"C:\\ACME\\SETUP.EXE", true}, {"c:\\acme\\setup.exe", true}, {"C:\\ACME\\*.*", true},
        {"C:\\ACME\\S?TUP.*", true},   {"C:\\ACME\\SETUP", false},    {"C:\\ACME\\README.*", true},
        {"C:\\ACME\\READ?", false},    {"C:\\ACME\\READ????", true},  {"C:\\ACME\\*.TXT", false},
        {"C:\\ACME", false},           {"C:\\*", false},              {"C:\\ACME\\*", true},  // * alone: names without extension
        {"C:\\NONE\\*.*", false},
        {"Q:\\SETUP.EXE", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileExists(View{c.name, static_cast<uint16_t>(std::string(c.name).size())}), c.found);
    }
    std::string longName = "C:\\ACME\\" + std::string(70, '\\') + "SETUP.EXE";  // 87 characters
    EXPECT_FALSE(FileExists(View{longName.data(), static_cast<uint16_t>(longName.size())}));
    sim.drives['C'].ready = false;
    EXPECT_FALSE(FileExists(Lit("C:\\ACME\\SETUP.EXE")));
}

TEST_F(SimDrivesTest, ProbeDirectoryCodes) {
    WriteFile("C:\\ACME\\SETUP.EXE", "x");
    struct Case {
        const char* path;
        uint16_t code;
    };
    // 258 means the last part is missing or is a file, 259 that the folder before it or the drive
    // is missing, and 274 that the path ends in a backslash. A wildcard that matches a directory
    // counts as found.
    static constexpr Case kCases[] = {
        {"C:\\ACME", 0},           {"C:\\ACME\\SETUP.EXE", 258}, {"C:\\ACME\\NONE", 258},
        {"C:\\NONE\\X", 259},      {"Q:\\ACME", 259},            {"C:\\ACME\\", 274},
        {"C:\\AC*", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Probe(c.path), c.code);
    }
    sim.drives['C'].ready = false;
    // A drive that is not ready gives a plain 2, distinct from the 256 + 2 = 258 of a missing
    // directory.
    EXPECT_EQ(Probe("C:\\ACME"), 2);
}

TEST_F(SimDrivesTest, DriveInfoCodesAndOutputs) {
    sim.drives['C'].currentDirectory = "ACME";
    sim.drives['C'].freeBytes = 1'040'384;
    sim.drives['C'].totalBytes = 2'000'000;
    Text<65> directory;
    EXPECT_TRUE(Fill(directory.e(), ' ', 65));
    uint32_t freeBytes = 7, totalBytes = 8;
    EXPECT_EQ(DriveInfo(3, directory.e(), freeBytes, totalBytes), 0);
    // The name is followed by one NUL, and the blanks after it are left from Fill. The length 6 is
    // given because the literal holds a NUL.
    EXPECT_EQ(std::string(directory.p, 6), std::string("ACME\0 ", 6));
    EXPECT_EQ(directory.n, 65);
    EXPECT_EQ(freeBytes, 1'040'384u);
    EXPECT_EQ(totalBytes, 2'000'000u);

    struct Case {
        uint16_t drive;
        uint16_t code;
    };
    static constexpr Case kCases[] = {{4, 256 + 15}, {27, 256 + 15}, {1, 2}};
    sim.drives['A'].ready = false;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.drive);
        // The marks 7 and 8 and the blanks are set again for every case, so a failed call that
        // writes an output is caught.
        freeBytes = 7;
        totalBytes = 8;
        EXPECT_TRUE(Fill(directory.e(), ' ', 65));
        EXPECT_EQ(DriveInfo(c.drive, directory.e(), freeBytes, totalBytes), c.code);
        EXPECT_EQ(freeBytes, 7u);
        EXPECT_EQ(totalBytes, 8u);
        EXPECT_EQ(std::string(directory.p, 65), std::string(65, ' '));
    }
    // Drive 0 asks for the current drive. A: is still not ready here, so the success must come
    // from C:.
    sim.currentDrive = 'C';
    EXPECT_EQ(DriveInfo(0, directory.e(), freeBytes, totalBytes), 0);
}

TEST_F(SimDrivesTest, DirectoriesAreMadeAndEnteredPerDrive) {
    MakeDirectory(Lit("C:\\ACME"));
    MakeDirectory(Lit("C:\\ACME\\DATA\\DEEP"));  // parent missing: nothing happens
    MakeDirectory(Lit("C:\\ACME\\BIN\\"));       // trailing backslash: refused
    EXPECT_TRUE(HostExists("C:\\ACME"));
    EXPECT_FALSE(HostExists("C:\\ACME\\DATA"));
    EXPECT_FALSE(HostExists("C:\\ACME\\BIN"));

    ChangeDirectory(Lit("C:\\ACME"));
    EXPECT_EQ(sim.drives['C'].currentDirectory, "ACME");
    // Each drive has its own current directory, so entering one on C: does not make C: the current
    // drive.
    EXPECT_EQ(sim.currentDrive, 'A');
    ChangeDirectory(Lit("C:\\NONE"));
    EXPECT_EQ(sim.drives['C'].currentDirectory, "ACME");
    // With no backslash after the colon the name is relative to ACME, and it is stored in capitals
    // as SUB.
    MakeDirectory(Lit("C:sub"));
    EXPECT_TRUE(HostExists("C:\\ACME\\SUB"));
    ChangeDirectory(Lit("C:\\"));
    EXPECT_EQ(sim.drives['C'].currentDirectory, "");

    sim.drives['A'].writeProtected = true;
    MakeDirectory(Lit("A:\\NEW"));
    EXPECT_FALSE(HostExists("A:\\NEW"));
}

}  // namespace
