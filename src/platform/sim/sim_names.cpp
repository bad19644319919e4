// DOS names on the simulated PC: drive, current directory, "." and "..", upper case, 8.3, wildcards.
#include <algorithm>

#include "platform/sim/sim_internal.h"

namespace fs = std::filesystem;

constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;

static char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Calls `each(part, last)` for every part of a name between backslashes, empty ones included.
template <class Each>
static void ForEachPart(std::string_view text, Each each) {
    for (size_t start = 0;;) {
        size_t end = text.find('\\', start);
        bool last = end == std::string_view::npos;
        each(std::string(text.substr(start, last ? std::string_view::npos : end - start)), last);
        if (last) return;
        start = end + 1;
    }
}

// DOS keeps 8 characters of the name and 3 of the extension; a second dot is refused.
static bool CutTo83(std::string& part) {
    size_t dot = part.find('.');
    if (dot == std::string::npos) {
        if (part.size() > 8) part.resize(8);
        return true;
    }
    if (part.find('.', dot + 1) != std::string::npos) return false;
    std::string name = part.substr(0, std::min<size_t>(dot, 8));
    std::string ext = part.substr(dot + 1, 3);
    part = name + "." + ext;
    return true;
}

bool SimResolve(const SimPc& pc, const std::string& dosName, SimName& out) {
    out = SimName{};
    std::string rest = dosName;
    out.letter = pc.currentDrive;
    if (rest.size() >= 2 && rest[1] == ':') {
        out.letter = Upper(rest[0]);
        rest.erase(0, 2);
    }
    auto drive = pc.drives.find(out.letter);
    if (drive == pc.drives.end()) {
        out.error = kPathNotFound;
        return false;
    }
    out.drive = &drive->second;
    for (char& c : rest) c = c == '/' ? '\\' : Upper(c);
    bool absolute = !rest.empty() && rest[0] == '\\';
    out.trailingBackslash = rest.size() > 1 && rest.back() == '\\';
    out.parts.reserve(8);
    if (!absolute && !out.drive->currentDirectory.empty()) {
        ForEachPart(out.drive->currentDirectory, [&](std::string part, bool) {
            for (char& c : part) c = Upper(c);
            if (!part.empty()) out.parts.push_back(std::move(part));
        });
    }
    bool resolved = true;
    ForEachPart(rest, [&](std::string part, bool last) {
        if (!resolved || part.empty() || part == ".") return;
        if (part.find_first_not_of('.') == std::string::npos) {
            // ".." goes up one level, "..." two, and so on; the root stays the root.
            for (size_t up = 1; up < part.size() && !out.parts.empty(); ++up) out.parts.pop_back();
            return;
        }
        if (!CutTo83(part)) {
            out.error = last ? kFileNotFound : kPathNotFound;
            resolved = false;
            return;
        }
        if (part.find_first_of("?*") != std::string::npos) out.wildcards = true;
        out.parts.push_back(std::move(part));
    });
    return resolved;
}

fs::path SimHostPathOf(const SimName& name, size_t partCount) {
    // As fs::path's operator/ joins them, built as one text (a path is parsed once).
    std::string path = name.drive->folder.native();
    for (size_t i = 0; i < partCount && i < name.parts.size(); ++i) {
        if (!path.empty() && path.back() != '/') path += '/';
        path += name.parts[i];
    }
    return fs::path(std::move(path));
}

// The 11-character FCB form of a name or pattern: * fills its field with ?, blanks pad.
static std::string Expand(const std::string& name) {
    std::string out(11, ' ');
    size_t dot = name.find('.');
    std::string fields[2] = {name.substr(0, dot), dot == std::string::npos ? "" : name.substr(dot + 1)};
    size_t widths[2] = {8, 3};
    size_t at = 0;
    for (int f = 0; f < 2; ++f) {
        for (size_t i = 0; i < fields[f].size() && i < widths[f]; ++i) {
            if (fields[f][i] == '*') {
                for (size_t j = i; j < widths[f]; ++j) out[at + j] = '?';
                break;
            }
            out[at + i] = fields[f][i];
        }
        at += widths[f];
    }
    return out;
}

bool SimMatches83(const std::string& pattern, const std::string& name) {
    std::string upper;
    for (char c : name) upper += Upper(c);
    std::string cut = upper;
    if (!CutTo83(cut) || cut != upper) return false;  // DOS never shows a host name longer than 8.3
    std::string p = Expand(pattern), n = Expand(upper);
    for (size_t i = 0; i < 11; ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}
