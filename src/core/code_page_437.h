// Code page 437, the DOS character set of archive member names: a name written in UTF-8 taken
// into it. Pure, so the installer and zephpack take the very same names.
#pragma once
#include <stdint.h>

// What a character stands as where code page 437 has no form for it: one DOS takes in no name, so
// that the name is refused.
constexpr uint8_t kNoCodePage437 = '?';

// The byte of code page 437 for a Unicode character of its upper half (é, ß, £, ║, α, ...), or
// kNoCodePage437 for any other character (ASCII's too: none comes from UTF-8's longer forms).
uint8_t CodePage437Of(uint16_t character);

// The `bytes` of UTF-8 at `text` taken into code page 437 in place; the name's length as it then
// is. A character beyond ASCII is kNoCodePage437 where code page 437 has no form for it or its
// bytes are no UTF-8 (a continuation byte with no lead, a cut sequence, an overlong form), and
// each byte of a character of four bytes or more is one.
uint16_t Utf8ToCodePage437(uint8_t* text, uint16_t bytes);
