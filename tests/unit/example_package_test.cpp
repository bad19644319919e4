// The example package's install commands, as the command stage hands them to the interpreter.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Lines 7 onward of the example ConfigurationFile, trimmed, without their CR LF.
Strings ExampleCommands() {
    std::ifstream file(std::filesystem::path(__FILE__).parent_path() / "../../examples/widget/ZEPHINST.CFG",
                       std::ios::binary);
    Strings commands;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number >= 7 && !line.empty()) commands.push_back(line);
    }
    return commands;
}

TEST_F(CommandsTest, ExamplePackageRunsItsHardDiskOrFloppyBlock) {
    // Every shell call in order: the install commands, the disk-change prompt, the final echo.
    const struct {
        bool removable;
        const char* destination;
        Strings calls;
    } kCases[] = {
        {false, "C:\\WIDGET\\",
         {"COPY A:\\WIDGET.BAT C:\\WIDGET >NUL", "COPY A:\\WIDGET.TXT C:\\WIDGET >NUL",
          "ECHO C >C:\\WIDGET\\DRIVE.TXT", "MD C:\\WIDGET\\DATA >NUL", "COPY A:\\HARD\\*.* C:\\WIDGET\\DATA >NUL",
          "ECHO Installation Complete"}},
        {true, "A:\\WIDGET\\",
         {"COPY A:\\WIDGET.BAT A:\\WIDGET >NUL", "COPY A:\\WIDGET.TXT A:\\WIDGET >NUL",
          "ECHO A >A:\\WIDGET\\DRIVE.TXT", "ECHO Change disk in drive A, Press Enter when ready",
          "COPY A:\\FLOPPY\\*.* A:\\WIDGET >NUL", "ECHO Installation Complete"}},
    };
    Strings commands = ExampleCommands();
    ASSERT_EQ(commands.size(), 9u);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.destination);
        Fresh();
        SetRequiredSize(20000);
        SetPath(run.destinationPath, c.destination);
        run.destinationRemovable = c.removable;
        Package(commands);
        sim.PushKeys("\r");
        EXPECT_EQ(Run(), 0);
        Strings calls;
        for (const SimShellCall& call : sim.shell) calls.push_back(call.command);
        Strings expected;
        for (const std::string& line : c.calls) expected.push_back(Cmd(line));
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(sim.keys.empty(), c.removable);  // only the floppy block waits for the key
    }
}

}  // namespace
