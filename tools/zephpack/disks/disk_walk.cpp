// The command loop walked with the package's disks: the disk convention and @SRC@ matching, the tally beside.
#include "disk_walk.h"

#include <algorithm>
#include <set>

#include "core/archive_lines.h"
#include "core/archive_reader.h"
#include "core/author_sequence.h"
#include "core/dos_names.h"
#include "core/size_rule.h"
#include "core/command_walk.h"
#include "core/macro_expansion.h"
#include "core/shell_command.h"
#include "core/package_layout.h"
#include "archive_members.h"
#include "core_text.h"
#include "disk_paths.h"
#include "dos_patterns.h"
#include "dry_run.h"
#include "file_commands.h"
#include "floppy_formats.h"
#include "host_files.h"
#include "path_fields.h"
#include "warning_codes.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The command's first word, upper-cased; ECHO. and ECHO: count as ECHO.
std::string Verb(const std::string& text) {
    size_t end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '.' && text[end] != ':' &&
           text[end] != '>')
        ++end;
    return DosUpper(text.substr(0, end));
}

// Where the prompt's words stand on the screen however the macros and the interpreter's ECHO
// treat them: the piece around `at` without a macro's value or a run of blanks.
std::string WaitText(const std::string& text, size_t at) {
    auto breaks = [&](size_t i) {
        return static_cast<unsigned char>(text[i]) < ' ' ||
               (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ');
    };
    size_t start = at, end = at;
    while (start > 0 && !breaks(start - 1)) --start;
    while (end < text.size() && !breaks(end)) ++end;
    std::string piece = text.substr(start, end - start);
    size_t first = piece.find_first_not_of(' '), lastKept = piece.find_last_not_of(' ');
    return first == std::string::npos ? "" : piece.substr(first, lastKept - first + 1);
}

std::string DiskList(const DiskSet& set) {
    size_t n = set.disks.size();
    return n == 1 ? "only DISK1" : n == 2 ? "DISK1 and DISK2" : "DISK1 to DISK" + std::to_string(n);
}

class Walker {
public:
    Walker(const DiskSet& set, const std::vector<std::string>& trimmed, const std::vector<size_t>& leads,
           const std::vector<size_t>& lineOf, const std::string& directory, const PathText& source,
           const PathText& target, bool removable, uint64_t room, std::vector<Problem>& problems)
        : set_(set),
          trimmed_(trimmed),
          leads_(leads),
          lineOf_(lineOf),
          directory_(directory),
          source_(source),
          target_(target),
          removable_(removable),
          room_(room),
          problems_(problems),
          tally_(directory) {
        walk.destinationDisks.push_back({});
    }

    DiskWalk walk;

    void Take(const DryLine& dry) {
        size_t line = lineOf_[dry.command];
        LineAction action = ClassifyCommand(AsView(dry.text));
        if (dry.step == DryStep::Prompt && action == LineAction::Insert) return Insert(dry.text, line);
        if (dry.step == DryStep::Prompt) {
            if (group_.disk) Report(group_.line, group_.column, false, PromptWithChgdrv(), warning::kPromptChgdrv);
            group_ = {};
            walk.steps.push_back({line, 0, "Change disk in drive"});
            if (!chgdrvSeen_) walk.firstDiskBytes = tally_.Bytes(), chgdrvSeen_ = true;
            // The next destination floppy holds none of the folders made on the last one, not even
            // the destination directory: the installer makes that once, on the first disk.
            if (removable_) {
                walk.destinationDisks.back().bytes = tally_.DiskBytes();
                tally_.NextDestinationDisk();
                walk.destinationDisks.push_back({line});
            }
            return;
        }
        if (dry.step != DryStep::Run) return;
        const std::string& text = dry.text;
        std::string verb = Verb(text);
        if (!(verb == "REM" && DiskNamed(text.substr(3)) > 0)) NamelessPrompt();
        if (verb == "ECHO") return Echo(text, line);
        if (verb == "CLS") return;
        if (verb == "PAUSE") return Pause(line);
        if (verb == "REM") return Rem(text, line);
        if (group_.disk)
            Report(group_.line, group_.column, false,
                   "this text names disk " + std::to_string(group_.disk) +
                       ", but no PAUSE follows it: the installation goes on without waiting for the disk, "
                       "so zephpack takes disk " +
                       std::to_string(disk_) + " to stay in the source drive; put a line PAUSE after the prompt",
                   warning::kPromptNoPause);
        group_ = {};
        CheckSources(text, line);
        if (action == LineAction::Unpack) return Unpack(text, line);
        std::string joined = tally_.Take(text, known_ ? &set_.disks[disk_ - 1] : nullptr, line);
        if (!joined.empty()) Report(line, leads_[line - 1] + 1, false, joined, warning::kCopyJoins);
        DestinationDisk& onto = walk.destinationDisks.back();
        if (removable_ && !onto.full && tally_.DiskBytes() > room_) onto.full = line;
    }

    void Finish() {
        NamelessPrompt();
        walk.arrivals = tally_.arrivals;
        walk.lost = tally_.lost;
        walk.bytes = tally_.Bytes();
        walk.destinationDisks.back().bytes = tally_.DiskBytes();
        if (!chgdrvSeen_) walk.firstDiskBytes = walk.bytes;
    }

private:
    struct Group {  // the ECHO lines of a prompt, before its PAUSE
        int disk = 0;
        size_t line = 0, column = 0;
        std::string wait;
        bool nameless = false;  // it says "disk" but no number
        std::string anyWait;    // the last text echoed
    };
    struct PauseSeen {
        size_t line = 0;
        std::string wait;
        int step = -1;  // the disk step it made, if any
    };

    void Report(size_t line, size_t column, bool error, const std::string& text, const char* code = "") {
        problems_.push_back({line, column, error, text, "", code});
    }

    size_t ColumnOf(size_t line, const std::string& what, size_t occurrence = 0) const {
        const std::string& stored = trimmed_[line - 1];
        size_t at = 0;
        for (size_t k = 0;; ++k) {
            at = DosUpper(stored).find(what, k ? at + 1 : 0);
            if (at == std::string::npos) return leads_[line - 1] + 1;
            if (k == occurrence) return leads_[line - 1] + at + 1;
        }
    }

    std::string PromptWithChgdrv() const {
        return "this text names disk " + std::to_string(group_.disk) +
               ", but CHGDRV follows it: CHGDRV asks for a disk in the destination drive, not the source; ask for "
               "the next source disk with a line PAUSE after the text";
    }

    void Echo(const std::string& text, size_t line) {
        std::string words = text.size() > 5 ? text.substr(5) : "";
        size_t at = 0;
        int named = DiskNamed(words, &at);
        group_.anyWait = WaitText(words, 0);
        if (named > 0) {
            group_.disk = named, group_.line = line, group_.column = ColumnOf(line, "DISK");
            group_.wait = WaitText(words, at);
        } else if (named < 0) {
            group_.nameless = true;
        }
    }

    void Pause(size_t line) {
        pause_ = {line, group_.disk ? group_.wait : group_.anyWait, -1};
        if (group_.disk) {
            ChangeTo(group_.disk, group_.line, group_.column);
            if (known_)
                walk.steps.push_back({line, group_.disk, pause_.wait}), pause_.step = int(walk.steps.size()) - 1;
        } else if (group_.nameless && set_.disks.size() > 1) {
            nameless_ = line;  // unless a REM DISK n follows
        }
        group_ = {};
    }

    void NamelessPrompt() {
        if (!nameless_) return;
        Report(nameless_, leads_[nameless_ - 1] + 1, false,
               "the prompt before this PAUSE asks for a disk but names no number, so zephpack takes disk " +
                   std::to_string(disk_) +
                   " to stay in the source drive; write the number in the text "
                   "(\"Insert disk 2 ...\") or add a line REM DISK 2 after the PAUSE",
               warning::kPromptNoNumber);
        nameless_ = 0;
    }

    void Rem(const std::string& text, size_t line) {
        int named = DiskNamed(text.substr(3));
        if (named == 0) return;
        size_t column = ColumnOf(line, "DISK");
        if (named < 0) {
            Report(line, column, false, "REM DISK needs the disk's number (REM DISK 2): this line changes nothing",
                   warning::kRemNoNumber);
            return;
        }
        nameless_ = 0;  // the REM says which disk the prompt meant
        // The disk goes in at the PAUSE before, unless another change came after that PAUSE.
        bool paused =
            pause_.line && (walk.steps.empty() || walk.steps.back().line <= pause_.line || walk.steps.back().disk == 0);
        ChangeTo(named, line, column);
        if (!known_) return;
        if (!paused) {
            Report(line, column, false,
                   "no PAUSE comes between the last disk change and this line: the user is never asked for disk " +
                       std::to_string(named) + "; put REM DISK " + std::to_string(named) +
                       " right after the PAUSE of the prompt that asks for it",
                   warning::kRemNoPause);
            walk.steps.push_back({line, named, "", false});
        } else if (pause_.step >= 0) {
            walk.steps[pause_.step].disk = named;
        } else {
            walk.steps.push_back({pause_.line, named, pause_.wait});
            pause_.step = int(walk.steps.size()) - 1;
        }
    }

    // INSERT label: the disk of that label goes into the source drive, once the user has it there.
    void Insert(const std::string& text, size_t line) {
        NamelessPrompt();
        group_ = {};
        View label;
        if (!InsertLabel(AsView(text), label)) return;  // refused: check's error
        std::string wanted = DosUpper(AsString(label)), labels;
        int number = 0;
        for (const Disk& disk : set_.disks) {
            std::string own = DosUpper(set_.label) + std::to_string(disk.number);
            if (own == wanted) number = disk.number;
            labels += (labels.empty() ? "" : ", ") + own;
        }
        size_t column = ColumnOf(line, wanted);
        if (!number) {
            known_ = false;
            Report(line, column, true,
                   "INSERT asks for the disk labelled " + wanted + ", but the disks of " + set_.folder +
                       " are labelled " + labels +
                       ": the installer asks for it again after every Enter, until the user gives up with Escape; "
                       "the @SRC@ files after it are not checked");
            return;
        }
        ChangeTo(number, line, column);
        walk.steps.push_back({line, number, "Insert disk " + wanted + " in drive"});
    }

    // UNPACK archive [folder]: the archive on the disk in the drive, read as the installer reads
    // it; its members arrive in the folder (the destination directory when the line names none).
    void Unpack(const std::string& text, size_t line) {
        View words[2];
        if (!known_ || !UnpackWords(AsView(text), words)) return;
        View archiveWord = words[0], folderWord = words[1];
        std::string path, target = directory_;
        if (Locate(AsString(archiveWord), directory_, path) != Place::Source) return;
        const DiskEntry* entry = set_.Find(disk_, DosUpper(path));
        if (!entry) return;  // CheckSources named it
        size_t column = ColumnOf(line, "@SRC");
        std::string named = "@SRC@" + path + " on DISK" + std::to_string(disk_);
        if (entry->folder || (entry->host.empty() && !entry->archive)) {
            Report(line, column, true,
                   "UNPACK unpacks a ZIP archive, and " + named + " is " +
                       (entry->folder ? "a folder" : "the installer") +
                       ": the installer says it \"could not be read whole\"");
            return;
        }
        std::string bytes = entry->content, error;
        if (!entry->archive && !ReadHostFile(entry->host, bytes, error)) {
            Report(line, column, true, named + " cannot be read: " + error);
            return;
        }
        const uint16_t room = MemberRoom(UnpackFolder(folderWord, target_));
        ArchiveRead read = ReadZipMembers(bytes, room, false);
        if (read.refused) {
            // Every member refused by itself, each named as the installer names it.
            std::string why = read.refusedMembers.empty() ? read.why : "";
            for (const RefusedMember& member : read.refusedMembers) {
                why += (why.empty() ? "the member " : "; the member ") + member.name + member.why;
                if (member.why == AsString(NameAt(kUnpackReasons, ArchiveTooLong)))
                    why += " (at most " + std::to_string(room) + " characters behind the folder)";
            }
            Report(line, column, true,
                   "the installer refuses to unpack " + named + ": " + why +
                       "; the whole archive is refused before anything is written, and the run ends there");
            return;
        }
        LongMembers(read, line, column);
        for (const UnpackedMember& m : read.members) {
            if (m.damage.empty()) continue;
            if (!walk.stop.line)
                walk.stop = {line, AsString(TrimBlanks(NameAt(kUnpackReasons, ArchiveDamaged))),
                             m.name + " of " + DosUpper(path) + " on DISK" + std::to_string(disk_)};
            Report(line, column, true,
                       "the member " + m.name + " of " + named + " does not unpack: " + m.damage +
                           "; the installer unpacks the members before it, then stops at this one, and no Enter "
                           "gets past it");
        }
        if (folderWord.n && Locate(AsString(folderWord), directory_, target) != Place::Destination) return;
        std::vector<std::pair<std::string, uint64_t>> members;
        for (const UnpackedMember& m : read.members) members.push_back({m.name, m.size});
        tally_.Unpacked(target, members, disk_, DosUpper(path), line);
        DestinationDisk& onto = walk.destinationDisks.back();
        if (removable_ && !onto.full && tally_.DiskBytes() > room_) onto.full = line;
    }

    // The longest member path fits behind the folder with the destination offered; a longer
    // destination typed may leave it no room, and the installer then refuses the whole archive.
    void LongMembers(const ArchiveRead& read, size_t line, size_t column) {
        size_t longest = 0;
        std::string name;
        for (const UnpackedMember& m : read.members)
            if (m.name.size() - m.folder > longest) longest = m.name.size() - m.folder, name = m.name;
        auto fits = [&](uint16_t length) {
            PathText destination = DestinationOfLength('C', length);
            Text<kCommandTextCapacity> stored, expanded;
            View words[2];
            return Assign(stored.e(), AsView(trimmed_[line - 1])) &&
                   ExpandCommandText(stored, source_, destination, 'C', expanded.e()) == ExpandResult::Ok &&
                   UnpackWords(expanded, words) && longest <= MemberRoom(UnpackFolder(words[1], destination));
        };
        if (name.empty() || fits(kLongestTyped)) return;
        uint16_t most = kLongestTyped;
        while (most > kShortestDestination && !fits(most)) --most;
        const std::string offered = std::to_string(FieldText(target_).size());
        Report(line, column, false,
               "with a destination of " + std::to_string(kLongestTyped) + " characters, the longest a user can type, "
                   "the member " + name + " (" + std::to_string(longest) + " characters) does not fit behind the "
                   "folder in the " + std::to_string(kMaxDosNameLength) + " characters of a DOS name: " +
                   (fits(most) ? "the longest destination it fits has " + std::to_string(most) + " characters"
                               : "it fits no destination longer than the one offered") +
                   " (the one offered has " + offered + "); with a longer one typed, the installer refuses the "
                   "whole archive before it writes anything",
               warning::kLongMember);
    }

    void ChangeTo(int number, size_t line, size_t column) {
        known_ = number >= 1 && number <= static_cast<int>(set_.disks.size());
        if (!known_) {
            Report(line, column, true,
                   "the prompt asks for disk " + std::to_string(number) + ", but " + set_.folder + " has " +
                       DiskList(set_) + ": the @SRC@ files after it are not checked");
            return;
        }
        disk_ = number;
        since_ = line;
    }

    std::string Where() const {
        return " (disk " + std::to_string(disk_) + " is in the source drive " +
               (since_ ? "from line " + std::to_string(since_) + " on" : "from the start") + ")";
    }

    void CheckSources(const std::string& text, size_t line) {
        if (!known_) return;
        std::vector<std::string> paths = SourcePaths(text);
        for (size_t k = 0; k < paths.size(); ++k) {
            std::string path = DosUpper(paths[k]), read;
            size_t start = 0;
            for (size_t cut; (cut = path.find('\\', start)) != std::string::npos; start = cut + 1)
                read += DosCut(path.substr(start, cut - start)) + "\\";
            read += DosCut(path.substr(start));
            size_t column = ColumnOf(line, "@SRC", k);
            if (read != path)
                Report(line, column, false,
                       "@SRC@" + paths[k] + " has a name longer than DOS's 8.3: DOS reads it as @SRC@" + read,
                       warning::kSourceLongName);
            if (LastPart(read) == "*" || LastPart(read) == "*.")
                Report(line, column, false,
                       "@SRC@" + paths[k] + ": DOS takes only names without an extension for a bare \"" +
                           LastPart(read) + "\", and DOSBox's COPY takes none; write *.* for every file",
                       warning::kSourceBareStar);
            if (Parent(read).find_first_of("?*") != std::string::npos) {
                Report(line, column, true, "@SRC@" + paths[k] + ": DOS takes wildcards in the last name only");
                continue;
            }
            if (Resolve(set_.disks[disk_ - 1], read, false).any) continue;
            std::string elsewhere;
            for (const Disk& other : set_.disks)
                if (other.number != disk_ && Resolve(other, read, false).any)
                    elsewhere += (elsewhere.empty() ? "" : ", ") + std::string("DISK") + std::to_string(other.number);
            Report(line, column, true,
                   "no file on DISK" + std::to_string(disk_) + " matches @SRC@" + paths[k] + Where() +
                       (elsewhere.empty() ? ""
                                          : "; it is on " + elsewhere + ", which no prompt before this line asks for"));
        }
    }

    const DiskSet& set_;
    const std::vector<std::string>& trimmed_;
    const std::vector<size_t>& leads_;
    const std::vector<size_t>& lineOf_;
    std::string directory_;
    const PathText& source_;
    const PathText& target_;  // the offered destination, as the walk expands the lines with it
    bool removable_;
    uint64_t room_;  // what an empty destination floppy holds
    std::vector<Problem>& problems_;
    CopyTally tally_;
    int disk_ = 1;
    bool known_ = true;  // disk_ is one of the set
    size_t since_ = 0;   // the line the disk went in at
    bool chgdrvSeen_ = false;
    size_t nameless_ = 0;  // a PAUSE after a prompt without a number, not yet followed up
    Group group_;
    PauseSeen pause_;
};

PathText Field(const std::string& text) {
    PathText field{};
    std::string padded = text;
    padded.resize(kPathFieldLength, ' ');
    (void)Assign(field.e(), AsView(padded));  // exactly the field's length
    return field;
}

std::string Figure(uint64_t n) { return std::to_string(n); }

// @SIZE@ against what each branch copies: one size is checked on either kind of destination,
// and on a removable one it must also leave an installation onto the set's floppy possible.
void WeighSize(DiskAnalysis& analysis, bool floppies, int64_t requiredSize, int floppyKb,
               const std::vector<size_t>& leads) {
    const size_t column = leads[3] + 7;  // the @SIZE@ value
    const uint64_t room = EmptyFloppyBytes(floppyKb);
    const std::string floppy = std::to_string(floppyKb) + " KB floppy the set is made for";
    const std::string empty = " (" + Figure(room) + " bytes free when empty)";
    uint64_t fixed = analysis.fixed.bytes, removable = analysis.removable.firstDiskBytes;
    bool split = analysis.removable.firstDiskBytes != analysis.removable.bytes;
    uint64_t needed = std::max(fixed, removable);
    std::string figures = fixed == removable && !split
                              ? Figure(fixed) + " bytes"
                              : Figure(fixed) + " bytes to a fixed disk, " + Figure(removable) +
                                    " to a removable one" + (split ? " before its first CHGDRV" : "");
    // The free space is checked on the first destination floppy only: the next ones in figures.
    std::string later;
    const std::vector<DestinationDisk>& onto = analysis.removable.destinationDisks;
    for (size_t k = 1; k < onto.size(); ++k)
        later += std::string(later.empty() ? "" : ", ") + "the one the CHGDRV of line " + std::to_string(onto[k].from) +
                 " asks for gets " + Figure(onto[k].bytes);
    if (!later.empty())
        later = " (the free space is checked on the first destination floppy only; " + later + ")";
    auto warn = [&](const std::string& text, const char* code) {
        analysis.problems.push_back({4, column, false, text + later, "", code});
    };
    auto stops = [&](int64_t size) {
        return "an installation onto such a floppy stops at \"Disk requires " + Figure(size) + ", but has " +
               Figure(room) + ",\"";
    };
    const bool bothCannot = floppies && removable <= room && needed > room;
    const uint64_t size = static_cast<uint64_t>(requiredSize);
    if (requiredSize < 0) {
        // refused, or not known: nothing to weigh
    } else if (bothCannot) {
        // No size covers the fixed disk and still lets an installation onto the floppy start.
        std::string text = "@SIZE@ is checked on either kind of destination, and the commands copy " + figures +
                           ": no size covers the fixed disk and fits the " + floppy + empty + ". ";
        text += size > room      ? "With @SIZE@" + Figure(size) + ", " + stops(requiredSize)
                : size < removable ? "@SIZE@" + Figure(size) + " is below what the removable one takes"
                                   : "@SIZE@" + Figure(size) + " lets both start, and a fixed disk is checked for "
                                     "less than it takes";
        text += ". Give @SIZE@" + (removable ? Figure(removable) + " to " : std::string("at most ")) + Figure(room) +
                " (a fixed disk is then checked for less than it takes), or copy less on the fixed-disk branch";
        warn(text, warning::kSizeFloppy);
    } else if (size < needed) {
        warn("@SIZE@ asks for " + Figure(size) + " bytes, fewer than the commands copy to the destination: " +
                 figures +
                 ". An estimate: the sizes of the files that COPY and XCOPY take from @SRC@ and of the members "
                 "UNPACK unpacks, added up; the destination needs somewhat more (whole clusters), and files that "
                 "other commands make are not counted. Give @SIZE@" +
                 Figure(needed) + " or more",
             warning::kSizeShort);
    } else if (floppies && removable <= room && size > room) {
        warn("@SIZE@" + Figure(size) + " is more than the " + floppy + " has" + empty + ": " + stops(requiredSize) +
                 ", though the commands copy " + figures + ". Give @SIZE@" + Figure(needed),
             warning::kSizeFloppy);
    }
    if (!floppies) return;
    const std::vector<DestinationDisk>& disks = onto;
    for (size_t k = 0; k < disks.size(); ++k)
        if (disks[k].full)
            analysis.problems.push_back(
                {disks[k].full, leads[disks[k].full - 1] + 1, false,
                 "the commands copy " + Figure(disks[k].bytes) + " bytes onto the " +
                     (k == 0 ? std::string("first destination floppy")
                             : "destination floppy that the CHGDRV of line " + std::to_string(disks[k].from) +
                                   " asks for") +
                     ", more than the " + floppy + " holds" + empty +
                     ": an installation onto such floppies runs out of room at this line; ask for the next "
                     "floppy before it (CHGDRV, then MD @DEST@)",
                 "", warning::kDiskFull});
}

}  // namespace

