// zephpack screens as a user runs it: the example's screens through zephscreens, the pictures,
// the exit codes, and an installer install mode would refuse, refused with the reason.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "zip_archive.h"
#include "zephpack_fixture.h"

namespace {

namespace fs = std::filesystem;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class ZephpackScreensTest : public ZephpackCliTest {
protected:
    // The example packed into PACKED.EXE, its ZEPHREAD beside it.
    std::string PackedExample() {
        std::string shipped = Put("SHIPPED.EXE", Shipped()), config = Put("ZEPHINST.CFG", ExampleConfiguration());
        std::string packed = (root / "PACKED.EXE").string();
        EXPECT_EQ(Tool("pack -o " + packed + " " + shipped + " " + config).code, 0);
        Put("zephread", Slurp(fs::path(ZEPH_SOURCE_DIR) / "examples/widget/ZEPHREAD"));  // any case
        return packed;
    }
};

TEST_F(ZephpackScreensTest, ExampleScreensAndPictures) {
    std::string packed = PackedExample();
    ToolRun run = Tool("screens " + packed + " --date 1997-03-05 --png " + (root / "pics").string());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Each screen in order, the notice from the ZEPHREAD beside the installer.
    size_t notice = run.out.find("== 1. notice (then Enter) ==\n");
    size_t screen = run.out.find("== 2. installation screen (then Enter) ==\n");
    size_t end = run.out.find("== 3. end ==\n");
    ASSERT_NE(notice, std::string::npos) << run.out;
    EXPECT_LT(notice, screen);
    EXPECT_LT(screen, end);
    EXPECT_NE(run.out.find(" 1 |Acme Widget 1.0 will be copied to the destination you choose."), std::string::npos);
    EXPECT_NE(run.out.find(" 3 |                                                 Wed. Mar. 05, 1997   "),
              std::string::npos);
    EXPECT_TRUE(EndsWith(run.out, "\n\nend: Installation Complete (exit code 0)\n")) << run.out;
    for (const char* picture : {"01-notice.png", "02-installation-screen.png", "03-end.png"}) {
        fs::path path = root / "pics" / picture;
        EXPECT_NE(run.out.find("picture: " + path.string() + "\n"), std::string::npos) << picture;
        EXPECT_EQ(Slurp(path).substr(0, 8), "\x89PNG\r\n\x1a\n") << picture;
    }
    // --notice in place of the file beside it; a destination the installer refuses ends the run.
    std::string notice2 = Put("OTHER.TXT", "Another notice\r\n");
    run = Tool("screens " + packed + " --notice " + notice2 + " --dest 1:\\\\X\\\\");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find(" 1 |Another notice "), std::string::npos);
    EXPECT_NE(run.out.find("== 4. refused (then Escape: the run ends here) ==\n"), std::string::npos);
    EXPECT_TRUE(EndsWith(run.out, "\n\nend: Installation Aborted (exit code 1)\n")) << run.out;
}

TEST_F(ZephpackScreensTest, RefusalsAndUsage) {
    std::string packed = PackedExample();
    std::string unconfigured = Put("SHIPPED2.EXE", Shipped());
    const struct {
        std::string args;
        int code;
        std::string err;  // the start of standard error
    } kCases[] = {
        {"screens " + unconfigured, 1,
         "zephpack: " + unconfigured + ": install mode ends with \"Invalid Installation File\": not configured yet"},
        {"screens " + (root / "MISSING.EXE").string(), 3, "zephpack: "},
        {"screens", 2, "zephpack: screens takes 1 file"},
        {"screens - ", 2, "zephpack: screens reads INSTALLER from a file"},
        {"screens " + packed + " --size 720", 2, "zephpack: unknown option --size for screens"},
        {"screens " + packed + " --free", 2, "zephpack: --free needs a value"},
        {"screens " + packed + " --free 12K", 2, "zephscreens: --free 12K: the free bytes, in digits"},
        {"screens " + packed + " --date 1997-02-29", 2, "zephscreens: --date 1997-02-29: a date YYYY-MM-DD"},
        {"screens " + packed + " --dest C:\\\\WID.GET\\\\", 1,
         "zephscreens: --dest C:\\WID.GET\\: the destination field holds \"C:\\WIDGET\\\""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.args);
        ToolRun run = Tool(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    }
    ToolRun help = Tool("screens --help");
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.find("usage: zephpack screens INSTALLER [--dest PATH] [--floppy] [--png DIR]"), 0u);
    EXPECT_NE(Tool("--help").out.find("zephpack screens INSTALLER"), std::string::npos);
    // Without the renderer beside it (or where ZEPHSCREENS says), it says where it looked.
    setenv("ZEPHSCREENS", (root / "nowhere").string().c_str(), 1);
    ToolRun missing = Tool("screens " + packed);
    unsetenv("ZEPHSCREENS");
    EXPECT_EQ(missing.code, 3);
    EXPECT_EQ(missing.err, "zephpack: screens: the screen renderer " + (root / "nowhere").string() +
                               " is not there (it is built beside zephpack; or set ZEPHSCREENS to it)\n");
}

}  // namespace

