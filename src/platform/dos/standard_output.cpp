// Standard output through DOS handle 1, so it can be redirected to a file.
#include "platform/dos/dos_call.h"

void PrintText(View text) {
    if (!text.n) return;  // a write of 0 bytes would cut a redirected file
    RegisterRecord r{};
    r.ax = 0x4000;
    r.bx = 1;
    r.cx = text.n;
    r.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(text.p));
    Int21(r);
}

void PrintLine(View text) {
    PrintText(text);
    PrintText(Lit("\r\n"));
}
