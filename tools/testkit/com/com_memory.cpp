// memcpy, memmove and memset for the .COM tools: gcc emits calls to them, and there is no C library.
#include <stddef.h>

extern "C" {
void* memcpy(void* to, const void* from, size_t count) {
    char* t = static_cast<char*>(to);
    const char* f = static_cast<const char*>(from);
    while (count--) *t++ = *f++;
    return to;
}
void* memmove(void* to, const void* from, size_t count) {
    char* t = static_cast<char*>(to);
    const char* f = static_cast<const char*>(from);
    if (t < f) {
        while (count--) *t++ = *f++;
    } else {
        while (count--) t[count] = f[count];
    }
    return to;
}
void* memset(void* to, int value, size_t count) {
    char* t = static_cast<char*>(to);
    while (count--) *t++ = char(value);
    return to;
}
}
