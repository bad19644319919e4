// The ConfigurationFile split as the installer's reader splits it, and read into its arena.
#include "config_text.h"

#include <algorithm>

#include "core_text.h"
#include "generated/dos_arena.h"

ConfigText SplitConfigLines(const std::string& bytes) {
    ConfigText text;
    // The installer never holds more than 64 KB of the file: what lies past that is not read.
    View all{bytes.data(), static_cast<uint16_t>(std::min<size_t>(bytes.size(), kMaxViewBytes))};
    uint16_t at = 0;
    View line;
    while (NextConfigLine(all, at, line) != LineEnd::None)
        text.lines.push_back({AsString(line), static_cast<size_t>(line.p - all.p)});
    if (at < bytes.size() && at + 1u < bytes.size() && bytes[at] == 0x1A) {
        text.stoppedAtCtrlZ = true;
        text.ctrlZOffset = at;
    }
    return text;
}

ConfigRead ReadConfigAsInstaller(const std::string& bytes, std::string& arena, View (&lines)[kMaxConfigLines + 1],
                                 uint16_t& count) {
    arena.assign(kDosArenaCapacity, '\0');
    uint16_t length = static_cast<uint16_t>(std::min(bytes.size(), arena.size()));
    bytes.copy(arena.data(), length);
    return SplitConfigLines(arena.data(), length, kDosArenaCapacity, bytes.size() <= arena.size(), lines, count);
}

ConfigRead ConfigFitsMemory(const std::string& bytes) {
    std::string arena;
    View lines[kMaxConfigLines + 1];
    uint16_t count = 0;
    return ReadConfigAsInstaller(bytes, arena, lines, count);
}
