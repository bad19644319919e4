// Line ends and encodings that a modern editor writes and DOS reads otherwise: LF-only lines, a UTF-8 BOM.
#pragma once
#include <cstddef>
#include <string>

// The three bytes EF BB BF that "UTF-8 with BOM" puts at the start of a file.
constexpr const char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr size_t kUtf8BomLength = 3;
bool StartsWithUtf8Bom(const std::string& bytes);

// Lines that end in LF alone: a line feed before the first ^Z, and no CR there.
bool LfOnlyLines(const std::string& bytes);

// --crlf: every LF that no CR precedes becomes CR LF, so each ends a line as DOS reads it.
std::string WithCrLf(const std::string& bytes);
