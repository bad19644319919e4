// DOS's 8.3 names in words, how patterns match and how COPY renames: what zephpack needs beyond core's rule.
#include "dos_patterns.h"

#include "core/dos_names.h"
#include "core_text.h"

namespace {

// The 8.3 form's widths are core's.
constexpr size_t kBase = kMaxBaseLength, kExtension = kMaxExtensionLength;

// One part of a pattern (base or extension) in its fixed width.
std::string Part(const std::string& text, size_t width) {
    std::string out;
    for (char c : text) {
        if (out.size() == width) break;
        if (c == '*') {
            out.resize(width, '?');
            break;
        }
        out += c;
    }
    out.resize(width, ' ');
    return out;
}

}  // namespace

std::string DosUpper(std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// `why` is written only on a refusal; a true result leaves it as the caller had it.
bool ValidDosName(const std::string& name, std::string& why) {
    // The verdict is the installer's own rule; what follows only finds the words for it.
    if (name.size() <= kMaxViewBytes && IsDosName(AsView(name))) return true;
    why = "not a DOS 8.3 name";
    size_t dot = name.find('.');
    // The split is at the first dot, so a second one stays in the extension: "A.B.C" gives "B.C",
    // which passes the length test and is caught by the character loop, while "A.B.CD" gives four
    // characters and is reported as too long.
    std::string base = name.substr(0, dot), extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty()) {
        why = "a DOS name begins with 1 to 8 characters before any dot";
        return false;
    }
    if (base.size() > kBase || extension.size() > kExtension) {
        why = "longer than DOS's 8.3 names (8 characters, a dot, 3 more)";
        return false;
    }
    if (dot != std::string::npos && extension.empty()) {
        why = "a dot with no extension after it";
        return false;
    }
    for (char c : base + extension)
        if (!IsDosNameCharacter(c)) {
            why = c == ' '   ? "a blank, which DOS commands read as the end of the name"
                  : c == '.' ? "a second dot"
                             : std::string("the character \"") + c + "\", which DOS does not allow in names";
            return false;
        }
    return false;  // refused by the rule above, in the words set first
}

bool HasWildcards(const std::string& name) { return name.find_first_of("?*") != std::string::npos; }

std::string FcbForm(const std::string& name) {
    size_t dot = name.find('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    return DosUpper(Part(name.substr(0, dot), kBase) + Part(extension, kExtension));
}

bool DosMatches(const std::string& pattern, const std::string& name) {
    // Both sides are brought to the same 11 upper-cased characters, so one index serves both and
    // dots never take part.
    std::string p = FcbForm(pattern), n = FcbForm(name);
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

std::string DosRename(const std::string& target, const std::string& name) {
    std::string t = FcbForm(target), n = FcbForm(name), out = t;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == '?') out[i] = n[i];
    std::string base = out.substr(0, kBase), extension = out.substr(kBase);
    // For a part that is all blanks the search gives npos, and npos + 1 is 0, so the whole part is
    // erased; an extension emptied this way also drops the dot.
    base.erase(base.find_last_not_of(' ') + 1);
    extension.erase(extension.find_last_not_of(' ') + 1);
    return extension.empty() ? base : base + "." + extension;
}

// Case and wildcards stay as written, unlike in FcbForm. An extension keeps what follows a second
// dot until the cut: "A.B.CD" becomes "A.B.C".
std::string DosCut(const std::string& name) {
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot), extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.size() <= kBase && extension.size() <= kExtension) return name;
    base = base.substr(0, kBase);
    return dot == std::string::npos ? base : base + "." + extension.substr(0, kExtension);
}
