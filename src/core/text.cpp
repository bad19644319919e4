// Counted byte strings: the few operations every part of the installer shares.
#include "core/text.h"

#include "core/bytes.h"

// Copies, trims, searches and formats text held as a pointer and a count, so no terminating zero
// is needed. Assign, Append, AppendChar and Fill test the capacity before they write, so a false
// return leaves the target as it was. Slices and trims copy nothing: their views point into the
// caller's bytes and last only as long as those do. Put and the two formatters get no capacity, so
// their caller must provide the room.
bool Assign(Edit to, View from) {
    if (from.n > to.cap) return false;
    Put(to.p, from);
    *to.n = from.n;
    return true;
}

bool Append(Edit to, View from) {
    // Relies on the count never passing the capacity; otherwise the difference is no longer the
    // room left.
    if (from.n > to.cap - *to.n) return false;
    MoveBytes(to.p + *to.n, from.p, from.n);
    *to.n = static_cast<uint16_t>(*to.n + from.n);
    return true;
}

bool AppendChar(Edit to, char c) {
    if (*to.n >= to.cap) return false;
    to.p[(*to.n)++] = c;
    return true;
}

bool Fill(Edit to, char c, uint16_t count) {
    if (count > to.cap) return false;
    SetBytes(to.p, c, count);
    *to.n = count;
    return true;
}

// Replaces text already there and never lengthens it: with 65 characters and `at` 2, at most 63
// are copied and the rest is cut.
uint16_t Overlay(Edit to, uint16_t at, View from) {
    if (at >= *to.n) return 0;
    uint16_t room = static_cast<uint16_t>(*to.n - at);
    uint16_t count = from.n < room ? from.n : room;
    MoveBytes(to.p + at, from.p, count);
    return count;
}

// Not inlined: one copy is smaller than one at every caller on DOS.
__attribute__((noinline)) char* Put(char* out, View text) {
    MoveBytes(out, text.p, text.n);
    // The position behind the copy, where a caller can put the next piece.
    return out + text.n;
}

View Slice(View v, uint16_t from, uint16_t count) {
    // Both values are clamped, so a count of 0xFFFF means "to the end", and a start past the end
    // gives an empty view.
    if (from > v.n) from = v.n;
    uint16_t room = static_cast<uint16_t>(v.n - from);
    return View{v.p + from, count < room ? count : room};
}

View From(View v, uint16_t from) { return Slice(v, from, v.n); }

static bool IsBlank(char c) { return c == ' ' || c == '\0'; }

View TrimBlanks(View v) {
    while (v.n && IsBlank(v.p[0])) ++v.p, --v.n;
    while (v.n && IsBlank(v.p[v.n - 1])) --v.n;
    return v;
}

View TrimTrailing(View v, char c) {
    while (v.n && v.p[v.n - 1] == c) --v.n;
    return v;
}

void UpperCase(char* p, uint16_t n) {
    for (char* end = p + n; p != end; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
}

View NameAt(View list, uint16_t index) {
    const char* start = list.p;
    for (const char* at = list.p; at != list.p + list.n; ++at) {
        if (*at != '|') continue;
        // The index counts down at each bar: for 1 in "SRC|DEST|DRV|", the first bar lowers it to
        // 0 and the second returns "DEST".
        if (index-- == 0) return View{start, static_cast<uint16_t>(at - start)};
        start = at + 1;
    }
    return View{list.p, 0};
}

bool Equals(View a, View b) { return a.n == b.n && SameBytes(a.p, b.p, a.n); }

bool StartsWith(View v, View prefix) {
    return v.n >= prefix.n && SameBytes(v.p, prefix.p, prefix.n);
}

// Not inlined: the UNPACK words call it too, and one copy is smaller on DOS.
__attribute__((noinline))
int16_t FindChar(View v, char c, uint16_t from) {
    for (uint16_t i = from; i < v.n; ++i)
        if (v.p[i] == c) return static_cast<int16_t>(i);
    return -1;
}

int16_t FindText(View hay, View needle) {
    if (needle.n > hay.n) return -1;
    for (uint16_t i = 0; i + needle.n <= hay.n; ++i)
        if (SameBytes(hay.p + i, needle.p, needle.n)) return static_cast<int16_t>(i);
    return -1;
}

uint16_t FormatUnsigned(char* out, uint32_t value) {
    // Ten digits hold the largest 32-bit value, 4294967295.
    char digits[10];
    char* first = digits + sizeof digits;  // filled from the last digit back
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    uint16_t count = static_cast<uint16_t>(digits + sizeof digits - first);
    Put(out, View{first, count});
    return count;
}

uint16_t FormatSigned(char* out, int32_t value) {
    if (value >= 0) return FormatUnsigned(out, static_cast<uint32_t>(value));
    out[0] = '-';
    // Negated as unsigned, so even -2147483648 has its magnitude; the sign and ten digits need 11
    // characters.
    return static_cast<uint16_t>(1 + FormatUnsigned(out + 1, 0u - static_cast<uint32_t>(value)));
}

void ReplaceChar(Edit text, uint8_t oldChar, uint8_t newChar) {
    for (uint16_t i = 0; i < *text.n; ++i)
        if (static_cast<uint8_t>(text.p[i]) == oldChar) text.p[i] = static_cast<char>(newChar);
}
