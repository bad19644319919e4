// The date line at the top right of the installation screen: "Wed. Mar. 05, 1997".
#pragma once
#include <stdint.h>

#include "core/text.h"

// Longest line: "Tues. Sept. 30, 1997".
using DateLineText = Text<20>;

// Builds the line from the DOS weekday (0 = Sunday) and a date as mm-dd-yyyy.
// A weekday or month out of range gives an empty name in its place.
void BuildDateLine(uint8_t weekday, View date, DateLineText& out);

extern const View kWeekdayNames;  // 0 = Sunday to 6 = Saturday
extern const View kMonthNames;    // 0 = January to 11 = December
