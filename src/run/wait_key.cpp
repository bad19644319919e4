// The key wait of every stage: the notice, the path field editor, the prompts, CHGDRV.
#include "run/wait_key.h"

KeyText WaitKey() {
    KeyText key;
    do key = PollKey();
    while (key.n == 0);
    return key;
}

bool EnterOrEscape() {
    for (;;) {
        KeyText key = WaitKey();
        if (key.n == 1 && key.p[0] == kEscape) return false;
        if (key.n == 1 && key.p[0] == kEnter) return true;
        Beep();  // extended keys and every other key
    }
}
