// The ConfigurationFile checked line by line with the installer's own rules, every fault reported.
#include "config_checks.h"

#include <algorithm>

#include "core/archive_lines.h"
#include "core/command_walk.h"
#include "core/dos_names.h"
#include "core/config_lines.h"
#include "core/final_messages.h"
#include "core/header_directives.h"
#include "core/macro_expansion.h"
#include "core/package_layout.h"
#include "core/path_rules.h"
#include "core/shell_command.h"
#include "core/size_rule.h"
#include "core_text.h"
#include "generated/dos_arena.h"
#include "dry_run.h"
#include "config_text.h"
#include "intent_checks.h"
#include "line_ends.h"
#include "path_fields.h"
#include "warning_codes.h"

namespace {

using CommandText = Text<kCommandTextCapacity>;

// What each HeaderDirective asks, in words; the verdict always comes from the installer's check.
struct DirectiveHelp {
    const char* rule;
    size_t longest;  // a value (or, for @DEST@, the whole line) longer than this is refused
};
// Indexed by header line, 0 for @AUTHOR@ to 5 for the TRUE or FALSE line, so the order must stay
// that of HeaderLine. A longest of 0 means that length is not what gets reported, and CheckHeader
// then points at the start of the value.
constexpr DirectiveHelp kHelp[kHeaderLines] = {
    {"the text after @AUTHOR@ must have 1 to 60 characters", kMaxHeaderText},
    {"the text after @TITLE@ must have 1 to 60 characters", kMaxHeaderText},
    {"the value must be HD or FLP, right after the keyword", 0},
    {"the value must be a number of bytes: decimal digits, or &H and hex digits; not negative", 0},
    {"the whole @DEST@ line may have at most 65 characters", kMaxDestinationLine},
    {"the value must be TRUE or FALSE, right after the keyword", 0},
};

// A value each of the six checks passes behind its keyword, so that one line can be checked alone.
constexpr const char* kAcceptedValues[kHeaderLines] = {"A", "T", "HD", "0", "", "FALSE"};

// Runs the installer's check on a whole header in which the other five lines are known to pass, so
// a refusal can come from this line alone. In `accepted` just the setting of line `index` is the
// file's own; the others come from kAcceptedValues.
bool HeaderLineAccepted(uint16_t index, View line, PackageSettings* accepted = nullptr) {
    std::string lines[kHeaderLines];
    View header[kHeaderLines];
    for (uint16_t i = 0; i < kHeaderLines; ++i) {
        lines[i] = AsString(HeaderKeyword(static_cast<HeaderLine>(i))) + kAcceptedValues[i];
        header[i] = AsView(lines[i]);
    }
    header[index] = line;
    PackageSettings settings;
    MissingItem missing;
    if (!CheckHeaderDirectives(header, settings, missing)) return false;
    if (accepted) *accepted = settings;
    return true;
}

// Works on its own copy, so the caller keeps the spelling for the message. The length passes
// through uint16_t, so the text must not be longer than 65535 characters.
std::string Upper(std::string s) {
    UpperCase(s.data(), static_cast<uint16_t>(s.size()));
    return s;
}

// Gathers the problems of one run. The methods append and go on instead of stopping at the first
// fault, in whatever order the checks happen to run; SortProblems puts them in line order at the
// end.
struct Checker {
    std::vector<Problem> problems;
    bool unpacks = false;  // the installer runs UNPACK and INSERT

    // Line and column count from 1, with 0 and 0 for a problem of the command line options. `file`
    // stays empty, which marks the problem as one of a line, and the code is what an author's
    // acceptance is matched against, so warnings pass one and errors do not.
    void Report(size_t line, size_t column, bool error, std::string text, const char* code = "") {
        problems.push_back({line, column, error, std::move(text), "", code});
    }

