// The ConfigurationFile read line by line as DOS reads it, and as ZEPHINST /C holds it in memory.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "core/config_lines.h"

// One line as the installer's ReadLine hands it over: the bytes before its CR (CR LF, a ^Z
// and the end of the file also end it), and where it starts in the file.
struct ConfigLine {
    std::string text;
    size_t offset;
};
struct ConfigText {
    std::vector<ConfigLine> lines;  // line 1 first
    bool stoppedAtCtrlZ = false;    // reading ended at a ^Z with bytes behind it
    size_t ctrlZOffset = 0;
};
// Reads lines as author mode does: until the end of the file or the first ^Z.
ConfigText SplitConfigLines(const std::string& bytes);

// The file as ZEPHINST /C reads it: as much of it as the installer's arena holds, split there
// by the installer's own reader; `lines` view into `arena`.
ConfigRead ReadConfigAsInstaller(const std::string& bytes, std::string& arena, View (&lines)[kMaxConfigLines + 1],
                                 uint16_t& count);
// Only its verdict: Ok, TooManyLines or TooLarge.
ConfigRead ConfigFitsMemory(const std::string& bytes);
