// A screen as a PNG picture: 8x16 code page 437 glyphs from the VGA console fonts, in the
// sixteen text-mode colours, the cursor drawn where it is shown.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/screens/screens_run.h"

// The 256 glyphs of code page 437, each 16 rows of 8 pixels (high bit leftmost).
using Glyphs = std::vector<std::array<uint8_t, 16>>;

// Where the VGA console fonts are (Debian's console-setup-linux).
constexpr const char* kConsoleFontFolder = "/usr/share/consolefonts";

// The glyphs from the fonts in `folder`; a character none of them has is a hollow box. False,
// with the reason, when no font can be read.
bool LoadGlyphs(const std::string& folder, Glyphs& glyphs, std::string& problem);
// The PNG file of the screen: columns x 8 by rows x 16 pixels; empty when zlib fails.
std::string ScreenPng(const Screen& screen, const Glyphs& glyphs);
