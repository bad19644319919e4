// A screen as text: its rows framed, the attributes as letters in a second block, their legend
// and the cursor; the characters in UTF-8 as code page 437 shows them.
#pragma once
#include <string>

#include "host/screens/screens_run.h"

// The letter of every attribute on the screen: the installer's own have fixed letters
// (. 07, b 17, r 4F, i 70); any other gets a capital, in the order of their values.
std::string AttributeLetters(const Screen& screen, uint16_t row);
// The legend line of the attributes the screen holds: ". 07 grey on black, b 17 grey on blue".
std::string AttributeLegend(const Screen& screen);
// The colour of an attribute in words: "white on red".
std::string ColourName(uint8_t attribute);
// The whole screen, with its number and name as the first line.
std::string ScreenText(const Screen& screen, size_t number);
