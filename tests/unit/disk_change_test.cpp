// Disk changes on the simulated PC: DOS's buffers go stale when a disk is changed behind them,
// and the installer's disk resets keep every changed disk sound.
#include <cctype>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "platform/dos_services.h"

namespace {

using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// The model itself: an access after a change damages the new disk unless the buffers were reset.
TEST_F(CommandsTest, ChangedDiskIsDamagedByTheNextAccessUnlessTheBuffersWereReset) {
    for (bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "reset" : "no reset");
        Fresh();
        sim.AddDrive('B', root / "B1", true);
        MakeDirectory(Lit("B:\\ONE"));
        sim.ChangeDisk('B', root / "B2");
        if (reset) ResetDisks();
        MakeDirectory(Lit("B:\\TWO"));
        EXPECT_TRUE(fs::is_directory(root / "B1" / "ONE"));
        EXPECT_EQ(fs::is_directory(root / "B2" / "TWO"), reset);
        EXPECT_EQ(sim.drives['B'].damaged, !reset);
        EXPECT_EQ(ProbeDirectory(Lit("B:\\TWO")), reset ? 0 : 12);  // stale: a general failure
    }
}

// A package changes disks in two ways: CHGDRV for the destination disk, and its own prompt
// (an ECHO line and a PAUSE line) for the next source disk. The disk is changed just before
// the key (the quick swap a kernel does not notice); without the resets the next command
// meets the old disk's buffers and damages the new one.
TEST_F(CommandsTest, CommandAfterADiskChangeFindsTheNewDiskSound) {
    static constexpr struct {
        const char* name;
        char drive;        // the drive whose disk changes
        const char* destination;
        const char* commands[4];
        const char* lastCommand;
    } kCases[] = {
        {"destination through CHGDRV", 'B', "B:\\ACME\\",
         {"COPY @SRC@ONE.TXT @DEST@", "CHGDRV", "COPY @SRC@TWO.TXT @DEST@", nullptr}, "COPY A:\\TWO.TXT B:\\ACME"},
        {"source through ECHO and PAUSE", 'A', "C:\\ACME\\",
         {"COPY @SRC@ONE.TXT @DEST@", "ECHO Insert disk 2 in drive A", "PAUSE", "COPY @SRC@TWO.TXT @DEST@"},
         "COPY A:\\TWO.TXT C:\\ACME"},
    };
    for (const auto& c : kCases) {
        for (bool ignored : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (ignored ? ", resets ignored" : ""));
            Fresh();
            sim.AddDrive('B', root / "B", true);
            sim.diskResetsIgnored = ignored;
            SetPath(run.destinationPath, c.destination);
            run.destinationRemovable = c.drive == 'B';
            Strings commands;
            for (const char* line : c.commands)
                if (line) commands.push_back(line);
            Package(commands);
            fs::path second = root / "SECOND";
            auto change = [&] { sim.ChangeDisk(c.drive, second); };
            sim.PushKeys("\r");
            sim.onKey = [&](const std::string&) { change(); };
            Strings ran;
            sim.onShell = [&](const std::string& command) {
                ran.push_back(command);
                if (command == "PAUSE") change(), sim.keys.clear();
            };
            EXPECT_EQ(Run(), 0);
            EXPECT_EQ(sim.drives[c.drive].damaged, ignored);
            EXPECT_EQ(!ran.empty() && ran.back() == c.lastCommand, !ignored);
        }
    }
}

TEST_F(CommandsTest, DiskChangePromptResetsBeforeItsEchoAndAfterItsKey) {
    Package({"VER", "CHGDRV", "VOL"});
    sim.PushKeys("\r");
    EXPECT_EQ(Run(), 0);
    Strings order;
    for (const std::string& event : sim.events)
        if (event == "disk reset" || event.rfind("key:", 0) == 0 || event.rfind("shell:", 0) == 0 ||
            event.rfind("pause:", 0) == 0)
            order.push_back(event.substr(0, event.find('\r')));
    // The free-space query resets first; then every install command and both sides of the
    // prompt, the kernel given time after the key to see the new disk as new.
    EXPECT_EQ(order, (Strings{"disk reset", "disk reset", "shell:VER", "disk reset",
                              "shell:ECHO Change disk in drive C, Press Enter when ready", "key:0D", "pause:40",
                              "disk reset", "disk reset", "shell:VOL", "shell:ECHO Installation Complete"}));
}