int DiskNamed(const std::string& text, size_t* at) {
    std::string upper = DosUpper(text);
    bool mentioned = false;
    for (size_t i = upper.find("DISK"); i != std::string::npos; i = upper.find("DISK", i + 1)) {
        if (i > 0 && IsLetter(upper[i - 1])) continue;
        size_t j = i + 4;
        if (upper.compare(j, 4, "ETTE") == 0)
            j += 4;
        else if (j < upper.size() && IsLetter(upper[j]))
            continue;  // DISKS, DISKCOPY
        mentioned = true;
        while (j < upper.size() && upper[j] == ' ') ++j;
        if (j < upper.size() && upper[j] == '#') ++j;
        while (j < upper.size() && upper[j] == ' ') ++j;
        size_t digits = j;
        while (j < upper.size() && IsDigit(upper[j]) && j - digits < 4) ++j;
        if (j == digits || (j < upper.size() && (IsDigit(upper[j]) || IsLetter(upper[j])))) continue;
        if (at) *at = i;
        return std::stoi(upper.substr(digits, j - digits));
    }
    return mentioned ? -1 : 0;
}

DiskAnalysis AnalyseDisks(const std::vector<std::string>& trimmed, const std::vector<size_t>& leads, size_t last,
                          const std::string& directory, int64_t requiredSize, const DiskSet& set, int floppyKb) {
    DiskAnalysis analysis;
    // CommandLines as install mode fills them: three header slots, then every non-empty line.
    std::vector<View> slots(kFirstCommandSlot, Lit("-"));
    std::vector<size_t> lineOf(1, 0);  // by command number
    for (size_t i = kHeaderLines; i < last; ++i)
        if (!trimmed[i].empty()) slots.push_back(AsView(trimmed[i])), lineOf.push_back(i + 1);
    const std::string destination =
        std::string(1, kDestinationMark) + ":\\" + (directory.empty() ? "" : directory + "\\");
    PathText source = Field(std::string(1, kSourceMark) + ":\\"), target = Field(destination);

    std::vector<Problem> found;
    for (bool removable : {false, true}) {
        Walker walker(set, trimmed, leads, lineOf, directory, source, target, removable, EmptyFloppyBytes(floppyKb),
                      found);
        // A line that would stop the installation is check's error already; the walk goes on
        // after it as if it were mended, so that the disks the later lines ask for are followed.
        std::vector<View> rest = slots;
        for (uint16_t skipped = 0;;) {
            // As if mended here too: the archive on the disk is followed for either installer.
            DryRun run = WalkCommands(rest.data(), static_cast<uint16_t>(rest.size() - 1), source, target, removable,
                                      true, false);
            for (DryLine line : run.lines) {
                line.command = static_cast<uint16_t>(line.command + skipped);
                walker.Take(line);
            }
            if (run.lines.empty() || run.lines.back().step != DryStep::Stop) break;
            uint16_t stopped = run.lines.back().command;
            rest.erase(rest.begin() + kFirstCommandSlot, rest.begin() + kFirstCommandSlot + stopped);
            skipped = static_cast<uint16_t>(skipped + stopped);
            if (rest.size() <= kFirstCommandSlot) break;
        }
        walker.Finish();
        (removable ? analysis.removable : analysis.fixed) = walker.walk;
    }
    // A line both walks pass is reported once.
    std::set<std::tuple<size_t, size_t, std::string>> seen;
    for (const Problem& p : found)
        if (seen.insert({p.line, p.column, p.text}).second) analysis.problems.push_back(p);

    for (const Disk& disk : set.disks) {
        if (disk.number == 1) continue;
        bool asked = false;
        for (const DiskWalk* walk : {&analysis.fixed, &analysis.removable})
            for (const DiskStep& step : walk->steps) asked |= step.disk == disk.number;
        bool files =
            std::any_of(disk.entries.begin(), disk.entries.end(), [](const DiskEntry& e) { return !e.folder; });
        if (!asked && files)
            analysis.problems.push_back({0, 0, false,
                                         "no prompt asks for disk " + std::to_string(disk.number) +
                                             ", so its files are never read: "
                                             "ask for it with an ECHO line that names it (\"Insert disk " +
                                             std::to_string(disk.number) + " ...\") and a PAUSE line, or with "
                                             "a line INSERT " + DosUpper(set.label) + std::to_string(disk.number),
                                         disk.folder, warning::kUnaskedDisk});
    }

    bool floppies = false;  // the package has lines for a removable destination
    for (size_t i = kHeaderLines; i < last; ++i) {
        LineAction action = ClassifyCommand(AsView(trimmed[i]));
        floppies |= action == LineAction::Condition || action == LineAction::DiskChange;
    }
    WeighSize(analysis, floppies, requiredSize, floppyKb, leads);
    return analysis;
}
