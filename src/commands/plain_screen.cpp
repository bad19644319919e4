// The blank screen and the key wait shared by the free-space prompt and the command loop.
#include "commands/commands.h"
#include "run/run_state.h"

void ClearPlainScreen() { ClearWindow(1, 1, run.screenRows, run.screenColumns, kPlainAttribute); }

KeyText WaitForKey() {
    KeyText key;
    do key = PollKey();
    while (key.n == 0);
    return key;
}