    // `index` counts from 0 and `lead` is the number of blanks trimmed off the front, added back
    // so that columns fit the line as written. The installer's check decides whether the line is
    // wrong; the rest just works out which explanation fits, the keyword first and the value after
    // it.
    void CheckHeader(uint16_t index, View trimmed, size_t lead) {
        size_t line = index + 1u;
        if (HeaderLineAccepted(index, trimmed)) return;
        Text<kMissingMessageSize> message;
        (void)MissingMessage(static_cast<MissingItem>(index), message.e());  // kMissingMessageSize holds every one
        std::string text = AsString(message) + ": ";
        const DirectiveHelp& help = kHelp[index];
        std::string keyword = AsString(HeaderKeyword(static_cast<HeaderLine>(index)));
        std::string value = AsString(trimmed);
        // Without the exact keyword there is no value to judge, so this case reports and returns.
        // The tests go from an empty line to a keyword in the wrong case to something else
        // altogether.
        if (value.compare(0, keyword.size(), keyword) != 0) {
            if (trimmed.n == 0)
                text += "line " + std::to_string(line) + " is empty; it must begin with " + keyword;
            else if (Upper(value.substr(0, keyword.size())) == keyword)
                text += "the keyword " + keyword + " is recognised in capitals only";
            else
                text += "line " + std::to_string(line) + " must begin with " + keyword;
            Report(line, lead + 1, true, text);
            return;
        }
        // With two leading blanks and @AUTHOR@, 8 characters long, the value starts in column 2 +
        // 8 + 1 = 11.
        size_t valueColumn = lead + keyword.size() + 1;
        size_t valueLength = value.size() - keyword.size();
        text += help.rule;
        if (index == 4) {  // @DEST@ counts the whole line
            text += " (it has " + std::to_string(value.size()) + ")";
            // Points at the first character too many: with a limit of 65 and no leading blanks
            // that is column 66. The author and title branch below does the same, counted from the
            // start of the value.
            Report(line, lead + help.longest + 1, true, text);
        } else if (help.longest && valueLength > help.longest) {
            text += " (it has " + std::to_string(valueLength) + ")";
            Report(line, valueColumn + help.longest, true, text);
        } else {
            // Emptiness is tested first, so the character behind the keyword exists when it is
            // looked at.
            if (valueLength == 0) text += " (it is empty)";
            else if (value[keyword.size()] == ' ') text += " (a blank follows the keyword)";
            Report(line, valueColumn, true, text);
        }
    }

    // The "@" at which expansion fails: the end of the longest prefix of the line that still
    // expands (only cuts at an "@" or just behind one can be that prefix).
    size_t FailingAt(View line) {
        // For "COPY @SRC@A @FOO@ B" the cuts at 5, 10 and 12 expand and those behind 12 do not, so
        // the result is 12, the offset of the @ before FOO. It stays 0 when no cut expands. Empty
        // paths will do here, as the macro names are what is tested, not the length.
        size_t best = 0;
        CommandText out;
        for (uint16_t i = 0; i < line.n; ++i) {
            if (line[i] != '@') continue;
            // An @ may open a macro or close one: the cut before it leaves an opening @ out, the
            // cut behind it takes a closing @ in.
            for (uint16_t cut : {i, static_cast<uint16_t>(i + 1)})
                if (ExpandCommandText(Slice(line, 0, cut), Lit(""), Lit(""), 'C', out.e()) == ExpandResult::Ok)
                    best = std::max<size_t>(best, cut);
        }
        return best;
    }

    // The line as the runner expands it; false after the error of a line it cannot hold or expand.
    bool Expanded(size_t line, View stored, size_t lead, const PathText& source, const PathText& destination,
                  CommandText& expanded) {
        const std::string invalid = AsString(FinalText(Final::InvalidInstallationCommand)) + ": ";
        CommandText command;
        command.n = 0;
        // A line too long for the installer's buffer is reported before any expansion, at the
        // first character that does not fit.
        if (!Assign(command.e(), stored)) {
            Report(line, lead + command.capacity + 1, true,
                   invalid + "the line has " + std::to_string(stored.n) + " characters; the installer holds " +
                       std::to_string(command.capacity));
            return false;
        }
        // The drive letter comes from the first character of the destination, so the destination
        // must not be empty; ThePaths sees to that by falling back to the root of the source
        // drive.
        ExpandResult result = ExpandCommandText(command, source, destination, destination.p[0], expanded.e());
        if (result == ExpandResult::BadMacro) {
            size_t at = FailingAt(stored);
            std::string rest = AsString(From(stored, static_cast<uint16_t>(at)));
            // A known name lacks only its closing "@" when one more "@" would make it whole.
            bool unclosed = ExpandCommandText(AsView(rest + "@"), Lit(""), Lit(""), 'C', expanded.e()) ==
                            ExpandResult::Ok;
            Report(line, lead + at + 1, true,
                   invalid + (unclosed ? "the macro has no closing \"@\""
                                       : "\"@\" begins no macro (@SRC@, @DEST@ or @DRV@, in capitals); "
                                         "a literal \"@\" cannot be used"));
            return false;
        }
        if (result == ExpandResult::TooLong) {
            Report(line, lead + 1, true,
                   invalid + "it expands to more than " + std::to_string(expanded.capacity) + " characters" +
                       Paths(source, destination));
            return false;
        }
        return true;
    }

