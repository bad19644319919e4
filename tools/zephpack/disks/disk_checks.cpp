// What the walk checks line by line and after both walks: each @SRC@ path on the disk in the drive,
// the disks no prompt asks for, and @SIZE@ against what the commands copy.
#include "disk_walker.h"

#include <algorithm>

#include "core/header_lines.h"
#include "archive_split.h"
#include "core/command_walk.h"
#include "core_text.h"
#include "disk_paths.h"
#include "dos_patterns.h"
#include "file_commands.h"
#include "floppy_formats.h"
#include "warning_codes.h"

// Reports what can be judged only with the package's disks at hand. Source paths are checked line
// by line, against the disk that the walk has in the drive at that moment. The other checks read
// the finished analysis of both walks and append to its problems: disks that neither walk reaches,
// and sizes. For the sizes, the byte counts of the two branches are first boiled down to one set
// of figures, from which the warning on the @SIZE@ value and those on overfilled destination
// floppies are worded.
void DiskWalker::CheckSources(const std::string& text, size_t line) {
    if (!known_) return;
    std::vector<std::string> paths = SourcePaths(text);
    const bool unpack = ClassifyCommand(AsView(text)) == LineAction::Unpack;
    for (size_t k = 0; k < paths.size(); ++k) {
        std::string path = DosUpper(paths[k]), read;
        size_t start = 0;
        // Each name is cut on its own, as the 8.3 limit holds for folders too:
        // "DATA\LONGFILENAME.TXT" is read as "DATA\LONGFILE.TXT". The last name follows after the
        // loop, without a backslash.
        for (size_t cut; (cut = path.find('\\', start)) != std::string::npos; start = cut + 1)
            read += DosCut(path.substr(start, cut - start)) + "\\";
        read += DosCut(path.substr(start));
        size_t column = ColumnOf(line, "@SRC", k);
        // Both sides are in upper case, so a difference in case alone gives no warning. The
        // lookups below go on with the shortened path, as DOS would.
        if (read != path)
            Report(line, column, false,
                   "@SRC@" + paths[k] + " has a name longer than DOS's 8.3: DOS reads it as @SRC@" + read,
                   warning::kSourceLongName);
        if (LastPart(read) == "*" || LastPart(read) == "*.")
            Report(line, column, false,
                   "@SRC@" + paths[k] + ": DOS takes only names without an extension for a bare \"" +
                       LastPart(read) + "\", and DOSBox's COPY takes none; write *.* for every file",
                   warning::kSourceBareStar);
        // The path is given up here because folders are matched by exact name: a lookup would only
        // add a misleading report that no file matches.
        if (Parent(read).find_first_of("?*") != std::string::npos) {
            Report(line, column, true, "@SRC@" + paths[k] + ": DOS takes wildcards in the last name only");
            continue;
        }
        // UNPACK's archive may be a split one: the disk must then hold its first part NAME.Z01.
        const std::string first = PartPath(read, 1);
        // Only the first path of an UNPACK line is the archive, so later paths on the line never
        // count as split.
        auto starts = [&](const Disk& disk) { return k == 0 && unpack && set_.Find(disk.number, first); };
        const bool split = std::any_of(set_.disks.begin(), set_.disks.end(), starts);
        // Disk numbers count from 1 and the vector from 0, so the disks must stand in number order
        // without gaps. A matching folder is enough here, not only a file.
        if (Resolve(set_.disks[disk_ - 1], read, false).any || starts(set_.disks[disk_ - 1])) continue;
        std::string elsewhere;
        // For a split archive, only disks with its first part are named, since a disk that holds
        // just the plain archive name could not start the unpacking.
        for (const Disk& other : set_.disks)
            if (other.number != disk_ && (split ? starts(other) : Resolve(other, read, false).any))
                elsewhere += (elsewhere.empty() ? "" : ", ") + std::string("DISK") + std::to_string(other.number);
        Report(line, column, true,
               "no file on DISK" + std::to_string(disk_) + " matches @SRC@" + paths[k] + Where() +
                   (elsewhere.empty() ? ""
                                      : std::string(split ? "; its first part " + first + " is" : "; it is") + " on " +
                                            elsewhere + ", which no prompt before this line asks for"));
    }
}

