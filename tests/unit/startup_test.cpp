// Start-up, mode selection, record decoding, ReadPackage and the end of the run, on the simulated PC.
#include <gtest/gtest.h>

#include <string>

#include "core/package_reader.h"
#include "run/own_package.h"
#include "platform/sim/sim_pc.h"
#include "sim_fixture.h"
#include "run/end_run.h"
#include "run/run_state.h"

namespace {

// Runs the installer on the simulated PC from an image written beforehand, or calls ReadPackage
// and the EndRun functions alone, and checks what is left in run and sim. Whole runs go through
// SimRun once the image, the command tail and the PC's settings are in place. Direct calls go
// through ExitCodeOf after ResetRunState, with the fields the call depends on filled in by hand.
// Tests that loop over cases call Fresh at the top of each pass, so every case sets up its own
// disk and PC.
constexpr const char* kBannerLine = "ZEPH INSTALL version 1.1  Software installer for DOS\r\n";

class StartupTest : public SimTest {
protected:
    // A configured installer whose block is given raw, so a test can put text after its last CR.
    static std::string Installer(const std::string& block, uint8_t bypass = 0, uint32_t size = 0) {
        std::string file = ConfiguredInstaller(SimPackage{{}, bypass, 0, size});
        // The last byte comes off here and a blank goes back on after the block, so the block sits
        // directly behind the record.
        file.pop_back();
        // The length is stored high byte first: the 45-byte block of RecordFieldsDecode is written
        // as 0 and 45.
        file[2884] = static_cast<char>(block.size() >> 8);
        file[2885] = static_cast<char>(block.size() & 0xFF);
        return file + block + " ";
    }
};

TEST_F(StartupTest, EveryStartUpFailureEndsWithItsMessageBannerAndExitCode) {
    struct Case {
        const char* name;
        uint16_t dosVersion;
        bool signature;
        const char* tail;
        const char* message;
        // What standard output must end with. For DOS 1 it is a bare line end, so that row does
        // not tell whether a banner came before it.
        const char* lastLine;
    };
    static constexpr Case kCases[] = {
        {"dos 1", 199, true, "", "Reequires DOS 2.x and up", "\r\n"},
        {"no signature", 500, false, "", "Invalid Installation File", kBannerLine},
        {"no signature, author mode", 500, false, "/C", "Invalid Installation File", kBannerLine},
        {"never configured", 500, true, "", "Invalid Installation File", kBannerLine},
        {"bad option", 500, true, "/X", "Invalid Command Option", kBannerLine},
        {"other switch", 500, true, "-C", "Invalid Command Option", kBannerLine},
        {"missing config", 500, true, "/C NOSUCH.CFG", "Installation file Not Found", kBannerLine},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        std::string file = ShippedInstaller();
        // Byte 2883 lies just before the two length bytes. With it changed the file is refused,
        // with /C as well as without.
        if (!c.signature) file[2883] = 'X';
        InstallInstaller(file);
        // The default configuration file exists in every case, so the unsigned /C row cannot end
        // merely because that file is missing.
        WriteFile("A:\\ZEPHINST.CFG", "x");
        sim.dosVersion = c.dosVersion;
        sim.commandTail = c.tail;
        EXPECT_EQ(SimRun(), 2);
        EXPECT_EQ(sim.LastEcho(), c.message);
        // If the output were shorter than the expected ending, the subtraction below would wrap
        // round and substr would throw.
        ASSERT_GE(sim.stdoutText.size(), std::string(c.lastLine).size());
        EXPECT_EQ(sim.stdoutText.substr(sim.stdoutText.size() - std::string(c.lastLine).size()), c.lastLine);
        EXPECT_EQ(sim.bells, 1u);
        EXPECT_TRUE(sim.CursorVisible());
        EXPECT_EQ(sim.videoResets, 1u);
    }
}

TEST_F(StartupTest, CommandLineChoosesTheMode) {
    struct Case {
        const char* tail;
        const char* configName;  // nullptr: not author mode
        const char* message;     // when the run ends at start-up
    };
    // The switch letter may have either case and the name is made upper case. A name starts right
    // after the C and keeps its leading blank, so "/C MY.CFG" looks for " MY.CFG", while blanks
    // alone, as in " /C  ", leave the default name.
    static constexpr Case kCases[] = {
        {"/c", "ZEPHINST.CFG", nullptr},
        {"/C", "ZEPHINST.CFG", nullptr},
        {" /C  ", "ZEPHINST.CFG", nullptr},
        {"/CMY.CFG", "MY.CFG", nullptr},
        {"/cmy.cfg", "MY.CFG", nullptr},
        {"/C MY.CFG", " MY.CFG", nullptr},
        {"/X", nullptr, "Invalid Command Option"},
        {"-C", nullptr, "Invalid Command Option"},
        {"/C OTHER.CFG", nullptr, "Installation file Not Found"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tail);
        Fresh();
        InstallInstaller(ShippedInstaller());
        WriteFile("A:\\ZEPHINST.CFG", "x");
        WriteFile("A:\\MY.CFG", "x");
        // The leading blank belongs to the name: the "/C MY.CFG" row needs exactly this file to
        // get past the lookup.
        WriteFile("A:\\ MY.CFG", "x");
        sim.commandTail = c.tail;
        // The exit code is left unchecked, because a file holding just "x" serves only to be
        // found. Author-mode rows may end with any message but the two of start-up.
        SimRun();
        if (c.configName) {
            EXPECT_EQ(std::string(run.configFileName.p, run.configFileName.n), c.configName);
            EXPECT_NE(sim.LastEcho(), "Installation file Not Found");
            EXPECT_NE(sim.LastEcho(), "Invalid Command Option");
        } else {
            EXPECT_EQ(sim.LastEcho(), c.message);
        }
    }
}

TEST_F(StartupTest, ConfigNameThatDosCannotTakeIsRefusedAsNotFound) {
    InstallInstaller(ShippedInstaller());
    // The name alone is 80 characters long. The refusal must look like that of a missing file, not
    // like a bad option.
    sim.commandTail = "/C" + std::string(80, 'N');
    EXPECT_EQ(SimRun(), 2);
    EXPECT_EQ(sim.LastEcho(), "Installation file Not Found");
}

TEST_F(StartupTest, AdapterCodePicksTheColourScheme) {
    for (uint8_t code = 1; code <= 11; ++code) {
        // Streamed as a uint8_t, the code would be printed as a character, and 10 as a line break.
        SCOPED_TRACE(static_cast<int>(code));
        Fresh();
        InstallInstaller(ShippedInstaller());
        sim.adapterCode = code;
        SimRun();
        bool mono = code == 1 || code == 2 || code == 4 || code == 6 || code == 8;
        EXPECT_EQ(run.monochromeDisplay, mono);
        // As PC text attributes, 7 is light grey on black and 23 (0x17) light grey on blue. The
        // field's 112 (0x70), black on light grey, is the same in both schemes.
        EXPECT_EQ(run.normalAttribute, mono ? 7 : 23);
        EXPECT_EQ(run.fieldAttribute, 112);
    }
}

TEST_F(StartupTest, OwnPathGivesDriveAndDirectory) {
    struct Case {
        const char* programPath;
        const char* drive;
        const char* directory;
    };
    // Both parts come out in upper case, and the directory keeps its leading and closing
    // backslash; for a program in the root the two are one and the same.
    static constexpr Case kCases[] = {
        {"A:\\ZEPHINST.EXE", "A:", "\\"},
        {"C:\\TOOLS\\SETUP.EXE", "C:", "\\TOOLS\\"},
        {"c:\\tools\\setup.exe", "C:", "\\TOOLS\\"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.programPath);
        Fresh();
        sim.programPath = c.programPath;
        InstallInstaller(ShippedInstaller());
        SimRun();
        EXPECT_EQ(std::string(run.ownDrive.p, run.ownDrive.n), c.drive);
        EXPECT_EQ(std::string(run.ownDirectory.p, run.ownDirectory.n), c.directory);
        EXPECT_EQ(sim.LastEcho(), "Invalid Installation File");  // found its file: record read, never configured
    }
}

TEST_F(StartupTest, RecordFieldsDecode) {
    struct Case {
        uint32_t size;
        uint8_t bypass;
        const char* sizeText;
    };
    static constexpr Case kCases[] = {
        {1500000, 0, "1500000"},   // 16 E3 60
        {13000000, 1, "13000000"},  // C6 5D 40
        {0, 7, "0"},               // any non-zero bypass byte reads as true
    };
    const std::string block = " ACME Tools\r Widget Suite 2.0\r@DEST@\\WIDGET\\\r";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sizeText);
        Fresh();
        InstallInstaller(Installer(block, c.bypass, c.size));
        sim.commandTail = "/X";  // stop after the record is decoded
        SimRun();
        // The length comes back from the two bytes Installer wrote, so this also proves their
        // order.
        EXPECT_EQ(run.blockLength, block.size());
        EXPECT_EQ(run.bypassNotice, c.bypass != 0);
        EXPECT_EQ(static_cast<uint32_t>(run.requiredSize), c.size);
        EXPECT_EQ(std::string(run.requiredSizeText.p, run.requiredSizeText.n), c.sizeText);
    }
}

