// The registers of a software interrupt as both platform layers hand them in and out.
#pragma once
#include <stdint.h>

// The checked DOS build notes which registers a caller named (platform/dos/checked/register_word.h,
// included before this header there); everywhere else a register is a plain 16-bit word.
#ifndef ZEPH_CHECKED_REGISTERS
using RegisterWord = uint16_t;
#endif

// Registers in and out of a software interrupt, in this order.
struct RegisterRecord {
    RegisterWord ax, bx, cx, dx, bp, si, di, flags;
};
static_assert(sizeof(RegisterRecord) == 8 * sizeof(RegisterWord), "eight 16-bit registers");
