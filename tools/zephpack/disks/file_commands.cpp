// Reads COPY, XCOPY and MD commands and the @SRC@ paths of any command, as COMMAND.COM splits them.
#include "file_commands.h"

#include "dos_patterns.h"

namespace {

// Where COMMAND.COM ends a file name inside a command.
bool EndsName(char c) { return std::string(" \t><|+,;=/\"").find(c) != std::string::npos; }

// Keeps empty parts and returns at least one part, even for an empty text: "A++B" gives "A", ""
// and "B". The callers drop the empty ones.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(by, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// "A\.\B\..\C" is "A\C"; the root is "".
std::string Normal(const std::string& path) {
    std::vector<std::string> kept;
    for (const std::string& part : Split(path, '\\')) {
        // Dropping empty parts takes care of leading, trailing and doubled backslashes alike.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A ".." at the root has nothing to take back and is ignored, so "..\X" is "X".
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(DosUpper(part));
    }
    std::string out;
    for (const std::string& part : kept) out += (out.empty() ? "" : "\\") + part;
    return out;
}

}  // namespace

// Works on the whole line, whatever its command is. Unlike Locate it leaves case, wildcards and
// ".." as written.
std::vector<std::string> SourcePaths(const std::string& expanded) {
    std::vector<std::string> paths;
    const std::string mark = {kSourceMark, ':'};
    // A "+" ends a path, so the two sources of a joined COPY come out as two paths.
    for (size_t at = expanded.find(mark); at != std::string::npos; at = expanded.find(mark, at + 1)) {
        size_t start = at + 2, end = start;
        while (end < expanded.size() && !EndsName(expanded[end])) ++end;
        std::string path = expanded.substr(start, end - start);
        if (!path.empty() && path[0] == '\\') path.erase(0, 1);
        paths.push_back(path);
    }
    return paths;
}

// Returns with the verb Other for an empty line or another command. A COPY or XCOPY without
// arguments keeps its verb but has no sources, so a caller must not count on one.
FileCommand ReadFileCommand(const std::string& expanded) {
    FileCommand command;
    // The words before the first redirection or pipe, switches taken out wherever they stand.
    std::vector<std::string> words;
    std::string word;
    auto end = [&] {
        if (!word.empty()) words.push_back(word);
        word.clear();
    };
    for (size_t i = 0; i < expanded.size(); ++i) {
        char c = expanded[i];
        // Whatever follows the first redirection or pipe is left out; the word before it is still
        // stored by the end() after the loop.
        if (c == '>' || c == '<' || c == '|') break;
        if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == '=') {
            end();
        } else if (c == '/') {
            // A switch may touch the word before it: "COPY/V A" still gives the verb COPY.
            end();
            std::string option(1, c);
            while (i + 1 < expanded.size() && !EndsName(expanded[i + 1])) option += expanded[++i];
            option = DosUpper(option);
            // "/S/E" is read as two switches, since a slash ends the first one.
            if (option == "/S" || option == "/E") command.subfolders = true;
        } else {
            word += c;
        }
    }
    end();
    if (words.empty()) return command;
    std::string verb = DosUpper(words[0]);
    // A program may be called by its path: "C:\DOS\XCOPY.EXE" is cut to "XCOPY.EXE". The others
    // are matched without an extension because COPY and MD are built into COMMAND.COM.
    verb = verb.substr(verb.find_last_of("\\:") == std::string::npos ? 0 : verb.find_last_of("\\:") + 1);
    if (verb == "COPY")
        command.verb = FileVerb::Copy;
    else if (verb == "XCOPY" || verb == "XCOPY.EXE")
        command.verb = FileVerb::Xcopy;
    else if (verb == "MD" || verb == "MKDIR")
        command.verb = FileVerb::MakeDirectory;
    else
        return command;
    if (command.verb == FileVerb::MakeDirectory) {
        command.sources.assign(words.begin() + 1, words.end());
        return command;
    }
    if (words.size() < 2) return command;
    std::vector<std::string> parts = Split(words[1], '+');
    // "COPY A + B C": a "+" standing alone joins the words around it.
    size_t next = 2;
    // "COPY A + B C" step by step: "+" joins, B joins because the word before it ends in "+", and
    // C meets none of the three tests, so it is left as the target. Stored words are never empty,
    // which makes back() and [0] valid.
    while (next < words.size() && (words[next] == "+" || words[next - 1].back() == '+' || words[next][0] == '+')) {
        for (const std::string& part : Split(words[next], '+')) parts.push_back(part);
        ++next;
    }
    for (const std::string& part : parts)
        if (!part.empty()) command.sources.push_back(part);
    // Empty parts are already gone, so "COPY A+" has one source and is not joined.
    command.joined = command.verb == FileVerb::Copy && command.sources.size() > 1;
    if (next < words.size()) command.target = words[next];
    return command;
}

// `path` comes out in upper case without drive or leading backslash, so that two spellings of one
// file compare equal.
Place Locate(const std::string& word, const std::string& directory, std::string& path) {
    std::string rest = word;
    Place place = Place::Destination;
    if (word.size() >= 2 && word[1] == ':') {
        place = word[0] == kSourceMark        ? Place::Source
                : word[0] == kDestinationMark ? Place::Destination
                                              : Place::Elsewhere;
        // For a drive that is neither mark `path` is still filled, but the drive is lost; only the
        // returned Elsewhere tells it apart.
        rest = word.substr(2);
    }
    // The source's current directory is the installer's, the disk's root; the destination's is
    // the directory the installer made and entered.
    bool fromRoot = place == Place::Source || (!rest.empty() && rest[0] == '\\');
    // With `directory` "WIDGET", the destination word "DATA\X" becomes "WIDGET\DATA\X", "\X"
    // becomes "X", and "..\X" becomes "X" as well.
    path = Normal(fromRoot ? rest : directory + "\\" + rest);
    return place;
}
