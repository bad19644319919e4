// The painted build's report: how deep the stack went, as the lowest word that lost the paint.
// Written with nothing the installer shares, so that its code comes out as in the shipped build.
#include "platform/dos/dos_call.h"

extern "C" char __stack_bottom[];

namespace {
constexpr uint16_t kStackPaint = 0x5AA5;  // as STACK_PAINT in entry.S

// Four decimal digits of value (below 10,000) at out.
void FourDigits(char* out, uint16_t value) {
    for (int i = 3; i >= 0; --i, value = static_cast<uint16_t>(value / 10)) out[i] = static_cast<char>('0' + value % 10);
}
}  // namespace

// Called by interrupt.S at the exit call: "Stack used: NNNN of MMMM bytes" on standard output.
// The exit call's record is used for the write, so it is put back afterwards.
extern "C" void ReportStackUse(RegisterRecord* exitCall) {
    RegisterRecord saved = *exitCall;
    const uint16_t* word = reinterpret_cast<const uint16_t*>(__stack_bottom);
    const uint16_t* top = reinterpret_cast<const uint16_t*>(__stack_top);
    while (word < top && *word == kStackPaint) ++word;
    char line[] = "Stack used: .... of .... bytes";
    FourDigits(line + 12, static_cast<uint16_t>(Offset(top) - Offset(word)));
    FourDigits(line + 20, static_cast<uint16_t>(Offset(top) - Offset(__stack_bottom)));
    PrintLine(View{line, sizeof line - 1});
    *exitCall = saved;
}