// "Enter if corrected" may mean another disk in the drive: the query and the directory are
// the new disk's.
TEST_F(CommandsTest, FreeSpacePromptTakesTheDiskPutInBeforeEnter) {
    SimDrive& b = sim.AddDrive('B', root / "FULL", true);
    b.freeBytes = 0;
    SetPath(run.destinationPath, "B:\\ACME\\");
    SetRequiredSize(1000);
    sim.PushKeys("\r");
    sim.onKey = [&](const std::string&) {
        sim.ChangeDisk('B', root / "EMPTY");
        sim.drives['B'].freeBytes = 5000;
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(sim.ticks, 40u);  // the new disk given time to be seen as new before the query
    EXPECT_FALSE(sim.drives['B'].damaged);
    EXPECT_TRUE(fs::is_directory(root / "EMPTY" / "ACME"));
    EXPECT_EQ(sim.drives['B'].currentDirectory, "ACME");
}

// INSERT takes the disk in the source drive by its volume label, or where DOS reports none (as
// DOSBox does for a floppy image) by the first line of its label file; a disk with a label is
// judged by the label alone. Any other disk is named, and asked for again.
TEST_F(CommandsTest, InsertTakesTheDiskByItsLabelOrLabelFileAndSaysWhatItFound) {
    static constexpr struct {
        const char* what;
        const char* asked;      // INSERT's label
        bool ready;             // false: no disk in the drive
        const char* label;      // the volume label DOS reports; empty: none
        const char* labelFile;  // ZEPHDISK.LBL in the disk's root; nullptr: none
        const char* found;      // what the user is told; nullptr: the disk is taken
    } kCases[] = {
        {"its label", "DISK2", true, "DISK2", nullptr, nullptr},
        {"its label, asked for in small letters", "disk2", true, "DISK2", nullptr, nullptr},
        {"no label, its label file", "DISK2", true, "", "DISK2\r\n", nullptr},
        {"no label, its label file in small letters with a bare LF", "DISK2", true, "", "disk2\n", nullptr},
        {"no label, its label file with no line end", "GAME DISK 1", true, "", "GAME DISK 1", nullptr},
        {"a label, and a label file that disagrees", "DISK2", true, "DISK2", "DISK1\r\n", nullptr},
        {"a wrong label", "DISK2", true, "DATA", nullptr, "DATA"},
        {"a wrong label over the label file asked for", "DISK2", true, "DISK1", "DISK2\r\n", "DISK1"},
        {"no label, another disk's label file", "DISK2", true, "", "DISK1\r\n", "DISK1"},
        {"no label, a label file with a blank before its line end", "DISK2", true, "", "DISK2 \r\n", "DISK2 "},
        {"no label, a first line longer than a label", "ABCDEFGHIJK", true, "", "ABCDEFGHIJKL\r\n", "ABCDEFGHIJKL"},
        {"no label, an empty label file", "DISK2", true, "", "\r\n", "no label"},
        {"no label and no label file", "DISK2", true, "", nullptr, "no label"},
        {"no disk", "DISK2", false, "", nullptr, "none"},
        {"no disk, when NONE is asked for", "NONE", false, "", nullptr, "none"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Fresh();
        sim.drives['A'].ready = c.ready;
        sim.drives['A'].label = c.label;
        if (c.labelFile) WriteFile("A:\\ZEPHDISK.LBL", c.labelFile);
        Package({std::string("INSERT ") + c.asked, "VER"});
        sim.PushKeys("\r\x1b");  // Enter; Escape if the disk is asked for again
        std::string asked = std::string(c.asked);
        for (char& letter : asked) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        std::string prompt = "Insert disk " + asked + " in drive A\r\nPress Enter when ready, or Escape to abort\r\n";
        // The prompt, once when the disk is taken; else what was found, and the prompt again.
        std::string said = c.found ? prompt + "Disk found: " + c.found + "\r\n" + prompt : prompt;
        EXPECT_EQ(Run(), c.found ? 1 : 0);
        EXPECT_EQ(sim.stdoutText.substr(0, said.size()), said);
        EXPECT_EQ(sim.stdoutText.find("Insert disk", said.size()), std::string::npos);
        EXPECT_EQ(Commands(), c.found ? Strings{} : Strings{Cmd("VER")});
        EXPECT_EQ(sim.bells, c.found ? 2u : 1u);  // a wrong disk, and the end of the run
    }
}

}  // namespace
