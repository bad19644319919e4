// Start-up: DOS version, cursor, banner, own path, display, record, and the choice of mode.

#include "run/own_package.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "run/end_run.h"
#include "startup/run_loop.h"
#include "run/run_state.h"

static constexpr View kBanner = Lit("ZEPH INSTALL version 1.1  Software installer for DOS");
static constexpr View kDefaultConfigName = Lit("ZEPHINST.CFG");
// Adapter codes 1, 2, 4, 6 and 8 are the monochrome adapters.
static constexpr uint16_t kMonochromeCodes = (1u << 1) | (1u << 2) | (1u << 4) | (1u << 6) | (1u << 8);
constexpr uint8_t kBlankAttribute = 7;

BEFORE_COMMANDS static void TakeOwnPath() {
    static_assert(decltype(run.ownProgramPath)::capacity == kNameBufferSize, "DOS fills the whole text");
    static_assert(decltype(run.ownDrive)::capacity == 2 &&
                      decltype(run.ownDirectory)::capacity >= decltype(run.ownProgramPath)::capacity - 2,
                  "the drive and the directory always fit");
    run.ownProgramPath.n = GetOwnProgramPath(run.ownProgramPath.p, kNameBufferSize);  // at most 78
    UpperCase(run.ownProgramPath.p, run.ownProgramPath.n);

    View path = run.ownProgramPath;
    uint16_t end = path.n;  // just past the last backslash, 0 when there is none
    while (end && path[static_cast<uint16_t>(end - 1)] != '\\') --end;
    // Neither can fail: the drive is at most 2 characters, the directory at most the path's
    // length less 2 (the static_asserts above).
    (void)Assign(run.ownDrive.e(), Slice(path, 0, 2));
    if (end >= 3) (void)Assign(run.ownDirectory.e(), Slice(path, 2, static_cast<uint16_t>(end - 2)));
}

BEFORE_COMMANDS static void TakeDisplay() {
    uint8_t code = DisplayAdapterType();
    run.monochromeDisplay = code < 16 && ((kMonochromeCodes >> code) & 1);
    VideoConfig video = VideoConfiguration();
    run.screenColumns = video.columns;
    run.screenRows = video.rows;
    run.normalAttribute = run.monochromeDisplay ? 0x07 : 0x17;
    run.fieldAttribute = 0x70;
}

// Author mode when the line starts with /C and the configuration file exists.
BEFORE_COMMANDS static Step ChooseMode(View line) {
    if (!StartsWith(line, Lit("/C"))) EndRun(Final::InvalidCommandOption);
    View name = line.n == 2 ? kDefaultConfigName : From(line, 2);
    // Names that DOS could not be handed whole are not looked for.
    if (!Assign(run.configFileName.e(), name) || name.n > kMaxDosNameLength || !FileExists(name))
        EndRun(Final::InstallationFileNotFound);
    return Step::BuildPackage;
}

BEFORE_COMMANDS [[gnu::noinline]] Step StartRun() {
    run.dosMajor = static_cast<uint16_t>(DosVersion() / 100);
    if (run.dosMajor < 2) EndRun(Final::RequiresDos2);
    CursorOff();
    static_assert(kBanner.n <= decltype(run.bannerText)::capacity, "the banner fits its text");
    (void)Assign(run.bannerText.e(), kBanner);
    TakeOwnPath();
    TakeDisplay();
    DecodeSettingsRecord();

    Text<127> tail;
    CommandTail(tail);
    UpperCase(tail.p, tail.n);
    View line = TrimBlanks(tail);
    if (line.n) return ChooseMode(line);

    if (run.blockLength == 0) EndRun(Final::InvalidInstallationFile);
    // Keep only the block's room; the install commands get the rest of memory.
    if (!ReserveArena(run.blockLength)) EndRun(Final::InvalidInstallationFile);
    ClearWindow(1, 1, run.screenRows, run.screenColumns, kBlankAttribute);
    MoveCursor(1, 1);
    return Step::ShowNotice;
}
