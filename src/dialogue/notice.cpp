// ShowNotice: the readme, the author's notice or the built-in warning, then one key.
#include "core/notice_files.h"
#include "run/wait_key.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "run/end_run.h"
#include "dialogue/notice.h"
#include "run/run_state.h"

namespace {


// Each line goes through its own ECHO; the second is character 255, an empty-looking line.
// One text, each line ended by '|'.
constexpr View kWarning = Lit(
    "ZephInstall Will NOT modify your AUTOEXEC.BAT or CONFIG.SYS files|"
    "\xFF|"
    "HowEver, the Installation Commands used by the Author may do so|"
    "If you have NOT read the Authors Readme File or Documentation|"
    "We suggest you Abort NOW,  [Enter] to Continue or [Escape] to Abort|");
constexpr uint16_t kWarningLines = NameCount(kWarning);

// The lister is started from the installer's directory on the current drive.
void ShowReadme() {
    bool lister = FileExists(kListerCom);
    lister = FileExists(kListerExe) || lister;  // both are always tested
    if (!lister) return;
    constexpr View kList = Lit("L README.SIF\rEXIT");
    char command[decltype(run.ownDirectory)::capacity + kList.n];  // the directory, then the lister
    char* end = Put(Put(command, run.ownDirectory), kList);
    RunShellCommand(View{command, static_cast<uint16_t>(end - command)});
    RunShellCommand(Lit("CLS\rEXIT"));
}

}  // namespace

// A step after start-up: its code waits in the header until then.
KEPT_IN_HEADER Step ShowNotice() {
    if (run.bypassNotice) return Step::ShowInstallationScreen;
    if (FileExists(kReadmeFile)) ShowReadme();
    if (FileExists(kNoticeFile)) {
        RunShellCommand(Lit("COPY ZEPHREAD CON>NUL"));
    } else {
        for (uint16_t i = 0; i < kWarningLines; ++i) EchoThroughShell(NameAt(kWarning, i));
    }
    // Any key goes on, function and cursor keys included; only Escape aborts.
    KeyText key = WaitKey();
    if (key.n == 1 && key.p[0] == kEscape) EndRun(Final::InstallationAborted);
    return Step::ShowInstallationScreen;
}
