// Process and system facts on the simulated PC: version, date, command tail, own path, exit.
#include <cstring>

#include "platform/dos_services.h"
#include "platform/sim/sim_internal.h"

uint16_t DosVersion() { return sim.dosVersion; }

void DateText(Text<10>& out) {
    // The century is 19 before 2000 and 20 from then on, as the two-digit year is shown.
    unsigned century = sim.year < 2000 ? 19 : 20;
    unsigned values[4] = {sim.month, sim.day, century, sim.year % 100u};
    char* p = out.p;
    for (int i = 0; i < 4; ++i) {
        if (i == 1 || i == 2) *p++ = '-';
        *p++ = static_cast<char>('0' + values[i] / 10 % 10);
        *p++ = static_cast<char>('0' + values[i] % 10);
    }
    out.n = 10;
}

void CommandTail(Text<127>& out) {
    // The PSP holds at most 126 characters of what was typed.
    std::string tail = sim.commandTail.substr(0, kMaxTailLength);
    size_t first = tail.find_first_not_of(" \t");
    tail = first == std::string::npos ? "" : tail.substr(first);
    out.n = 0;
    (void)Assign(out.e(), View{tail.data(), static_cast<uint16_t>(tail.size())});  // cut to the tail above
}

// The environment block as DOS 3 and later lay it out: the strings, an empty one, a
// word count of 1 and the program's path. No strings at all still leave the two NULs.
static std::string EnvironmentBlock() {
    std::string block;
    for (const std::string& entry : sim.environment) block += entry + '\0';
    if (sim.environment.empty()) block += '\0';
    block += '\0';
    block += std::string("\x01\x00", 2) + sim.programPath + '\0';
    return block;
}

uint16_t GetOwnProgramPath(char* buffer, uint16_t length) {
    if (length == 0) return 0;
    auto unknown = [&]() -> uint16_t {
        buffer[0] = '\0';
        memset(buffer + 1, ' ', length - 1u);
        return 0;
    };
    if (sim.dosVersion / 100 < 3) return unknown();
    std::string block = EnvironmentBlock();
    size_t end = block.size();
    for (size_t i = 0; i + 1 < block.size() && i < 65535; ++i) {
        if (block[i] == '\0' && block[i + 1] == '\0') {
            end = i;
            break;
        }
    }
    if (end + 4 > block.size()) return unknown();
    size_t start = end + 4;  // the second NUL and the word count
    size_t stop = block.find('\0', start);
    if (stop == std::string::npos) return unknown();
    size_t pathLength = stop - start;
    if (pathLength + 2 > length) return unknown();
    memcpy(buffer, block.data() + start, pathLength);
    buffer[pathLength] = '\0';
    buffer[pathLength + 1] = '\0';
    memset(buffer + pathLength + 2, ' ', length - pathLength - 2);
    return static_cast<uint16_t>(pathLength);
}

void ExitToDos(uint8_t code) {
    sim.exitCode = code;
    throw SimExit{code};
}