    // Added to messages about length, because the same line may fit with shorter paths.
    static std::string Paths(const PathText& source, const PathText& destination) {
        return " with source " + FieldText(source) + " and destination " + FieldText(destination);
    }

    void CheckCommand(size_t line, View stored, size_t lead, const PathText& source, const PathText& destination) {
        const std::string invalid = AsString(FinalText(Final::InvalidInstallationCommand)) + ": ";
        CommandText expanded;
        if (!Expanded(line, stored, lead, source, destination, expanded)) return;
        const std::string paths = Paths(source, destination);
        LineAction action = ClassifyCommand(expanded);
        // The length limit concerns lines handed to the DOS command interpreter. Part of the
        // interpreter's limit goes to the text of kExitLine, hence the subtraction in the message.
        if (action == LineAction::Command && !FitsShellCommand(expanded)) {
            Report(line, lead + 1, true,
                   invalid + "it expands to " + std::to_string(expanded.n) + " characters" + paths +
                       "; a command may have at most " +
                       std::to_string(kMaxShellCommandLength - kExitLine.n) + " (the DOS command line)");
            return;
        }
        if (action == LineAction::Unpack || action == LineAction::Insert) {
            // An installer without these commands refuses the line whatever its words are, so the
            // words are not looked at.
            if (!unpacks) {
                Report(line, lead + 1, true, invalid + RefusalText(CommandRefusal::NoUnpacking));
                return;
            }
            std::string why = WordsRefused(action, expanded, paths);
            if (!why.empty()) Report(line, lead + 1, true, invalid + why);
            return;
        }
        // Condition lines and disk changes are finished here; what follows concerns lines that DOS
        // will run.
        if (action != LineAction::Command) return;
        CheckLookAlikes(line, stored, lead, expanded);
        CheckHeadroom(line, stored, lead, source, destination);
    }

    // Look-alikes of the special lines go to DOS as commands.
    void CheckLookAlikes(size_t line, View stored, size_t lead, const CommandText& expanded) {
        // The caller has already classified the line as a plain command, so a match with a special
        // word after upper-casing means that the case alone was wrong. Whole-line matches are
        // tried before prefixes, or "if hd" would get the milder message for "IF HD COPY A B".
        std::string upper = Upper(AsString(expanded));
        // Taken from the stored line, not the upper-cased one: "IF hd" begins with "IF " and still
        // ends a skipped block, while "if hd" does not, and the message then says so.
        bool endsSkip = StartsWith(stored, Lit("IF "));  // how a skipped block finds its end
        if (upper == "CHGDRV") {
            Report(line, lead + 1, true,
                   AsString(expanded) + " is run as a DOS command: CHGDRV is recognised in capitals only, so the "
                   "disk-change prompt is never shown and the installation goes straight on with the disk "
                   "that is in the drive; write CHGDRV");
        } else if (ClassifyCommand(AsView(upper)) == LineAction::Unpack ||
                   ClassifyCommand(AsView(upper)) == LineAction::Insert) {
            // UNPACK and INSERT both have six letters, so one substr names either command and its
            // first letter tells them apart.
            Report(line, lead + 1, true,
                   AsString(expanded) + " is run as a DOS command: " + upper.substr(0, 6) +
                       " is recognised in capitals only, so the installer never " +
                       (upper[0] == 'U' ? "unpacks the archive" : "asks for the disk") + "; write " +
                       upper.substr(0, 6));
        } else if (upper == "IF HD" || upper == "IF FLP") {
            Report(line, lead + 1, true,
                   AsString(expanded) + " is run as a DOS command: IF HD and IF FLP are recognised in capitals "
                   "only, so the condition is lost and the lines after it run on every kind of disk" +
                       (endsSkip ? "" : ", and it ends no skipped block") + "; write " + upper);
        } else if (upper.rfind("IF HD", 0) == 0 || upper.rfind("IF FLP", 0) == 0 || upper.rfind("IF  ", 0) == 0) {
            // Reached when more text follows the condition words, as in IF HD COPY A B, or when
            // two blanks follow IF. Such a line may be meant as a DOS command, so it is a warning
            // and can be accepted.
            Report(line, lead + 1, false,
                   "not a condition line (IF HD and IF FLP stand alone, one blank between the words): it is run "
                   "as a DOS command, and it ends a skipped block",
                   warning::kNotCondition);
        } else if (IsBlockEndLookAlike(upper)) {
            Report(line, lead + 1, false,
                   AsString(expanded) + " ends no block: a skipped block ends at the next line that begins with "
                   "\"IF \", a block that runs at the next condition line, and this line goes to COMMAND.COM as a "
                   "command; leave it out (each kind of disk's lines begin with their own IF HD or IF FLP, and "
                   "the lines for every disk come before the first)",
                   warning::kBlockEnd);
        }
    }

