// The key wait shared by the notice, the path field editor and the prompts.
#include "dialogue/wait_key.h"

KeyText WaitKey() {
    KeyText key;
    do key = PollKey();
    while (key.n == 0);
    return key;
}
