// Where the installation dialogue's parts stand on the screen: every row and column in one place.
#pragma once
#include <stdint.h>

constexpr uint16_t kTitleBarRow = 1;  // the author text, centred
constexpr uint16_t kDateRow = 3, kDateColumn = 50;
constexpr uint16_t kTitleRow = 4;
constexpr uint16_t kSourceLabelRow = 6, kSourceRow = 7;
constexpr uint16_t kDestinationLabelRow = 9, kDestinationRow = 10;
constexpr uint16_t kMessageRow = 13;  // a refusal ("Invalid Source", "Directory Not Made", ...)
constexpr uint16_t kPromptRow = 14;   // the retry and floppy prompts
constexpr uint16_t kLeftColumn = 5;   // labels, fields, messages and prompts
