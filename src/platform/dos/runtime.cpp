// The little a freestanding C++ program needs: the memory routines gcc calls, and the pure-virtual trap.
// Pointers are offsets in the one segment (upper halves zero), so the 16-bit string
// instructions cover every buffer.
#include <string.h>

#include "platform/dos_services.h"

extern "C" {

// Not inlined: one copy is smaller than one at every caller.
__attribute__((noinline)) void* memcpy(void* to, const void* from, size_t count) {
    void* d = to;
    asm volatile("rep movsb" : "+D"(d), "+S"(from), "+c"(count) : : "memory");
    return to;
}

void* memmove(void* to, const void* from, size_t count) {
    if (to <= from || static_cast<char*>(to) >= static_cast<const char*>(from) + count)
        return memcpy(to, from, count);
    // Overlap with the target behind the source: copy from the last byte down.
    char* d = static_cast<char*>(to) + count - 1;
    const char* s = static_cast<const char*>(from) + count - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(count) : : "memory");
    return to;
}

void* memset(void* to, int value, size_t count) {
    void* d = to;
    asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
    return to;
}

int memcmp(const void* a, const void* b, size_t count) {
    const unsigned char* x = static_cast<const unsigned char*>(a);
    const unsigned char* y = static_cast<const unsigned char*>(b);
    // REPE CMPSB stops one past the first difference; with no bytes the TEST leaves ZF set.
    bool same;
    asm volatile("testw %%cx, %%cx\n\trepe cmpsb" : "=@ccz"(same), "+S"(x), "+D"(y), "+c"(count) : : "memory");
    return same ? 0 : x[-1] - y[-1];
}

// A pure virtual called through a half-built object: end the program.
void __cxa_pure_virtual() { ExitToDos(2); }

}  // extern "C"
