// Standard output through DOS handle 1, so it can be redirected to a file.
#include "platform/dos/dos_call.h"

// Not inlined: one copy is smaller than one at every caller.
__attribute__((noinline)) void PrintText(View text) {
    if (!text.n) return;  // a write of 0 bytes would cut a redirected file
    Dos(0x4000, 1, text.n, Offset(text.p));
}

void PrintLine(View text) {
    PrintText(text);
    PrintText(Lit("\r\n"));
}