    // Why the installer refuses an UNPACK or INSERT line's words (core's rule); "" when it takes them.
    // `paths`: the source and destination the line was expanded with, for a name too long.
    static std::string WordsRefused(LineAction action, View expanded, const std::string& paths) {
        // The references name the two slots that core's splitting fills in. They are read after a
        // refusal too, since the messages quote the lengths found there.
        View words[2];
        View& first = words[0];
        View& second = words[1];
        if (action == LineAction::Insert) {
            if (InsertLabel(expanded, first)) return "";
            return "INSERT needs the volume label of the disk it asks for, 1 to " + std::to_string(kMaxLabelLength) +
                   " characters (this one has " + std::to_string(first.n) + ")";
        }
        // Core has the verdict; the tests below find its reason by elimination. No archive comes
        // first, then too many words, then an archive name too long, and what is left is the
        // length of the folder.
        if (UnpackWords(expanded, words)) return "";
        if (!first.n) return "UNPACK names no archive";
        // The second slot holds all that follows the archive, so a blank inside it means a third
        // word.
        if (FindChar(second, ' ', 0) >= 0)
            return "UNPACK takes an archive and at most one folder, and this line has more words";
        if (first.n > kMaxDosNameLength)
            return "the archive's name has " + std::to_string(first.n) + " characters" + paths + "; DOS takes " +
                   std::to_string(kMaxDosNameLength);
        return "the folder has " + std::to_string(second.n) + " characters" + paths + "; DOS takes " +
               std::to_string(kMaxDosNameLength - 2) + " for a folder with a member's name behind it";
    }

    // ENDIF, END IF, ELSE (upper-cased; blanks between the words as written).
    static bool IsBlockEndLookAlike(const std::string& upper) {
        // Runs of blanks and tabs shrink to one blank, so END, a tab and IF compare equal to "END
        // IF". The whole line must match: "ELSE COPY A B" is not caught.
        std::string words;
        for (char c : upper)
            if (c == ' ' || c == '\t') {
                if (!words.empty() && words.back() != ' ') words += ' ';
            } else {
                words += c;
            }
        return words == "ENDIF" || words == "END IF" || words == "ELSE";
    }

    // A command that fits the destination checked may not fit the longest one a user can type.
    void CheckHeadroom(size_t line, View stored, size_t lead, const PathText& source, const PathText& destination) {
        // Called for a command that fits the destination being checked. It tries the longest one a
        // user could type, or the one in use if that is longer still.
        std::string offered = FieldText(destination);
        const uint16_t most = static_cast<uint16_t>(std::max<size_t>(kLongestTyped, offered.size()));
        if (FitsWith(stored, source, destination.p[0], most)) return;
        // Walks down one character at a time, because the growth depends on the line: with @DEST@
        // in it twice, each character typed adds two. The walk may stop at the shortest length
        // without a fit, which is why the result is tested again before it is quoted.
        uint16_t longest = most;
        while (longest > kShortestDestination && !FitsWith(stored, source, destination.p[0], longest)) --longest;
        CommandText expanded;
        // When even the expansion buffer overflows there is no exact length to quote, and the
        // message says "more than" its capacity.
        bool whole = ExpandCommandText(stored, source, DestinationOfLength(destination.p[0], most), destination.p[0],
                                       expanded.e()) == ExpandResult::Ok;
        std::string text = "with a destination of " + std::to_string(most) +
                           " characters, the longest a user can type in the field, this command expands to " +
                           (whole ? std::to_string(expanded.n) : "more than " + std::to_string(expanded.capacity)) +
                           " characters, past the " + std::to_string(kMaxShellCommandLength - kExitLine.n) +
                           " a command may have: ";
        if (FitsWith(stored, source, destination.p[0], longest))
            text += "the longest destination it fits has " + std::to_string(longest) + " characters (" +
                    offered + " has " + std::to_string(offered.size()) + ")";
        else
            text += "it fits no destination longer than " + offered;
        text += ". With a longer one typed, the installation ends with \"" +
                AsString(FinalText(Final::InvalidInstallationCommand)) +
                "\" before any command has run; shorten the line or split it in two";
        Report(line, lead + 1, false, text, warning::kLongDestination);
    }

