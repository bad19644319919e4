// Byte-block helpers usable on both builds: the DOS side has no C library headers, so
// these go through the compiler's builtins (which call memcpy/memset/memmove/memcmp
// when not inlined; the DOS runtime defines those four).
#pragma once
#include <stddef.h>
#include <stdint.h>

inline void MoveBytes(void* to, const void* from, size_t count) { __builtin_memmove(to, from, count); }
inline void SetBytes(void* to, int value, size_t count) { __builtin_memset(to, value, count); }
inline bool SameBytes(const void* a, const void* b, size_t count) { return __builtin_memcmp(a, b, count) == 0; }

// `count` bytes from `from` on to `to` on, one after the other, lowest first: where `to` lies
// behind `from` by less than `count`, the copy repeats the bytes it has just written (a deflate
// match). It may write up to 7 bytes past to + count.
inline void CopyForward(uint8_t* to, const uint8_t* from, size_t count) {
#if defined(__i386__)
    // The real-mode build: REP MOVSB moves one byte after the other, at one instruction a byte.
    asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
#else
    // Eight at a time where each eight lie wholly behind the bytes they are copied from.
    if (to - from >= 8) {
        for (size_t i = 0; i < count; i += 8) MoveBytes(to + i, from + i, 8);
        return;
    }
    while (count--) *to++ = *from++;
#endif
}

// Each byte added to the sum so far rotated left by one bit, so that bytes swapped or moved change
// it as a changed byte does. The DOS build keeps this sum of its header code
// (src/platform/dos/header_code_sum.py writes it the same way).
inline uint16_t RotatingSum(const char* bytes, uint16_t count) {
    uint16_t sum = 0;
    for (uint16_t i = 0; i < count; ++i)
        sum = static_cast<uint16_t>((sum << 1 | sum >> 15) + static_cast<uint8_t>(bytes[i]));
    return sum;
}
