// Acceptances read and matched: a warning's code and its line (or its file's name), nothing looser.
#include "accepted_warnings.h"

#include <filesystem>

#include "dos_patterns.h"
#include "host_files.h"
#include "warning_codes.h"

namespace {

// Gives null for an unknown code. ParseAcceptance turns such entries away, and ApplyAcceptances
// relies on that when it dereferences the result untested.
const WarningCode* FindCode(const std::string& code) {
    for (const WarningCode& known : kWarningCodes)
        if (code == known.code) return &known;
    return nullptr;
}

// A file warning's place is the last part, or parts, of its path: DISK2 for PKG/DISK2.
bool NamesFile(const std::string& file, const std::string& place) {
    std::string path = DosUpper(file), name = DosUpper(place);
    for (char& c : path)
        if (c == '\\') c = '/';
    // For PKG/DISK2 and DISK2 the comparison starts at 9 - 5 = 4; the length test before it keeps
    // that subtraction from wrapping.
    if (name.empty() || path.size() < name.size() || path.compare(path.size() - name.size(), name.size(), name) != 0)
        return false;
    // The match must start at a path separator: PKG/MYDISK2 also ends in DISK2, but the character
    // before it is Y.
    return path.size() == name.size() || path[path.size() - name.size() - 1] == '/';
}

bool Accepts(const Acceptance& a, const Problem& p) {
    // An error cannot be accepted, even by an entry with its line.
    if (p.error || a.code != p.code) return false;
    if (p.file.empty()) return a.place == std::to_string(p.line);
    return NamesFile(p.file, a.place);
}

}  // namespace

bool ParseAcceptance(const std::string& text, Acceptance& acceptance, std::string& why) {
    // Splitting at the last colon lets the place hold colons of its own.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        why = "an acceptance is LINE:CODE, the warning's line and the code it is printed with (13:if-to-end)";
        return false;
    }
    acceptance.place = text.substr(0, colon);
    acceptance.code = text.substr(colon + 1);
    if (!FindCode(acceptance.code)) {
        why = "no warning has the code " + acceptance.code;
        return false;
    }
    bool digits = acceptance.place.find_first_not_of("0123456789") == std::string::npos;
    if (digits && (acceptance.place[0] == '0' || acceptance.place.size() > 3)) {
        why = acceptance.place + " is no line of a ConfigurationFile";
        return false;
    }
    return true;
}

std::string AcceptFileOf(const std::string& configName) {
    if (configName == "-") return "";
    std::filesystem::path path(configName);
    std::string extension = path.extension().string();
    // Upper-casing changes .cfg, so its side file gets .ack; .CFG or no extension gives .ACK.
    bool lower = !extension.empty() && DosUpper(extension) != extension;
    return path.replace_extension(lower ? ".ack" : ".ACK").string();
}

void ReadAcceptFile(const std::string& path, std::vector<Acceptance>& entries, std::vector<Problem>& problems) {
    std::error_code missing;
    if (path.empty() || !std::filesystem::exists(path, missing)) return;
    std::string bytes, error;
    if (!ReadHostFile(path, bytes, error)) {
        problems.push_back({0, 0, true, error, path});
        return;
    }
    size_t number = 0;
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        // Without a final line feed this steps past the size and ends the loop; with one, no extra
        // empty line is counted.
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == ';' || line[first] == '#') continue;
        // The entry stops at the first blank; what follows is the author's reason and is not
        // parsed.
        std::string entry = line.substr(first, line.find_first_of(" \t", first) - first), why;
        Acceptance acceptance;
        acceptance.from = path + ":" + std::to_string(number);
        if (!ParseAcceptance(entry, acceptance, why)) {
            problems.push_back({0, 0, true, line.substr(first) + ": " + why, acceptance.from});
            continue;
        }
        entries.push_back(acceptance);
    }
}

void ApplyAcceptances(std::vector<Problem>& problems, std::vector<Acceptance>& entries, bool disks) {
    // Neither loop stops at a match: one entry can accept several warnings of its line and code,
    // and duplicate entries all count as used.
    for (Problem& p : problems)
        for (Acceptance& a : entries)
            if (Accepts(a, p)) p.accepted = a.used = true;
    // Runs after all matching is done, so `used` is final and the warnings added here are not
    // matched themselves.
    for (const Acceptance& a : entries)
        if (!a.used && (disks || !FindCode(a.code)->disks))
            problems.push_back({0, 0, false,
                                "accepts nothing: " +
                                    (a.place.find_first_not_of("0123456789") == std::string::npos
                                         ? "line " + a.place
                                         : a.place) +
                                    " has no " + a.code + " warning",
                                a.from, warning::kAcceptUnused});
}