    // Whether the line reaches the interpreter whole, or is no command, with such a destination.
    static bool FitsWith(View stored, const PathText& source, char drive, uint16_t length) {
        // Applies the same tests as CheckCommand, expansion first and the shell limit after it, so
        // that both agree on what fits. An expansion that fails counts as not fitting.
        CommandText expanded;
        if (ExpandCommandText(stored, source, DestinationOfLength(drive, length), drive, expanded.e()) != ExpandResult::Ok)
            return false;
        return ClassifyCommand(expanded) != LineAction::Command || FitsShellCommand(expanded);
    }
};

}  // namespace

namespace {

// These three are indexes from 0 into the lines read, so a test such as count > kSizeLine asks
// whether that line exists at all.
constexpr uint16_t kSizeLine = static_cast<uint8_t>(HeaderLine::Size);
constexpr uint16_t kDestinationLine = static_cast<uint8_t>(HeaderLine::Destination);
constexpr uint16_t kBypassLine = static_cast<uint8_t>(HeaderLine::Bypass);

// The file's lines as the checks read them: trimmed, with the blanks trimmed off the front of each.
struct ReadLines {
    // Runs parallel to `leads`: entry i of both belongs to line i + 1 of the file. Both hold all
    // the lines read, even those beyond `last`.
    std::vector<std::string> trimmed;
    std::vector<size_t> leads;
    size_t count = 0;  // every line read
    size_t last = 0;   // the lines author mode takes, kMaxConfigLines at most
};

// What editors write and DOS reads otherwise is named first; the lines are then checked as the
// author sees them: without the byte order mark, with the LF line ends as line ends.
std::string AsTheAuthorSeesIt(const std::string& file, Checker& checker) {
    std::string config = file;
    if (StartsWithUtf8Bom(config)) {
        checker.Report(1, 1, true,
                       "the file begins with a UTF-8 byte order mark (the bytes EF BB BF): DOS reads them as three "
                       "characters before @AUTHOR@, so that ZEPHINST /C refuses line 1 with \"Missing Author in "
                       "Installation File\"; save the file without it (as plain ASCII or in a DOS code page, "
                       "not as \"UTF-8 with BOM\")");
        config.erase(0, kUtf8BomLength);
    }
    if (LfOnlyLines(config)) {
        // The column is that of the first line feed: 10 for a first line "@AUTHOR@X".
        checker.Report(1, config.find('\n') + 1, true,
                       "the lines end in LF alone (a Unix text file): DOS reads the whole file as one line, and "
                       "ZEPHINST /C ends with \"Invalid Installation File\"; convert the line ends to CR LF "
                       "(unix2dos, or your editor's DOS/Windows line ends), or pack with --crlf. The lines are "
                       "checked here as they read once converted");
        // Left as it is, the text would be split as a single line and bury the real cause under
        // errors about missing lines.
        config = WithCrLf(config);
    }
    return config;
}

// The installer's own limit on the file in memory (its arena), not a limit of the tool's.
bool FitsTheArena(const std::string& config, Checker& checker) {
    // Other results of the reading, such as too many lines, pass here, because SplitLines reports
    // them with a line number.
    if (ConfigFitsMemory(config) != ConfigRead::TooLarge) return true;
    checker.Report(1, 1, true,
                   AsString(ConfigReadMessage(ConfigRead::TooLarge)) + ": ZEPHINST /C holds the file up to its "
                   "^Z in " + std::to_string(kDosArenaCapacity) + " bytes, with one byte more for each line, "
                   "its blanks included");
    return false;
}

// The lines as author mode reads them, with what ends them otherwise than meant: a line feed
// inside a line, a ^Z, too many lines or too few.
ReadLines SplitLines(const std::string& config, Checker& checker) {
    ConfigText text = SplitConfigLines(config);
    ReadLines lines;
    for (const ConfigLine& line : text.lines) {
        View all = AsView(line.text);
        View kept = TrimBlanks(all);
        lines.trimmed.push_back(AsString(kept));
        // The trimmed view points into the same text as the full one, so the distance between
        // their starts is the number of blanks removed: 2 for "  @TITLE@X".
        lines.leads.push_back(static_cast<size_t>(kept.p - all.p));
    }
    const size_t count = lines.count = text.lines.size();
    lines.last = std::min(count, static_cast<size_t>(kMaxConfigLines));
    for (size_t i = 0; i < count; ++i) {
        // One warning a line, at its first line feed, however many it holds.
        size_t lf = text.lines[i].text.find('\n');
        if (lf != std::string::npos)
            checker.Report(i + 1, lf + 1, false,
                           "a line feed without a carriage return does not end a line: DOS reads the lines "
                           "around it as one (--crlf reads it as a line end)",
                           warning::kLineFeed);
    }
    if (text.stoppedAtCtrlZ) {
        // By default the ^Z stands at the start of a line of its own. If the last line starts at
        // offset 200, has 5 characters and the ^Z is at 205, it belongs to that line, in column 6;
        // behind a CR LF it would be at 207, on the next line.
        size_t line = count + 1, column = 1;
        // Inside the last line when that line ends at the ^Z rather than at a CR.
        if (count && text.lines.back().offset + text.lines.back().text.size() == text.ctrlZOffset)
            line = count, column = text.ctrlZOffset - text.lines.back().offset + 1;
        checker.Report(line, column, false, "reading stops at this ^Z: the rest of the file is not read",
                       warning::kCtrlZ);
    }
    if (count > kMaxConfigLines)
        checker.Report(kMaxConfigLines + 1, 1, true, AsString(ConfigReadMessage(ConfigRead::TooManyLines)));
    if (count < kMinConfigLines)
        checker.Report(count + 1, 1, true,
                       AsString(FinalText(Final::InvalidInstallationFile)) +
                           ": a ConfigurationFile needs six directive lines and a line 7 (which may be empty); "
                           "this one has " + std::to_string(count));
    return lines;
}

// The paths the macros expand to: as given, or the dialogue's defaults; false (after the
// problem, line 0) for a --source or --dest the dialogue would not take.
bool ThePaths(const ConfigCheckOptions& options, const ReadLines& lines, Checker& checker, PathText& source,
              PathText& destination) {
    std::string error;
    // The source comes first, because the default destination takes its drive letter.
    if (!TypedSource(options.source, source, error)) {
        checker.Report(0, 0, true, "--source: " + error);
        return false;
    }
    // A destination given by option settles the matter, and the @DEST@ line is not consulted for a
    // default.
    if (!options.destination.empty()) {
        if (TypedDestination(options.destination, destination, error)) return true;
        checker.Report(0, 0, true, "--dest: " + error);
        return false;
    }
    if (lines.count > kDestinationLine) {
        View destinationLine = AsView(lines.trimmed[kDestinationLine]);
        size_t lead = lines.leads[kDestinationLine];
        // CheckHeader has already reported this line, so nothing is added; the destination stays
        // empty for the fallback below.
        if (!HeaderLineAccepted(kDestinationLine, destinationLine)) {
            // refused: the header's error
        } else if (!DefaultDestination(destinationLine, source.p[0], destination.e())) {
            checker.Report(HeaderLineNumber(HeaderLine::Destination), lead + 1, true,
                           AsString(FinalText(Final::InvalidInstallationFile)) +
                               ": the installation screen finds no directory after @DEST@ to offer as the "
                               "destination");
        } else {
            CheckDestination(lines.trimmed[kDestinationLine], lead, source.p[0], checker.problems);
        }
    }
    // Relies on the caller passing a zeroed destination. With source drive A this gives A:\, so
    // that the command lines can still be checked when the file offers no directory.
    if (destination.n == 0) TypedDestination(std::string(1, source.p[0]) + ":\\", destination, error);
    return true;
}

// What the checks of the disks need of the lines: the directory the installation screen offers,
// @SIZE@ and @BYPASS@ as stored.
void KeepForTheDisks(ReadLines& read, CheckedLines& lines) {
    const std::vector<std::string>& trimmed = read.trimmed;
    // @SIZE@ comes before @DEST@, so the presence of the latter covers both lines read below.
    lines.complete = read.count > kDestinationLine;
    if (lines.complete) {
        PathText offered{};
        std::string directory;
        // The drive A is a filler: the drive, colon and backslash are cut off again, so A:\GAMES
        // is kept as GAMES. A result of two characters or fewer leaves the directory empty.
        if (DefaultDestination(AsView(trimmed[kDestinationLine]), 'A', offered.e()))
            directory = AsString(DestinationDirectory(offered));
        lines.directory = directory.size() > 2 ? Upper(directory.substr(3)) : "";
        int32_t size = -1;
        // Set back to -1 on failure, so that a value half read is not taken for a size. The
        // keyword is cut off just for a line the header check accepted, which is sure to begin
        // with it.
        if (!HeaderLineAccepted(kSizeLine, AsView(trimmed[kSizeLine])) ||
            !ReadRequiredSize(AsView(trimmed[kSizeLine].substr(HeaderKeywordLength(HeaderLine::Size))), size))
            size = -1;
        lines.requiredSize = size;
    }
    PackageSettings settings;
    // `settings` also carries filler values for the other header lines, so nothing but bypass may
    // be taken from it here. Without a valid line the caller's value stays as it was.
    if (read.count > kBypassLine && HeaderLineAccepted(kBypassLine, AsView(trimmed[kBypassLine]), &settings))
        lines.bypass = settings.bypass ? 1 : 0;
    lines.count = read.count;
    lines.last = read.last;
    // The lines are moved, not copied, and `trimmed` above refers to the vector emptied here, so
    // this must stay behind all the reads.
    lines.trimmed = std::move(read.trimmed);
    lines.leads = std::move(read.leads);
}

}  // namespace

