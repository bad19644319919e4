// The command loop walked with the package's disks, twice (a fixed and a removable destination):
// the walker's own steps, the disk in the drive from line to line, the checks after both walks.
#include "disk_walk.h"

#include <set>
#include <tuple>

#include "core/command_walk.h"
#include "core/header_lines.h"
#include "core/package_layout.h"
#include "core/shell_command.h"
#include "core_text.h"
#include "disk_walker.h"
#include "dos_patterns.h"
#include "file_commands.h"
#include "floppy_formats.h"
#include "warning_codes.h"

namespace {

// The command's first word, upper-cased; ECHO. and ECHO: count as ECHO.
std::string Verb(const std::string& text) {
    // The end characters also split off a redirection or a drive: "CLS>NUL" gives CLS,
    // "ECHO.Insert" gives ECHO. An empty line gives an empty verb.
    size_t end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '.' && text[end] != ':' &&
           text[end] != '>')
        ++end;
    return DosUpper(text.substr(0, end));
}

PathText Field(const std::string& text) {
    PathText field{};
    std::string padded = text;
    // resize pads a short path with blanks and would cut one longer than the field, so Assign gets
    // the same length in both cases.
    padded.resize(kPathFieldLength, ' ');
    (void)Assign(field.e(), AsView(padded));  // exactly the field's length
    return field;
}

// One walk of the command loop, for a destination on a fixed or on a removable disk. A line that
// would stop the installation is check's error already; the walk goes on after it as if it were
// mended, so that the disks the later lines ask for are followed.
DiskWalk WalkOnce(const DiskSet& set, const std::vector<std::string>& trimmed, const std::vector<size_t>& leads,
                  const std::vector<size_t>& lineOf, const std::vector<View>& slots, const std::string& directory,
                  const PathText& source, const PathText& target, bool removable, int floppyKb,
                  std::vector<Problem>& found) {
    DiskWalker walker(set, trimmed, leads, lineOf, directory, source, target, removable, EmptyFloppyBytes(floppyKb),
                      found);
    std::vector<View> rest = slots;
    for (uint16_t skipped = 0;;) {
        // As if mended here too: the archive on the disk is followed for either installer.
        std::string block;
        DryRun run = WalkCommands(LinesOver(rest, block), source, target, removable, true, false);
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
    return walker.walk;
}

}  // namespace

DiskWalker::DiskWalker(const DiskSet& set, const std::vector<std::string>& trimmed, const std::vector<size_t>& leads,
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

void DiskWalker::Take(const DryLine& dry) {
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
    WeighDestinationDisk(line);
}

void DiskWalker::Finish() {
    NamelessPrompt();
    walk.arrivals = tally_.arrivals;
    walk.lost = tally_.lost;
    walk.bytes = tally_.Bytes();
    walk.destinationDisks.back().bytes = tally_.DiskBytes();
    if (!chgdrvSeen_) walk.firstDiskBytes = walk.bytes;
}

void DiskWalker::Report(size_t line, size_t column, bool error, const std::string& text, const char* code) {
    problems_.push_back({line, column, error, text, "", code});
}

size_t DiskWalker::ColumnOf(size_t line, const std::string& what, size_t occurrence) const {
    const std::string& stored = trimmed_[line - 1];
    size_t at = 0;
    for (size_t k = 0;; ++k) {
        at = DosUpper(stored).find(what, k ? at + 1 : 0);
        if (at == std::string::npos) return leads_[line - 1] + 1;
        if (k == occurrence) return leads_[line - 1] + at + 1;
    }
}

void DiskWalker::WeighDestinationDisk(size_t line) {
    DestinationDisk& onto = walk.destinationDisks.back();
    if (removable_ && !onto.full && tally_.DiskBytes() > room_) onto.full = line;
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
    for (bool removable : {false, true})
        (removable ? analysis.removable : analysis.fixed) =
            WalkOnce(set, trimmed, leads, lineOf, slots, directory, source, target, removable, floppyKb, found);
    // A line both walks pass is reported once.
    std::set<std::tuple<size_t, size_t, std::string>> seen;
    for (const Problem& p : found)
        if (seen.insert({p.line, p.column, p.text}).second) analysis.problems.push_back(p);

    WarnUnaskedDisks(analysis, set);

    bool floppies = false;  // the package has lines for a removable destination
    for (size_t i = kHeaderLines; i < last; ++i) {
        LineAction action = ClassifyCommand(AsView(trimmed[i]));
        floppies |= action == LineAction::Condition || action == LineAction::DiskChange;
    }
    WeighSize(analysis, floppies, requiredSize, floppyKb, leads);
    return analysis;
}
