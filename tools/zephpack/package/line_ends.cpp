// Spotting a Unix text file or a UTF-8 byte order mark, and turning LF line ends into CR LF.
#include "line_ends.h"

bool StartsWithUtf8Bom(const std::string& bytes) { return bytes.compare(0, kUtf8BomLength, kUtf8Bom) == 0; }

bool LfOnlyLines(const std::string& bytes) {
    std::string read = bytes.substr(0, bytes.find('\x1A'));  // nothing after a ^Z is read
    return read.find('\n') != std::string::npos && read.find('\r') == std::string::npos;
}

std::string WithCrLf(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
        out += bytes[i];
    }
    return out;
}
