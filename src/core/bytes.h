// Byte-block helpers usable on both builds: the DOS side has no C library headers, so
// these go through the compiler's builtins (which call memcpy/memset/memmove/memcmp
// when not inlined; the DOS runtime defines those four).
#pragma once
#include <stddef.h>

inline void MoveBytes(void* to, const void* from, size_t count) { __builtin_memmove(to, from, count); }
inline void SetBytes(void* to, int value, size_t count) { __builtin_memset(to, value, count); }
inline bool SameBytes(const void* a, const void* b, size_t count) { return __builtin_memcmp(a, b, count) == 0; }
