// The size as stored against the size as written, @DEST@ as DOS reads it, and IF blocks without an end.
#include "intent_checks.h"

#include <algorithm>

#include "core/author_sequence.h"
#include "core/header_lines.h"
#include "core/command_walk.h"
#include "core/shell_command.h"
#include "core/size_rule.h"
#include "core_text.h"
#include "dos_patterns.h"
#include "warning_codes.h"

namespace {

// The keyword lengths double as the index in the trimmed line where the value begins, and the line
// numbers go into each Problem.
constexpr size_t kSizeKeyword = HeaderKeywordLength(HeaderLine::Size);
constexpr size_t kDestKeyword = HeaderKeywordLength(HeaderLine::Destination);
constexpr size_t kSizeLine = HeaderLineNumber(HeaderLine::Size);
constexpr size_t kDestinationLine = HeaderLineNumber(HeaderLine::Destination);

std::string Bytes(int64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Or-ing in 0x20 folds the case, so 'F' becomes 'f' and gives 15. Nothing tests c here: pass
// hexadecimal digits only.
int HexValue(char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// "1,500,000" or "1 500 000": the digits once the separators go; empty for anything else.
std::string WithoutSeparators(const std::string& value) {
    // A value made of separators alone also comes back empty, which the caller takes as having no
    // number to suggest.
    std::string digits;
    for (char c : value) {
        if (IsDigit(c)) digits += c;
        else if (std::string(",.' _").find(c) == std::string::npos) return "";
    }
    return digits;
}

}  // namespace

// Reads the number a second time, as a person would, and compares it with what ReadRequiredSize
// stored. Reports at most one problem, and none when the two agree.
void CheckSizeMeaning(const std::string& line, size_t lead, std::vector<Problem>& problems) {
    std::string value = line.substr(kSizeKeyword);
    int32_t stored = 0;
    if (!ReadRequiredSize(AsView(value), stored)) return;  // refused: reported as an error elsewhere
    std::string said = line + " is stored as " + Bytes(stored) + ": ";
    size_t at = kSizeKeyword;
    while (line[at] == ' ') ++at;  // a trimmed line holds more than blanks after its keyword
    uint64_t written = 0;          // the number as written; stops growing once far past any size
    auto add = [&](int digit, int base) {
        // Below 2^40 one more step, even in base 16, stays under 2^44, so the 64-bit number cannot
        // overflow; once frozen it is still larger than any int32_t.
        if (written < (uint64_t{1} << 40)) written = written * base + digit;
    };
    if (line[at] == '&') {
        // Starts two characters on, past the '&' and the base letter after it.
        for (size_t i = at + 2; i < line.size(); ++i) add(HexValue(line[i]), 16);
    } else {
        // For "@SIZE@1,500,000" start is 6 and the loop stops at the comma with end 7, so the
        // column is lead + 8. With no digits at all end stays at start, and line[end] is not read,
        // as it may lie past the last character.
        size_t start = at + (line[at] == '-'), end = start;
        while (end < line.size() && IsDigit(line[end])) add(line[end++] - '0', 10);
        if (end == start || end < line.size()) {
            std::string text = said + (end == start ? "the value holds no digits"
                                                    : "the number ends at \"" + std::string(1, line[end]) +
                                                          "\", its first character that is not a digit");
            text += "; give the size in bytes, in digits alone";
            // "1,500,000" gives the suggestion @SIZE@1500000, while "15K" gives none because of
            // the letter.
            std::string digits = WithoutSeparators(line.substr(start));
            if (!digits.empty()) text += " (@SIZE@" + digits + ")";
            problems.push_back({kSizeLine, lead + end + 1, false, text, "", warning::kSizeStored});
            return;
        }
    }
    // A negative stored value converts to a number close to 2^64, which written can never reach,
    // so a wrap into the negative range shows as a difference too.
    if (written != static_cast<uint64_t>(stored))
        problems.push_back({kSizeLine, lead + at + 1, false,
                            said + (stored == static_cast<int32_t>(kMaxRequiredSize)
                                        ? "the installer asks for at most " + std::to_string(kMaxRequiredSize) +
                                              " bytes"
                                        : "the number passes 32 bits and wraps around"),
                            "", warning::kSizeStored});
}

namespace {

// The @DEST@ directory as the installation screen offers it and the commands read it.
class DestinationCheck {
public:
    DestinationCheck(const std::string& line, size_t lead, char sourceDrive, std::vector<Problem>& problems)
        : directory_(line.substr(kDestKeyword)),
          offered_(std::string(1, sourceDrive) + ":" + directory_),
          column_(lead + kDestKeyword + 1),
          drive_(sourceDrive),
          problems_(problems) {
        fixed_ = Meant();
        write_ = "; write @DEST@" + fixed_;
    }

    void Run() {
        if (!Misread()) Names();
    }

private:
    void Report(size_t at, const std::string& text) { problems_.push_back({kDestinationLine, column_ + at, true, text}); }

    // The directory as meant, for the fix: backslashes, no drive, no blanks, each name cut to 8.3.
    std::string Meant() const {
        std::string meant = directory_;
        for (char& c : meant)
            if (c == '/') c = '\\';
        if (meant.size() > 1 && meant[1] == ':') meant = meant.substr(2);
        if (meant.size() > 1 && IsLetter(meant[0]) && meant[1] == '\\') meant = meant.substr(1);
        std::string fixed = "\\";
        for (size_t start = meant.find_first_not_of('\\'); start != std::string::npos;) {
            size_t end = meant.find('\\', start);
            std::string name = meant.substr(start, end == std::string::npos ? std::string::npos : end - start);
            name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
            if (!name.empty()) fixed += DosCut(name) + "\\";
            start = end == std::string::npos ? end : meant.find_first_not_of('\\', end);
        }
        return fixed;
    }

    // A directory DOS reads otherwise than written: a drive or a colon, slashes, a blank, a drive
    // without its colon (each the one error), or no leading backslash (the names still checked).
    bool Misread() {
        size_t colon = directory_.find(':');
        if (colon != std::string::npos) {
            char first = static_cast<char>(directory_[0] | 0x20);
            bool drive = colon == 1 && first >= 'a' && first <= 'z';
            std::string text = drive ? "@DEST@ names a drive: " : "@DEST@ holds a colon: ";
            text += "the installation screen offers the source drive followed by this directory, " + offered_ +
                    ", which DOS cannot make or enter; ";
            text += drive ? "leave the drive to the user and write @DEST@" + directory_.substr(2)
                          : "a colon belongs only after a drive letter";
            Report(drive ? 0 : colon, text);
            return true;
        }
        size_t slash = directory_.find('/');
        if (slash != std::string::npos) {
            Report(slash, "@DEST@ separates its names with \"/\": the installation screen offers " + offered_ +
                              ", and COMMAND.COM reads a \"/\" as the start of a switch, so that MD and COPY never "
                              "reach that directory (nor can the user type a \"/\" in the field); DOS paths take "
                              "backslashes" + write_);
            return true;
        }
        size_t blank = directory_.find(' ');
        if (blank != std::string::npos) {
            std::string path = offered_.substr(0, offered_.find_last_not_of('\\') + 1);
            size_t cut = path.find(' ');
            Report(blank, "@DEST@ holds a blank: the installation screen offers " + offered_ +
                              ", and every command reads the blank as the end of the path: COPY @SRC@*.* @DEST@ "
                              "runs COPY " + std::string(1, drive_) + ":\\*.* " + path + ", which COPY reads as " +
                              path.substr(0, cut) + " and one more argument, " + path.substr(cut + 1) + write_);
            return true;
        }
        if (directory_.size() > 1 && IsLetter(directory_[0]) && directory_[1] == '\\') {
            Report(0, "@DEST@ names a drive without its colon: the installation screen offers " + offered_ +
                          ", a folder " + directory_.substr(0, 1) + " in whatever directory is current on drive " +
                          std::string(1, drive_) + ", not drive " + directory_.substr(0, 1) +
                          "; leave the drive to the user and write @DEST@" + fixed_);
            return true;
        }
        if (directory_[0] != '\\') {
            std::string text = "@DEST@ lacks its leading backslash: the installation screen offers " + offered_ +
                               ", a folder in whatever directory is current on drive " + std::string(1, drive_) +
                               ", not one from the root";
            if (directory_.back() != '\\')
                text += ", and with no backslash at its end either, @DEST@DATA becomes " + offered_ + "DATA";
            Report(0, text + write_);
        }
        return false;
    }

    // Each name between the backslashes, as DOS reads it.
    void Names() {
        for (size_t start = directory_[0] == '\\' ? 1 : 0; start < directory_.size();) {
            size_t end = std::min(directory_.find('\\', start), directory_.size());
            std::string name = directory_.substr(start, end - start), why;
            if (name.empty()) {
                Report(start, "@DEST@ holds two backslashes in a row: DOS takes no empty name in a path, so that MD "
                              "makes no directory " + offered_ + write_);
            } else if (!ValidDosName(name, why)) {
                std::string cut = DosCut(name);
                if (cut != name) {
                    size_t differs = 0;
                    while (differs < cut.size() && cut[differs] == name[differs]) ++differs;
                    Report(start + differs,
                           "@DEST@'s name " + name + " is longer than DOS's 8.3 names (8 characters, a dot, 3 "
                           "more): DOS cuts it to " + cut + ", so the package goes into " +
                               std::string(1, drive_) + ":" + directory_.substr(0, start) + cut +
                               (end < directory_.size() ? "\\" : "") + " while the installation screen offers " +
                               offered_ + write_);
                } else {
                    Report(start, "@DEST@'s name " + name + " is no DOS name (" + why + "): MD cannot make " + offered_ +
                                      " and the commands do not reach it; use letters, digits and _");
                }
            }
            start = end + 1;
        }
    }

    const std::string directory_, offered_;
    const size_t column_;  // of the directory's first character
    const char drive_;
    std::vector<Problem>& problems_;
    std::string fixed_, write_;
};

}  // namespace

void CheckDestination(const std::string& line, size_t lead, char sourceDrive, std::vector<Problem>& problems) {
    DestinationCheck(line, lead, sourceDrive, problems).Run();
}

// Indexes count from 0 and file lines from 1, hence the i + 1 in the reports; last is one past the
// final index. trimmed and leads must run in parallel.
void CheckBlocksToTheEnd(const std::vector<std::string>& trimmed, const std::vector<size_t>& leads, size_t last,
                         std::vector<Problem>& problems) {
    // The command loop walked once per kind of disk: a condition holds on one kind only.
    for (bool removable : {false, true}) {
        for (size_t i = kHeaderLines; i < last; ++i) {
            View line = AsView(trimmed[i]);
            if (ClassifyCommand(line) != LineAction::Condition || ConditionHolds(line, removable)) continue;
            size_t end = i + 1;
            while (end < last && !StartsWith(AsView(trimmed[end]), Lit("IF "))) ++end;
            if (end < last) {
                // The loop's own ++i then steps past that line, so its condition is not tested.
                // With IF HD, a command, IF FLP and a command, a removable disk fails the first
                // IF, which the second only closes, and the last command runs.
                i = end;  // the line that ends the block is consumed unevaluated
                continue;
            }
            // Zero can mean "none yet" because file lines count from 1. Blank lines do not move
            // either end, and a block with only blank lines after it gives no warning.
            size_t first = 0, final = 0;  // the skipped lines, as numbered in the file
            for (size_t j = i + 1; j < last; ++j)
                if (!trimmed[j].empty()) final = j + 1, first = first ? first : j + 1;
            if (first)
                problems.push_back(
                    {i + 1, leads[i] + 1, false,
                     "the block after " + trimmed[i] + " runs to the end of the list: on a " +
                         (removable ? "removable" : "fixed") + " disk, where it fails, " +
                         (first == final ? "line " + std::to_string(first) + " is"
                                         : "lines " + std::to_string(first) + " to " + std::to_string(final) + " are") +
                         " skipped (a block ends only at the next line that begins with \"IF \"); put the "
                         "commands meant for every disk before it",
                     "", warning::kIfToEnd});
            // Nothing is left to walk for this kind of disk, so each pass warns once at most.
            break;
        }
    }
}