TEST_F(StartupTest, ReadPackageSplitsTheCurrentBlock) {
    struct Case {
        const char* name;
        std::string block;
        // A positive value makes ReadPackage expect more bytes than the file holds.
        int declaredExtra;  // BlockLength minus the block's real length
        int lines;          // -1: the run ends with Invalid Installation File
    };
    // Empty lines take no slot and text without a closing CR is dropped: the worked example has
    // six CRs but five lines, since one ends an empty line. At least three lines are needed, and
    // the third must begin with @DEST@.
    const Case kCases[] = {
        {"worked example", std::string(" ACME Tools\r Widget Suite 2.0\r@DEST@\\WIDGET\\\rMD @DEST@DATA\r\r"
                                       "COPY @SRC@*.* @DEST@\r"), 0, 5},
        {"header lines only", " A\r T\r@DEST@\\X\\\r", 0, 3},
        {"text after the last CR", " A\r T\r@DEST@\\X\\\rCOPY X", 0, 3},
        {"fewer than three lines", " A\r T\r", 0, -1},
        {"slot 3 without @DEST@", " A\r T\r\\X\\\rCOPY\r", 0, -1},
        {"empty lines before dest", " A\r\r\r T\r\r@DEST@\r", 0, 3},
        {"block longer than the file", " A\r T\r@DEST@\\X\\\r", 5000, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        InstallInstaller(Installer(c.block));
        ResetRunState();
        // No start-up has run, so the path of the installer file and the block's length must be
        // put into run before the call.
        EXPECT_TRUE(Assign(run.ownProgramPath.e(), Lit("A:\\ZEPHINST.EXE")));
        run.blockLength = static_cast<uint16_t>(c.block.size() + c.declaredExtra);
        // ExitCodeOf gives -1 when the call returns without ending the run.
        int code = ExitCodeOf([&] { ReadPackage(); });
        if (c.lines < 0) {
            EXPECT_EQ(code, 2);
            EXPECT_EQ(sim.LastEcho(), "Invalid Installation File");
            continue;
        }
        ASSERT_EQ(code, -1);
        EXPECT_EQ(run.commandLines.count, c.lines);
        EXPECT_EQ(std::string(run.commandLines[3].p, run.commandLines[3].n).find("@DEST@"), 0u);
        // Slots count from 1, and none of those in use may be empty.
        for (uint16_t slot = 1; slot <= run.commandLines.count; ++slot) EXPECT_GT(run.commandLines[slot].n, 0);
    }
}

TEST_F(StartupTest, ReadPackageRefusesMoreLinesThanTheTableHolds) {
    std::string block = " A\r T\r@DEST@\\X\\\r";
    // Three header lines and 98 commands make 101 lines in only 212 bytes, so it is their number
    // that is refused, not the block's length.
    for (int i = 0; i < 98; ++i) block += "C\r";
    InstallInstaller(Installer(block));
    ResetRunState();
    EXPECT_TRUE(Assign(run.ownProgramPath.e(), Lit("A:\\ZEPHINST.EXE")));
    run.blockLength = static_cast<uint16_t>(block.size());
    int code = ExitCodeOf([&] { ReadPackage(); });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(sim.LastEcho(), "Invalid Installation File");
}

TEST_F(StartupTest, EndRunMissingSpellsTheItem) {
    // The item supplies only the middle of the message; the words around it are the same for each.
    static constexpr struct {
        MissingItem item;
        const char* text;
    } kCases[] = {
        {MissingItem::Author, "Missing Author in Installation File"},
        {MissingItem::RequiredSize, "Missing Required Size in Installation File"},
        {MissingItem::Bypass, "Missing Bypass Option in Installation File"},
    };
    for (const auto& c : kCases) {
        Fresh();
        ResetRunState();
        int code = ExitCodeOf([&] { EndRunMissing(c.item); });
        EXPECT_EQ(code, 2);
        EXPECT_EQ(sim.LastEcho(), c.text);
    }
}

TEST_F(StartupTest, EndRunQuietPrintsOnlyTheBanner) {
    ResetRunState();
    // The banner is set by hand here, as no start-up has run to fill it in.
    EXPECT_TRUE(Assign(run.bannerText.e(), Lit("ACME")));
    int code = ExitCodeOf([&] { EndRunQuiet(); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(sim.stdoutText, "ACME\r\n");
    // Final messages are echoed through the shell, so an empty list means that none was given.
    EXPECT_TRUE(sim.shell.empty());
    EXPECT_EQ(sim.bells, 0u);
    EXPECT_EQ(sim.videoResets, 0u);
}

}  // namespace