// UNPACK and INSERT as the user meets them: INSERT's prompt answered with its disk, the archive
// taken from beside the installer, or the message for one that is not there and Escape.
TEST_F(ZephpackScreensTest, InsertIsAnsweredAndUnpackTakesTheArchiveBeside) {
    std::string shipped = Put("SHIPPED.EXE", Shipped());
    std::string config = Put("GAME.CFG", Joined({"@AUTHOR@ Acme", "@TITLE@Game", "@TYPE@HD", "@SIZE@0",
                                                 "@DEST@\\GAME\\", "@BYPASS@TRUE", "UNPACK @SRC@GAME.ZIP",
                                                 "INSERT DISK2"}));
    std::string packed = (root / "GAME" / "ZEPHINST.EXE").string();
    Put("GAME/README.TXT", "");
    ASSERT_EQ(Tool("pack -o " + packed + " " + shipped + " " + config).code, 0);
    std::string archive, why;
    ASSERT_TRUE(MakeZipArchive({{"PLAY.EXE", "MZ the game"}}, archive, why)) << why;
    Put("GAME/game.zip", archive);  // any case

    ToolRun run = Tool("screens " + packed);
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("== 2. insert disk (then Enter, with the disk of that label in the drive) ==\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("% PLAY.EXE "), std::string::npos) << run.out;  // UNPACK's progress
    EXPECT_NE(run.out.find("|Installation Complete "), std::string::npos);

    fs::remove(root / "GAME" / "game.zip");
    run = Tool("screens " + packed);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("== 2. unpack failed (then Escape: the run ends here) ==\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("|A:\\GAME.ZIP could not be read whole "), std::string::npos);
    EXPECT_NE(run.out.find("|Installation Aborted "), std::string::npos);
}

namespace {

// --disks: A: holds the package's disks as disks makes them, *.ZIP folders as their archives.
TEST_F(ZephpackScreensTest, TheDisksArchiveFoldersAreUnpacked) {
    std::string shipped = Put("SHIPPED.EXE", Shipped());
    std::string config = Put("GAME/ZEPHINST.CFG", Joined({"@AUTHOR@ Acme", "@TITLE@Game", "@TYPE@HD", "@SIZE@0",
                                                          "@DEST@\\GAME\\", "@BYPASS@FALSE", "UNPACK @SRC@GAME.ZIP",
                                                          "INSERT DISK2", "UNPACK @SRC@MUSIC.ZIP"}));
    std::string packed = (root / "PACKED.EXE").string();
    ASSERT_EQ(Tool("pack -o " + packed + " " + shipped + " " + config).code, 0);
    Put("GAME/DISK1/GAME.ZIP/PLAY.EXE", "MZ the game");
    Put("GAME/DISK1/ZEPHREAD", "The game's own notice\r\n");
    Put("GAME/DISK2/MUSIC.ZIP/SONG.MID", "la la");
    ToolRun run = Tool("screens " + packed + " --disks " + (root / "GAME").string());
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("% PLAY.EXE "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" 1 |The game's own notice "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("unpack failed"), std::string::npos) << run.out;  // MUSIC.ZIP was there too
    EXPECT_NE(run.out.find("|Installation Complete "), std::string::npos);
    EXPECT_NE(run.out.find("screens of " + packed + " "), std::string::npos) << run.out;
    // A disk folder zephpack could not make into disks is named, and nothing runs.
    Put("GAME/DISK2/Read me.txt", "x");
    run = Tool("screens " + packed + " --disks " + (root / "GAME").string());
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find((root / "GAME/DISK2/Read me.txt").string() + ": error: not a DOS file name: a blank"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(run.out.empty());
}

}  // namespace
