// The ConfigurationFile split into lines in memory: CR or CR LF ends a line, ^Z or the end of
// the file ends the reading, every line trimmed and moved down to leave a spare byte behind it.
#pragma once
#include <stdint.h>

#include "core/header_lines.h"
#include "core/text.h"

enum class ConfigRead : uint8_t { Ok, TooManyLines, TooLarge, Unreadable };

// How a line read from the bytes ended: there was none (the end, or a ^Z, which ends the
// reading), at a CR (an LF right behind it belongs to the line end), or at a ^Z or the end.
enum class LineEnd : uint8_t { None, Cr, Text };
// The next line of `bytes` from `at`, untrimmed, as DOS's line reading hands it over; `at`
// moves past it and its line end. A lone LF is part of the line.
LineEnd NextConfigLine(View bytes, uint16_t& at, View& line);

// The file's first `length` bytes are in `buffer`, which holds `capacity` bytes (the
// installer's arena); `whole` is false when the file goes on behind them. The lines are moved
// down in place: lines[i] views line i, trimmed, for i from 1 to `count`, each followed by one
// spare byte, so the CommandBlock can be built over them. TooLarge when the file up to its ^Z
// does not fit, or the last line leaves no spare byte; TooManyLines for a 101st line.
ConfigRead SplitConfigLines(char* buffer, uint16_t length, uint16_t capacity, bool whole,
                            View (&lines)[kMaxConfigLines + 1], uint16_t& count);

// The refusal's message ("Configuration file has more than 100 lines", "... too large for
// memory", "... could not be read"); empty for Ok.
View ConfigReadMessage(ConfigRead result);
