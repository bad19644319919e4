// The size as stored against the size as written, a drive in @DEST@, and IF blocks without an end.
#include "intent_checks.h"

#include "core/author_sequence.h"
#include "core/size_rule.h"
#include "core/command_walk.h"
#include "core/shell_command.h"
#include "core_text.h"

namespace {

// Looks for values that the installer accepts but that come out otherwise than they read. The
// lines arrive trimmed, and each Problem adds `lead`, the blanks cut off the front, back into its
// column. The size is read a second time as plainly written and compared with the stored one, the
// directory is searched for a colon, and the command list is walked once per kind of disk.
constexpr size_t kSizeKeyword = 6;  // "@SIZE@"
constexpr size_t kDestKeyword = 6;  // "@DEST@"

std::string Bytes(int64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Or-ing 0x20 folds capitals to small letters: 'B' (66) becomes 'b' (98), and 98 - 97 + 10 is 11.
// The argument must be a hex digit, as no other character is turned away.
int HexValue(char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// "1,500,000" or "1 500 000": the digits once the separators go; empty for anything else.
std::string WithoutSeparators(const std::string& value) {
    std::string digits;
    for (char c : value) {
        if (IsDigit(c)) digits += c;
        else if (std::string(",.' _").find(c) == std::string::npos) return "";
    }
    return digits;
}

}  // namespace

void CheckSizeMeaning(const std::string& line, size_t lead, std::vector<Problem>& problems) {
    std::string value = line.substr(kSizeKeyword);
    int32_t stored = 0;
    if (!ReadRequiredSize(AsView(value), stored)) return;  // refused: reported as an error elsewhere
    std::string said = line + " is stored as " + Bytes(stored) + ": ";
    size_t at = kSizeKeyword;
    while (line[at] == ' ') ++at;  // a trimmed line holds more than blanks after its keyword
    uint64_t written = 0;          // the number as written; stops growing once far past any size
    auto add = [&](int digit, int base) {
        // From 2^40 on further digits are dropped. The value then stays far from 64-bit overflow
        // and yet cannot equal a 32-bit `stored`, so the mismatch is still found.
        if (written < (uint64_t{1} << 40)) written = written * base + digit;
    };
    if (line[at] == '&') {
        // The digits start two places on, behind the "&H".
        for (size_t i = at + 2; i < line.size(); ++i) add(HexValue(line[i]), 16);
    } else {
        size_t start = at + (line[at] == '-'), end = start;
        while (end < line.size() && IsDigit(line[end])) add(line[end++] - '0', 10);
        // "1,500,000" stops at its first comma, so `end` is the column to report and the text
        // proposes @SIZE@1500000. With "1.5K" the K is no separator, and no proposal is made.
        if (end == start || end < line.size()) {
            std::string text = said + (end == start ? "the value holds no digits"
                                                    : "the number ends at \"" + std::string(1, line[end]) +
                                                          "\", its first character that is not a digit");
            text += "; give the size in bytes, in digits alone";
            std::string digits = WithoutSeparators(line.substr(start));
            if (!digits.empty()) text += " (@SIZE@" + digits + ")";
            problems.push_back({4, lead + end + 1, false, text});
            return;
        }
    }
    if (written != static_cast<uint64_t>(stored))
        problems.push_back({4, lead + at + 1, false,
                            said + (stored == static_cast<int32_t>(kMaxRequiredSize)
                                        ? "the installer asks for at most " + std::to_string(kMaxRequiredSize) +
                                              " bytes"
                                        : "the number passes 32 bits and wraps around")});
}

void CheckDestinationDrive(const std::string& line, size_t lead, char sourceDrive, std::vector<Problem>& problems) {
    std::string directory = line.substr(kDestKeyword);
    size_t colon = directory.find(':');
    if (colon == std::string::npos) return;
    std::string offered = std::string(1, sourceDrive) + ":" + directory;
    // Finding a colon proves the directory is not empty, so its first character can be read.
    // "Q:\GAMES" has the colon at 1 behind a letter, which makes it a drive; from source A the
    // screen would offer "A:Q:\GAMES", and the advice is @DEST@\GAMES.
    char first = static_cast<char>(directory[0] | 0x20);
    bool drive = colon == 1 && first >= 'a' && first <= 'z';
    std::string text = drive ? "@DEST@ names a drive: " : "@DEST@ holds a colon: ";
    text += "the installation screen offers the source drive followed by this directory, " + offered +
            ", which DOS cannot make or enter; ";
    text += drive ? "leave the drive to the user and write @DEST@" + directory.substr(2)
                  : "a colon belongs only after a drive letter";
    problems.push_back({5, lead + kDestKeyword + (drive ? 0 : colon) + 1, true, text});
}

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
                // The loop's own ++i then steps past this line, so an IF HD or IF FLP that ends a
                // skipped block is not tested as a condition here either.
                i = end;  // the line that ends the block is consumed unevaluated
                continue;
            }
            // Line numbers start at 1, so 0 can mean "none yet". Empty lines are left out, and a
            // failed condition with nothing but empty lines behind it gives no warning.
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
                         "commands meant for every disk before it"});
            // Everything behind this condition is skipped, so this kind of disk has no further
            // line to test.
            break;
        }
    }
}
