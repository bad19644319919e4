// AskRetry and AskFloppy: key waits that accept only their own keys and beep at the rest.
#include "dialogue/dialogue_prompts.h"

#include "core/text.h"
#include "dialogue/dialogue_layout.h"
#include "dialogue/screen_area.h"
#include "run/wait_key.h"
#include "platform/console.h"
#include "run/end_run.h"
#include "run/run_state.h"
#include "platform/memory.h"

namespace {

constexpr uint16_t kClearedWidth = 60;

}  // namespace

BEFORE_COMMANDS void AskRetry() {
    WriteOnScreen(Lit("[Enter] to retry, [Escape] to abort"), kPromptRow, kLeftColumn,
                  Ink::Title);
    for (;;) {
        CursorOff();
        Beep();
        KeyText key = WaitKey();
        if (key.n == 2) {  // an extended key: this beep and the next
            Beep();
            continue;
        }
        CursorOn();
        if (key.p[0] == kEscape) EndRun(Final::InstallationAborted);
        if (key.p[0] == kEnter) break;
        Beep();
    }
    // The message and the prompt stay; the destination label and field go.
    BlankOnScreen(kDestinationLabelRow, kLeftColumn, kClearedWidth, Ink::Normal);
    BlankOnScreen(kDestinationRow, kLeftColumn, kClearedWidth, Ink::Normal);
}

BEFORE_COMMANDS bool AskFloppy(char drive) {
    static char question[] = "Is ' ' a floppy drive ? (Y/N)";  // the drive letter put in at each call
    question[4] = drive;
    WriteOnScreen(View{question, sizeof question - 1}, kDestinationLabelRow, kLeftColumn, Ink::Title);
    int16_t answer;
    for (;;) {
        KeyText key = WaitKey();
        UpperCase(key.p, key.n);
        answer = key.n == 1 ? FindChar(Lit("YN"), key.p[0], 0) : -1;
        if (answer >= 0) break;
        Beep();
    }
    BlankOnScreen(kDestinationLabelRow, kLeftColumn, kClearedWidth, Ink::Normal);
    return answer == 0;
}
