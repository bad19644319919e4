// Counted byte strings in the DOS code page: read-only views, fixed buffers and their helpers.
#pragma once
#include <stddef.h>
#include <stdint.h>

// A read-only run of bytes; no terminator. Indexes are 0-based (the user-facing
// positions of the installer are 1-based; callers subtract one).
struct View {
    const char* p;
    uint16_t n;
    constexpr char operator[](uint16_t i) const { return p[i]; }
};

// A string literal as a View, computed at compile time.
template <unsigned N>
constexpr View Lit(const char (&s)[N]) {
    return View{s, static_cast<uint16_t>(N - 1)};
}

// A writable text: storage, its length cell and its capacity. Every writer
// refuses (returns false, text unchanged) rather than cut or overflow.
struct Edit {
    char* p;
    uint16_t* n;
    uint16_t cap;
    View v() const { return View{p, *n}; }
};

// Fixed-capacity text. Plain data: zero-initialised storage is a valid empty
// text, so it can live in BSS on DOS without constructors. Only the storage is
// a template; all work is done by the non-template functions below.
template <uint16_t N>
struct Text {
    uint16_t n;
    char p[N];
    static constexpr uint16_t capacity = N;
    View v() const { return View{p, n}; }
    operator View() const { return View{p, n}; }
    Edit e() { return Edit{p, &n, N}; }
    void Clear() { n = 0; }
};

[[nodiscard]] bool Assign(Edit to, View from);
[[nodiscard]] bool Append(Edit to, View from);
[[nodiscard]] bool AppendChar(Edit to, char c);
// Makes the text `count` copies of c.
[[nodiscard]] bool Fill(Edit to, char c, uint16_t count);
// Every `oldChar` in the text becomes `newChar`, in place.
void ReplaceChar(Edit text, uint8_t oldChar, uint8_t newChar);
// Writes `from` over the text starting at index `at`, as far as the text's
// current length allows (the length never changes); returns how many were written.
uint16_t Overlay(Edit to, uint16_t at, View from);

// Copies the text to `out` and returns the end of what was written. Only for a buffer whose
// room for everything put into it is known where it is declared (a static_assert there).
char* Put(char* out, View text);

View Slice(View v, uint16_t from, uint16_t count);  // clamped to the view
View From(View v, uint16_t from);                   // the rest from index `from`
View TrimBlanks(View v);       // blanks and NULs off both ends, nothing else
View TrimTrailing(View v, char c);
void UpperCase(char* p, uint16_t n);  // letters a to z only

// The name in a list of names each ended by '|' (index 0 is the first); empty when out of
// range. One text per table keeps the DOS side small: no pointer and length per entry.
View NameAt(View list, uint16_t index);
// How many names such a list holds, for the compile-time checks of the tables.
constexpr uint16_t NameCount(View list) {
    uint16_t count = 0;
    for (uint16_t i = 0; i < list.n; ++i) count = static_cast<uint16_t>(count + (list[i] == '|'));
    return count;
}

bool Equals(View a, View b);
bool StartsWith(View v, View prefix);
int16_t FindChar(View v, char c, uint16_t from);  // index or -1
int16_t FindText(View hay, View needle);           // index or -1

// Decimal text of a signed or unsigned 32-bit number, no leading blank.
// `out` must hold 11 bytes; returns the length written.
uint16_t FormatSigned(char* out, int32_t value);
uint16_t FormatUnsigned(char* out, uint32_t value);
