// EditPathField: the key loop over the shared path field.
#include "dialogue/path_field_editor.h"

#include "core/path_rules.h"

#include "dialogue/screen_area.h"
#include "run/wait_key.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "run/end_run.h"
#include "run/run_state.h"

namespace {

constexpr uint16_t kLast = kPathFieldLength;

// Position 2 holds the colon: moving skips it both ways. Not inlined: each has three callers.
BEFORE_COMMANDS [[gnu::noinline]] uint16_t Back(uint16_t at) { return at == 3 ? 1 : static_cast<uint16_t>(at - 1); }
BEFORE_COMMANDS [[gnu::noinline]] uint16_t On(uint16_t at) { return at == 1 ? 3 : static_cast<uint16_t>(at + 1); }

BEFORE_COMMANDS ExitKey Finish(ExitKey key) {
    ReplaceChar(run.pathField.e(), kBlankMarker, ' ');
    CursorOff();
    return key;
}

}  // namespace

// Runs only after start-up, in the dialogue: its code waits in the header until then.
KEPT_IN_HEADER ExitKey EditPathField(uint16_t row, uint16_t column) {
    uint16_t& at = run.editPosition;
    for (;;) {
        WriteOnScreen(run.pathField, row, column, Ink::Field);
        MoveCursor(row, static_cast<uint16_t>(column + at - 1));
        // After the drawing, so the first drawing shows blanks as blanks.
        ReplaceChar(run.pathField.e(), ' ', kBlankMarker);
        for (;;) {  // keys that change nothing wait for the next key without a redraw
            KeyText key = WaitKey();
            // An extended key's code character is upper-cased too: Alt-F1 (h) acts as Up.
            UpperCase(key.p, key.n);
            if (key.n == 2) {
                char code = key.p[1];
                if (code == kUpCode) return Finish(ExitKey::Up);
                if (code == kDownCode) return Finish(ExitKey::Down);
                if (code == kLeftCode) {
                    if (at > 1) at = Back(at);
                    else Beep();
                    break;
                }
                if (code == kRightCode) {
                    if (at < kLast) at = On(at);
                    else Beep();
                    break;
                }
                Beep();
                continue;
            }
            char c = key.p[0];
            if (c == kCtrlC || c == kEscape) EndRun(Final::InstallationAborted);
            if (c == kEnter) return Finish(ExitKey::Enter);
            if (c == kBackspace) {
                if (at == 1) {
                    Beep();
                    continue;
                }
                at = Back(at);
                run.pathField.p[at - 1] = ' ';
                break;
            }
            if (!FieldTakes(c, at)) {
                Beep();
                continue;
            }
            run.pathField.p[at - 1] = c;
            at = On(at);
            break;
        }
    }
}
