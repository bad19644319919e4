// Code page 437 as Unicode: the characters a text-mode screen shows for its 256 byte values.
#pragma once
#include <cstdint>
#include <string>

// The Unicode character of a screen byte; the control codes are their screen glyphs (1 is ☺).
uint16_t Cp437Character(uint8_t byte);
// The screen bytes as UTF-8 text, one character per byte.
std::string Cp437ToUtf8(const std::string& bytes);