// Repairs the text, splits it, checks the header, settles the paths and then checks the commands,
// which need those paths to expand. A file too large or a path option refused ends the run early
// with what was found so far, and `kept` is then left untouched.
std::vector<Problem> CheckConfigurationLines(const std::string& file, const ConfigCheckOptions& options,
                                             CheckedLines* kept) {
    Checker checker;
    checker.unpacks = options.unpacks;
    std::string config = AsTheAuthorSeesIt(file, checker);
    if (!FitsTheArena(config, checker)) return checker.problems;
    ReadLines lines = SplitLines(config, checker);
    for (uint16_t i = 0; i < kHeaderLines && i < lines.count; ++i)
        checker.CheckHeader(i, AsView(lines.trimmed[i]), lines.leads[i]);
    // What a size means is asked just for a line the installer takes; a refused one already has
    // its error.
    if (lines.count > kSizeLine && HeaderLineAccepted(kSizeLine, AsView(lines.trimmed[kSizeLine])))
        CheckSizeMeaning(lines.trimmed[kSizeLine], lines.leads[kSizeLine], checker.problems);
    PathText source{}, destination{};
    if (!ThePaths(options, lines, checker, source, destination)) return checker.problems;
    for (size_t i = kHeaderLines; i < lines.last; ++i) {
        View stored = AsView(lines.trimmed[i]);
        if (stored.n) checker.CheckCommand(i + 1, stored, lines.leads[i], source, destination);
    }
    CheckBlocksToTheEnd(lines.trimmed, lines.leads, lines.last, checker.problems);
    // Comes after the last check that reads the lines, because it moves them out.
    if (kept) KeepForTheDisks(lines, *kept);
    SortProblems(checker.problems);
    return checker.problems;
}

void SortProblems(std::vector<Problem>& problems) {
    auto order = [](const Problem& p) { return p.file.empty() ? p.line : SIZE_MAX; };
    std::stable_sort(problems.begin(), problems.end(),
                     [&](const Problem& a, const Problem& b) { return order(a) < order(b); });
}
