// Whole-file reads and writes on the host, and the ConfigurationFile read line by line as DOS reads it.
#include "host_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include <sys/stat.h>

#include "core/config_lines.h"
#include "core_text.h"
#include "generated/dos_arena.h"

// Reads and writes whole files on the host and splits a ConfigurationFile into lines under the
// installer's memory limits. Reading takes "-" as standard input, and writing goes through a
// temporary file. SplitConfigLines copies the lines out with their offsets, while
// ReadConfigAsInstaller works in an arena of the DOS program's size and reports whether the file
// fits; ConfigFitsMemory keeps just that answer.
bool ReadHostFile(const std::string& name, std::string& bytes, std::string& error) {
    if (name == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad()) {
            error = "cannot read standard input";
            return false;
        }
        return true;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        error = "cannot open " + name + ": " + std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + name;
        return false;
    }
    return true;
}

bool WriteHostFile(const std::string& name, const std::string& bytes, std::string& error) {
    // Placed beside the target so that the rename stays within one file system. Until then the old
    // file is untouched, and a failed write leaves it as it was.
    std::string temporary = name + ".zephpack-new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last buffer, so a full disk shows up in the test below. That test
        // also catches a file that could not be opened.
        out.close();
        if (!out) {
            error = "cannot write " + temporary + ": " + std::strerror(errno);
            std::remove(temporary.c_str());
            return false;
        }
    }
    struct stat old;
    // Set before the rename, so the file appears under its name with the right mode. A new file
    // keeps the default mode.
    if (stat(name.c_str(), &old) == 0) chmod(temporary.c_str(), old.st_mode & 07777);  // the replaced file's mode
    if (std::rename(temporary.c_str(), name.c_str()) != 0) {
        error = "cannot replace " + name + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

ConfigText SplitConfigLines(const std::string& bytes) {
    ConfigText text;
    // The installer never holds more than 64 KB of the file: what lies past that is not read.
    View all{bytes.data(), static_cast<uint16_t>(std::min<size_t>(bytes.size(), kMaxViewBytes))};
    uint16_t at = 0;
    View line;
    while (NextConfigLine(all, at, line) != LineEnd::None)
        text.lines.push_back({AsString(line), static_cast<size_t>(line.p - all.p)});
    // The reader stopped at a Ctrl-Z with more bytes behind it. In a file of 10 bytes one at
    // offset 5 is reported, but one at offset 9 ends the file and hides nothing.
    if (at < bytes.size() && at + 1 < bytes.size() && bytes[at] == 0x1A) {
        text.stoppedAtCtrlZ = true;
        text.ctrlZOffset = at;
    }
    return text;
}

ConfigRead ReadConfigAsInstaller(const std::string& bytes, std::string& arena, View (&lines)[kMaxConfigLines + 1],
                                 uint16_t& count) {
    arena.assign(kDosArenaCapacity, '\0');
    // A longer file is cut to the arena, and the comparison of sizes passed below tells the
    // splitter so. The cast relies on the arena's capacity fitting 16 bits.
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