void WarnUnaskedDisks(DiskAnalysis& analysis, const DiskSet& set) {
    for (const Disk& disk : set.disks) {
        if (disk.number == 1) continue;
        bool asked = false;
        // A step in either walk is enough: a disk that only the removable branch asks for is not
        // reported.
        for (const DiskWalk* walk : {&analysis.fixed, &analysis.removable})
            for (const DiskStep& step : walk->steps) asked |= step.disk == disk.number;
        bool files =
            std::any_of(disk.entries.begin(), disk.entries.end(), [](const DiskEntry& e) { return !e.folder; });
        // Line and column are 0 because the problem belongs to the disk's folder and not to a line
        // of the configuration.
        if (!asked && files)
            analysis.problems.push_back({0, 0, false,
                                         "no prompt asks for disk " + std::to_string(disk.number) +
                                             ", so its files are never read: "
                                             "ask for it with an ECHO line that names it (\"Insert disk " +
                                             std::to_string(disk.number) + " ...\") and a PAUSE line, or with "
                                             "a line INSERT " + DosUpper(set.label) + std::to_string(disk.number),
                                         disk.folder, warning::kUnaskedDisk});
    }
}

namespace {

std::string Figure(uint64_t n) { return std::to_string(n); }

// The figures the @SIZE@ warnings give: what a floppy of the set holds, what each branch copies.
struct Weighing {
    // All in bytes. `removable` counts the first destination floppy only, and `needed` is the
    // larger of the two branches, as a single @SIZE@ serves both.
    uint64_t room, fixed, removable, needed;
    std::string floppy, empty;  // "720 KB floppy the set is made for", " (730112 bytes free when empty)"
    std::string figures;        // what the commands copy, in words
    std::string later;          // what the destination floppies after the first one get, in words
};

Weighing Weigh(const DiskAnalysis& analysis, int floppyKb) {
    Weighing w;
    w.room = EmptyFloppyBytes(floppyKb);
    w.floppy = std::to_string(floppyKb) + " KB floppy the set is made for";
    w.empty = " (" + Figure(w.room) + " bytes free when empty)";
    w.fixed = analysis.fixed.bytes, w.removable = analysis.removable.firstDiskBytes;
    // The first floppy's bytes differ from the branch's total only when copies also go to later
    // floppies. With 900000 to the fixed disk and 700000 of 900000 on the first floppy, the larger
    // need is 900000 and the text names both figures.
    bool split = analysis.removable.firstDiskBytes != analysis.removable.bytes;
    w.needed = std::max(w.fixed, w.removable);
    w.figures = w.fixed == w.removable && !split
                    ? Figure(w.fixed) + " bytes"
                    : Figure(w.fixed) + " bytes to a fixed disk, " + Figure(w.removable) + " to a removable one" +
                          (split ? " before its first CHGDRV" : "");
    // The free space is checked on the first destination floppy only: the next ones in figures.
    const std::vector<DestinationDisk>& onto = analysis.removable.destinationDisks;
    // Starts at 1 because the first floppy is already in the figures above; with one floppy or
    // none the text stays empty.
    for (size_t k = 1; k < onto.size(); ++k)
        w.later += std::string(w.later.empty() ? "" : ", ") + "the one the CHGDRV of line " +
                   std::to_string(onto[k].from) + " asks for gets " + Figure(onto[k].bytes);
    if (!w.later.empty())
        w.later = " (the free space is checked on the first destination floppy only; " + w.later + ")";
    return w;
}

std::string Stops(const Weighing& w, uint64_t size) {
    return "an installation onto such a floppy stops at \"Disk requires " + Figure(size) + ", but has " +
           Figure(w.room) + ",\"";
}

// The warning on @SIZE@ itself, with its code; "" when the size is right.
std::string SizeWarning(const Weighing& w, bool floppies, uint64_t size, const char*& code) {
    // Set ahead of the cases, as two of the three share it. It is set even when no warning
    // follows, so the caller must look at the text first.
    code = warning::kSizeFloppy;
    // With 730112 bytes of room, 900000 for the fixed disk and 700000 for the floppy, no value
    // serves both. The advice is then 700000 to 730112: a value of 800000 stops the floppy
    // installation, 600000 is too low for either, and 710000 lets both start.
    if (floppies && w.removable <= w.room && w.needed > w.room) {
        // No size covers the fixed disk and still lets an installation onto the floppy start.
        std::string text = "@SIZE@ is checked on either kind of destination, and the commands copy " + w.figures +
                           ": no size covers the fixed disk and fits the " + w.floppy + w.empty + ". ";
        text += size > w.room      ? "With @SIZE@" + Figure(size) + ", " + Stops(w, size)
                : size < w.removable ? "@SIZE@" + Figure(size) + " is below what the removable one takes"
                                     : "@SIZE@" + Figure(size) + " lets both start, and a fixed disk is checked for "
                                       "less than it takes";
        return text + ". Give @SIZE@" + (w.removable ? Figure(w.removable) + " to " : std::string("at most ")) +
               Figure(w.room) +
               " (a fixed disk is then checked for less than it takes), or copy less on the fixed-disk branch";
    }
    // A value equal to the need is enough. This case also applies without floppies, and when the
    // first floppy's share alone exceeds its room.
    if (size < w.needed) {
        code = warning::kSizeShort;
        return "@SIZE@ asks for " + Figure(size) + " bytes, fewer than the commands copy to the destination: " +
               w.figures +
               ". An estimate: the sizes of the files that COPY and XCOPY take from @SRC@ and of the members "
               "UNPACK unpacks, added up; the destination needs somewhat more (whole clusters), and files that "
               "other commands make are not counted. Give @SIZE@" +
               Figure(w.needed) + " or more";
    }
    // The first case has returned if the need exceeds the room, so the value advised here fits the
    // floppy.
    if (floppies && w.removable <= w.room && size > w.room)
        return "@SIZE@" + Figure(size) + " is more than the " + w.floppy + " has" + w.empty + ": " + Stops(w, size) +
               ", though the commands copy " + w.figures + ". Give @SIZE@" + Figure(w.needed);
    return "";
}

// Each destination floppy that the commands overfill, at the line where they pass its room.
void WarnFullFloppies(DiskAnalysis& analysis, const Weighing& w, const std::vector<size_t>& leads) {
    const std::vector<DestinationDisk>& disks = analysis.removable.destinationDisks;
    for (size_t k = 0; k < disks.size(); ++k)
        if (disks[k].full)
            analysis.problems.push_back(
                {disks[k].full, leads[disks[k].full - 1] + 1, false,
                 "the commands copy " + Figure(disks[k].bytes) + " bytes onto the " +
                     (k == 0 ? std::string("first destination floppy")
                             : "destination floppy that the CHGDRV of line " + std::to_string(disks[k].from) +
                                   " asks for") +
                     ", more than the " + w.floppy + " holds" + w.empty +
                     ": an installation onto such floppies runs out of room at this line; ask for the next "
                     "floppy before it (CHGDRV, then MD @DEST@)",
                 "", warning::kDiskFull});
}

}  // namespace

void WeighSize(DiskAnalysis& analysis, bool floppies, int64_t requiredSize, int floppyKb,
               const std::vector<size_t>& leads) {
    constexpr size_t kSizeLine = static_cast<uint8_t>(HeaderLine::Size);  // counted from 0
    // Computed even when there is no size to judge, so `leads` must reach the @SIZE@ line in any
    // case.
    const size_t column = leads[kSizeLine] + HeaderKeywordLength(HeaderLine::Size) + 1;  // the @SIZE@ value
    const Weighing w = Weigh(analysis, floppyKb);
    const char* code = "";
    // A negative size means there is no value to weigh: the warning on it is skipped, but
    // overfilled floppies are still reported.
    std::string text = requiredSize < 0 ? "" : SizeWarning(w, floppies, static_cast<uint64_t>(requiredSize), code);
    if (!text.empty()) analysis.problems.push_back({kSizeLine + 1, column, false, text + w.later, "", code});
    if (floppies) WarnFullFloppies(analysis, w, leads);
}
