// Code page 437 bytes as UTF-8 text, for the host tools (zephpack's messages, the screens):
// header-only, the installer never includes it.
#pragma once
#include <stdint.h>

#include <string>

#include "core/code_page_437.h"

// One Unicode character of the basic plane, in UTF-8.
inline void AppendUtf8(std::string& text, uint16_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | c >> 6);
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | c >> 12);
        text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A name of code page 437 bytes as DOS shows it ("CAF\x82" as "CAFé"), in UTF-8; the bytes below
// 128 as ASCII.
inline std::string CodePage437Text(const std::string& bytes) {
    std::string text;
    for (unsigned char byte : bytes) AppendUtf8(text, byte < 0x80 ? byte : kCodePage437UpperHalf[byte - 0x80]);
    return text;
}
