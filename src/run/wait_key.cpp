// The key wait of every stage: the notice, the path field editor, the prompts, CHGDRV.
#include "run/wait_key.h"

KeyText WaitKey() {
    KeyText key;
    do key = PollKey();
    while (key.n == 0);
    return key;
}
