// The package's own screens as zephscreens draws them: the example package packed, run with the
// renderer's key table, and its screens compared whole, rows of text and rows of attributes.
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/screens/screen_png.h"
#include "host/screens/screen_text.h"
#include "host/screens/screens_run.h"
#include "sim_fixture.h"

namespace {

using Strings = std::vector<std::string>;

std::string Example(const std::string& name) {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "../../examples" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

// The example's ZEPHREAD, waiting for the key.
const Strings kNoticeText = {
    "Acme Widget 1.0 will be copied to the destination you choose.",
    "",
    "Press Enter to continue, or Escape to abort.",
};
// The installation screen with the offered destination, the cursor in its field.
const Strings kInstallationText = {
    "                             Zeph Example Software",
    "",
    "                                                 Wed. Mar. 05, 1997",
    "    Installing Acme Widget 1.0",
    "",
    "    Source Drive and Path",
    "    A:\\",
    "",
    "    Destination Drive and Path",
    "    A:\\WIDGET\\",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "    ENTER=Accept, UP=Edit Source",
};
// Its attributes: r title, b normal, i the fields; the hint row is plain.
const std::string kBlue(80, 'b'), kField = "bbbb" + std::string(65, 'i') + std::string(11, 'b');
const Strings kInstallationColour = {
    std::string(80, 'r'), kBlue, kBlue, kBlue, kBlue,
    "bbbb" + std::string(21, 'r') + std::string(55, 'b'), kField, kBlue,
    "bbbb" + std::string(26, 'r') + std::string(50, 'b'), kField,
    kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue, kBlue,
    std::string(80, '.'),
};
// The end: the FinalMessage after the video reset, the author's banner under it.
const Strings kEndText = {"Installation Complete", " Zeph Example Software"};

class PackageScreensTest : public SimTest {
protected:
    // The example's ConfigurationFile stored by the installer's own author mode.
    std::string Packed(const std::string& config) {
        WriteFile("A:\\ZEPHINST.CFG", Example(config));
        sim.commandTail = "/C";
        EXPECT_EQ(SimRun(), 0) << sim.LastEcho();
        return ReadFile(sim.programPath);
    }

    ScreensRequest Request(const std::string& config = "widget/ZEPHINST.CFG") {
        ScreensRequest request;
        request.installer = Packed(config);
        request.work = root / "screens";
        return request;
    }

    static Strings Names(const ScreensResult& result) {
        Strings names;
        for (const Screen& screen : result.screens) names.push_back(screen.name);
        return names;
    }

    // Every row: text, then the attributes as letters (a missing text row is a blank one).
    static void ExpectScreen(const Screen& screen, const Strings& text, const Strings& colour) {
        ASSERT_EQ(screen.rows, 25);
        ASSERT_EQ(screen.columns, 80);
        for (uint16_t row = 1; row <= 25; ++row) {
            SCOPED_TRACE(screen.name + ", row " + std::to_string(row));
            EXPECT_EQ(screen.Row(row), Padded(row <= text.size() ? text[row - 1] : ""));
            EXPECT_EQ(AttributeLetters(screen, row), colour.empty() ? std::string(80, '.') : colour[row - 1]);
        }
    }
};

TEST_F(PackageScreensTest, ExampleShowsItsNoticeInstallationScreenAndEnd) {
    ScreensRequest request = Request();
    request.besideFiles = {{"ZEPHREAD", Example("widget/ZEPHREAD")}};
    ScreensResult result = RenderScreens(request);
    ASSERT_EQ(result.problem, "");
    ASSERT_EQ(Names(result), (Strings{"notice", "installation screen", "end"}));
    ExpectScreen(result.screens[0], kNoticeText, {});
    ExpectScreen(result.screens[1], kInstallationText, kInstallationColour);
    ExpectScreen(result.screens[2], kEndText, {});
    EXPECT_EQ(result.screens[1].keys, "Enter");
    EXPECT_TRUE(result.screens[1].cursorVisible);
    EXPECT_EQ(result.screens[1].cursorRow, 10);
    EXPECT_EQ(result.screens[1].cursorColumn, 5);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.finalMessage, "Installation Complete");

    // As text: the frame, the rows, the letters, their legend and the cursor.
    std::string text = ScreenText(result.screens[1], 2);
    EXPECT_EQ(text.substr(0, text.find('\n')), "== 2. installation screen (then Enter) ==");
    EXPECT_NE(text.find("\n 4 |" + Padded(kInstallationText[3]) + "|\n"), std::string::npos);
    EXPECT_NE(text.find("\n 6 |" + kInstallationColour[5] + "|\n"), std::string::npos);
    EXPECT_NE(text.find("\nattributes: . 07 grey on black, b 17 grey on blue, r 4F white on red, "
                        "i 70 black on grey\ncursor: row 10, column 5, shown\n"),
              std::string::npos);
}

TEST_F(PackageScreensTest, EveryWaitOfTheRunIsAScreen) {
    struct Case {
        const char* name;
        const char* config;
        const char* destination;
        bool floppy;
        uint32_t freeBytes;
        Strings screens;
        const char* final;  // empty: the run is stopped
    };
    const std::vector<Case> cases = {
        {"floppy, typed, too small", "widget/ZEPHINST.CFG", "b:\\games\\", true, 1000,
         {"notice", "installation screen", "destination typed", "free space", "disk change", "end"},
         "Installation Complete"},
        {"a drive DOS does not know", "widget/ZEPHINST.CFG", "1:\\WIDGET\\", false, 100'000'000,
         {"notice", "installation screen", "destination typed", "refused", "end"}, "Installation Aborted"},
        {"a path the field refuses", "widget/ZEPHINST.CFG", "C:\\WID.GET\\", false, 100'000'000,
         {"notice", "installation screen"}, ""},
        {"ECHO and PAUSE", "twodisk/ZEPHINST.CFG", "", false, 100'000'000,
         {"notice", "installation screen", "PAUSE", "end"}, "Installation Complete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        ScreensRequest request = Request(c.config);
        request.destination = c.destination;
        request.floppy = c.floppy;
        request.freeBytes = c.freeBytes;
        request.year = 2000, request.month = 2, request.day = 29;
        ScreensResult result = RenderScreens(request);
        EXPECT_EQ(Names(result), c.screens);
        EXPECT_EQ(result.finalMessage, c.final);
        EXPECT_EQ(result.problem.empty(), *c.final != '\0') << result.problem;
        ASSERT_GE(result.screens.size(), 2u);
        EXPECT_EQ(result.screens[1].Row(3), Padded(std::string(49, ' ') + "Tues. Feb. 29, 2000"));
    }
}

TEST_F(PackageScreensTest, PromptsShowWhatTheUserSees) {
    ScreensRequest request = Request();
    request.destination = "b:\\games\\";
    request.floppy = true;
    request.freeBytes = 1000;
    ScreensResult result = RenderScreens(request);
    ASSERT_EQ(result.screens.size(), 6u);
    const Screen &typed = result.screens[2], &space = result.screens[3], &change = result.screens[4];
    // Blanks in a field being edited show as the marker; the colon was not typed.
    EXPECT_EQ(typed.Row(10), Padded("    B:\\GAMES\\" + std::string(56, '\xB1')));
    EXPECT_EQ(space.Row(1), Padded("Disk requires 20000, but has 1000,"));
    EXPECT_EQ(space.Row(2), Padded("Press Enter if corrected, or Escape to change destination"));
    // The command counter, then the prompt: the ECHO into DRIVE.TXT went to the file.
    EXPECT_EQ(change.Row(1), Padded("   3"));
    EXPECT_EQ(change.Row(2), Padded(""));
    EXPECT_EQ(change.Row(3), Padded("Change disk in drive B, Press Enter when ready"));

    // The built-in warning without ZEPHREAD; a lister's screens are named, not drawn.
    Fresh();
    request = Request("twodisk/ZEPHINST.CFG");
    request.besideFiles = {{"README.SIF", "Read me\r\n"}, {"L.COM", "x"}};
    result = RenderScreens(request);
    ASSERT_EQ(result.screens.size(), 4u);
    const Screen &notice = result.screens[0], &pause = result.screens[2];
    EXPECT_EQ(notice.Row(1), Padded("ZephInstall Will NOT modify your AUTOEXEC.BAT or CONFIG.SYS files"));
    EXPECT_EQ(notice.Row(2), Padded("\xFF"));
    EXPECT_EQ(notice.Row(5), Padded("We suggest you Abort NOW,  [Enter] to Continue or [Escape] to Abort"));
    EXPECT_EQ(notice.note, "not drawn here, the program's own screens: \\L README.SIF");
    // Under the counter: the package's own ECHO, then COMMAND.COM's PAUSE.
    EXPECT_EQ(pause.Row(3), Padded("Insert disk 2 in drive A:"));
    EXPECT_EQ(pause.Row(4), Padded("Press any key to continue . . ."));
}

TEST_F(PackageScreensTest, PictureHoldsTheScreensColoursAndGlyphs) {
    Glyphs glyphs;
    std::string problem;
    if (!LoadGlyphs(kConsoleFontFolder, glyphs, problem)) GTEST_SKIP() << problem;
    ScreensRequest request = Request();
    ScreensResult result = RenderScreens(request);
    ASSERT_GE(result.screens.size(), 2u);
    std::string png = ScreenPng(result.screens[1], glyphs);
    ASSERT_EQ(png.substr(0, 16), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\x90", 8));  // 640 x 400
    // The pixels back out of the IDAT chunk: filter byte, then RGB.
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<uint8_t>(png[33 + i]);
    ASSERT_EQ(png.substr(37, 4), "IDAT");
    std::string pixels(401 * 1921, '\0');
    uLongf size = pixels.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(pixels.data()), &size,
                         reinterpret_cast<const Bytef*>(png.data() + 41), length), Z_OK);
    ASSERT_EQ(size, 400u * 1921u);
    auto pixel = [&](int x, int y) { return pixels.substr(static_cast<size_t>(y) * 1921 + 1 + x * 3, 3); };
    EXPECT_EQ(pixel(0, 0), std::string("\xAA\0\0", 3));   // the title bar's red
    EXPECT_EQ(pixel(0, 40), std::string("\0\0\xAA", 3));  // the screen's blue
    // The I of "Installing" (row 4, column 5): grey strokes on the blue in its middle line.
    bool stroke = false;
    for (int x = 32; x < 40; ++x) stroke |= pixel(x, 3 * 16 + 8) == "\xAA\xAA\xAA";
    EXPECT_TRUE(stroke);
    // The cursor in the destination field: its bottom lines in the field's black, not its grey.
    EXPECT_EQ(pixel(32, 9 * 16 + 15), std::string("\0\0\0", 3));
}

}  // namespace
