// zephpack run against a whole installation on the simulated PC: the same interpreter calls, in order.
#include <filesystem>
#include <string>
#include <vector>

#include "dry_run.h"
#include "installer_image.h"
#include "pack.h"
#include "path_fields.h"
#include "zephpack_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs one configuration in two ways and brings both to the same form, a list of interpreter
// calls. SimInstall has to come first, because DryCalls reads the installer it leaves in the
// fixture.
class ZephpackRunTest : public ZephpackTest {
protected:
    // Installs `config` into an installer on drive `drive` (A: removable, C: fixed) next to the
    // example's files, runs it accepting every default, and returns what it handed the interpreter.
    Strings SimInstall(const std::string& config, char drive) {
        PackResult packed = PackInstaller(Shipped(), config);
        // An ASSERT cannot be used here, as it returns without a value and this function returns
        // one.
        EXPECT_TRUE(packed.saved) << packed.message;
        // The program's path and the current drive are set together, so the installer runs from
        // the drive on which the example's files are placed.
        sim.programPath = std::string(1, drive) + ":\\ZEPHINST.EXE";
        sim.currentDrive = drive;
        fs::copy(fs::path(ZEPH_SOURCE_DIR) / "examples/widget", sim.drives[drive].folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        InstallInstaller(packed.installer);
        installer = packed.installer;
        sim.commandTail = "";
        sim.PushKeys("\r\r\r\r");  // notice, source, destination, a disk change
        exitCode = SimRun();
        Strings calls;
        for (const SimShellCall& call : sim.shell) calls.push_back(call.command);
        return calls;
    }
    // The same choices as a dry run, turned into the interpreter calls they stand for.
    Strings DryCalls(char drive, bool removable) {
        // The dry run gets its commands from the packed bytes, not from the configuration text, so
        // it works on what the installer itself reads.
        InstallerImage image;
        ReadInstallerImage(installer, image);
        EXPECT_TRUE(image.usable) << image.problem;
        PathText source{}, destination{};
        std::string error;
        TypedSource(std::string(1, drive) + ":\\", source, error);
        // For drive C and the example's directory this gives C:\WIDGET\, the destination that the
        // simulated run accepts as its default.
        TypedDestination(std::string(1, drive) + ":" + AsDirectory(image), destination, error);
        dry = WalkCommands(image, source, destination, removable);
        Strings calls = {"COPY ZEPHREAD CON>NUL"};  // the example's notice
        // Only lines that run or prompt stand for a call. Skipped lines, failed conditions and
        // block ends add nothing to the list.
        for (const DryLine& line : dry.lines) {
            if (line.step == DryStep::Run) calls.push_back(line.text + "\rEXIT");
            if (line.step == DryStep::Prompt) calls.push_back("ECHO " + line.text + "\rEXIT");
        }
        // Added even when a command stopped the run, so the cases with exit code 2 also expect a
        // final message from the simulation.
        calls.push_back("ECHO " + dry.finalMessage + "\rEXIT");
        return calls;
    }
    static std::string AsDirectory(const InstallerImage& image) {
        return std::string(image.lines[3].p + 6, image.lines[3].n - 6);
    }

    std::string installer;
    int exitCode = -1;
    // Kept after DryCalls so that tests can look at the steps, the exit code and the final
    // message.
    DryRun dry;
};

Strings ExampleWith(const Strings& commands) {
    Strings lines = {"@AUTHOR@ Zeph", "@TITLE@Test", "@TYPE@HD", "@SIZE@100", "@DEST@\\WIDGET\\", "@BYPASS@FALSE"};
    lines.insert(lines.end(), commands.begin(), commands.end());
    return lines;
}

TEST_F(ZephpackRunTest, DryRunHandsOverWhatTheSimulatedInstallationHandsOver) {
    // Where a command stops the run, both sides must agree on the calls before it: with the
    // malformed macro, ECHO 1 is handed over and ECHO 3 is not.
    const struct {
        const char* name;
        std::string config;
        char drive;  // A: removable, C: fixed
        int exitCode;
    } kCases[] = {
        {"example package on a fixed disk", ExampleConfiguration(), 'C', 0},
        {"example package on a floppy", ExampleConfiguration(), 'A', 0},
        {"a skip that reaches the end of the list", Joined(ExampleWith({"ECHO 1", "IF FLP", "ECHO 2", "CHGDRV"})),
         'C', 0},
        {"IF lines that are no conditions, a line that expands to nothing",
         Joined(ExampleWith({"IF HD", "IF EXIST X ECHO Y", "\\", "IF HD", "ECHO @DRV@ >NUL", "IF FLP", "ECHO no"})),
         'A', 0},
        {"a malformed macro stops the run", Joined(ExampleWith({"ECHO 1", "ECHO @SOURCE@", "ECHO 3"})), 'C', 2},
        {"a command too long for DOS stops the run",
         Joined(ExampleWith({"ECHO 1", "ECHO " + std::string(113, 'x'), "ECHO 3"})), 'C', 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Strings simulated = SimInstall(c.config, c.drive);
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(DryCalls(c.drive, c.drive == 'A'), simulated);
        // Has to follow the call of DryCalls, which fills in dry.
        EXPECT_EQ(dry.exitCode, c.exitCode);
    }
}

TEST_F(ZephpackRunTest, SkippedBlocksAndPromptsAreMarked) {
    // Called only to pack the installer that DryCalls reads; the calls it returns are not needed
    // here.
    SimInstall(ExampleConfiguration(), 'A');
    DryCalls('A', true);
    std::vector<std::pair<unsigned, DryStep>> steps;
    for (const DryLine& line : dry.lines) steps.push_back({line.command, line.step});
    // On a floppy the condition in command 4 fails, so commands 5 and 6 are skipped until command
    // 7 ends the block.
    const std::vector<std::pair<unsigned, DryStep>> expected = {
        {1, DryStep::Run},     {2, DryStep::Run},       {3, DryStep::Run},    {4, DryStep::Fails},
        {5, DryStep::Skipped}, {6, DryStep::Skipped},   {7, DryStep::EndsBlock}, {8, DryStep::Prompt},
        {9, DryStep::Run},
    };
    EXPECT_EQ(steps, expected);
    // Index 4 is command 5, as each command up to there gives one line.
    EXPECT_EQ(dry.lines[4].text, "MD @DEST@DATA >NUL");  // skipped lines stay unexpanded
    EXPECT_EQ(dry.finalMessage, "Installation Complete");
}

}  // namespace
