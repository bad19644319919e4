// UNPACK and INSERT as the walk meets them: the disk INSERT asks for by its label, and UNPACK's
// archive on the disk in the drive, read by the installer's own reader, its members arriving.
#include "disk_walker.h"

#include <algorithm>

#include "archive_split.h"
#include "core/archive_lines.h"
#include "core/archive_reader.h"
#include "core/code_page_437_text.h"
#include "core/dos_names.h"
#include "core/macro_expansion.h"
#include "core/package_layout.h"
#include "core_text.h"
#include "dos_patterns.h"
#include "file_commands.h"
#include "host_files.h"
#include "path_fields.h"
#include "warning_codes.h"

// INSERT label: the disk of that label goes into the source drive, once the user has it there.
void DiskWalker::Insert(const std::string& text, size_t line) {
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
void DiskWalker::Unpack(const std::string& text, size_t line) {
    View words[2];
    if (!known_ || !UnpackWords(AsView(text), words)) return;
    View archiveWord = words[0], folderWord = words[1];
    std::string path, target = directory_;
    if (Locate(AsString(archiveWord), directory_, path) != Place::Source) return;
    // As the installer does: NAME.Z01 on the disk is a split archive's first part.
    if (set_.Find(disk_, DosUpper(PartPath(path, 1)))) return UnpackParts(DosUpper(path), folderWord, line);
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
            why += (why.empty() ? "the member " : "; the member ") + CodePage437Text(member.name) + member.why;
            if (member.why == AsString(NameAt(kUnpackReasons, ArchiveTooLong)))
                why += " (at most " + std::to_string(room) + " characters behind the folder)";
        }
        Report(line, column, true,
               "the installer refuses to unpack " + named + ": " + why +
                   "; the whole archive is refused before anything is written, and the run ends there");
        return;
    }
    LongMembers(read, line, column);
    UnmarkedNames(read, named, line, column);
    for (const UnpackedMember& m : read.members) {
        if (m.damage.empty()) continue;
        if (!walk.stop.line)
            walk.stop = {line, AsString(TrimBlanks(NameAt(kUnpackReasons, ArchiveDamaged))),
                         m.name + " of " + DosUpper(path) + " on DISK" + std::to_string(disk_)};
        Report(line, column, true,
               "the member " + CodePage437Text(m.name) + " of " + named + " does not unpack: " + m.damage +
                   "; the installer unpacks the members before it, then stops at this one, and no Enter "
                   "gets past it");
    }
    if (folderWord.n && Locate(AsString(folderWord), directory_, target) != Place::Destination) return;
    std::vector<std::pair<std::string, uint64_t>> members;
    for (const UnpackedMember& m : read.members) members.push_back({m.name, m.size});
    tally_.Unpacked(target, members, disk_, DosUpper(path), line);
    WeighDestinationDisk(line);
}

// The longest member path fits behind the folder with the destination offered; a longer
// destination typed may leave it no room in the 79 characters of a DOS name, and the installer
// then refuses the whole archive (a split one, read in disk order with its central directory
// last, at that member). The destination it still fits is weighed by core's rule, as the
// installer weighs it: the folders too, in 66 characters. (That limit alone warns of nothing: it
// binds every subfolder behind a destination typed of 62 characters or more.)
void DiskWalker::LongMembers(const ArchiveRead& read, size_t line, size_t column, bool split) {
    size_t longest = 0;
    for (const UnpackedMember& m : read.members) longest = std::max(longest, m.name.size() - m.folder);
    const UnpackedMember* tightest = nullptr;
    // 0: the line does not expand with a destination of `length`; else the room behind its folder.
    auto room = [&](uint16_t length) -> uint16_t {
        PathText destination = DestinationOfLength('C', length);
        Text<kCommandTextCapacity> stored, expanded;
        View words[2];
        if (!Assign(stored.e(), AsView(trimmed_[line - 1])) ||
            ExpandCommandText(stored, source_, destination, 'C', expanded.e()) != ExpandResult::Ok ||
            !UnpackWords(expanded, words))
            return 0;
        return MemberRoom(UnpackFolder(words[1], destination));
    };
    // Whether every member fits; the longest that does not is the one named.
    auto fits = [&](uint16_t length) {
        const uint16_t behind = room(length);
        const UnpackedMember* misfit = nullptr;
        for (const UnpackedMember& m : read.members) {
            bool folder;
            if ((!behind || MemberPathFault(AsView(m.name), behind, folder) == PathFault::TooLong) &&
                (!misfit || m.name.size() > misfit->name.size()))
                misfit = &m;
        }
        if (misfit) tightest = misfit;
        return !misfit;
    };
    if (read.members.empty() || longest <= room(kLongestTyped)) return;
    uint16_t most = kLongestTyped;
    while (most > kShortestDestination && !fits(most)) --most;
    const bool fitsOne = fits(most);
    if (!tightest) return;
    const std::string name = CodePage437Text(tightest->name);
    const std::string offered = std::to_string(FieldText(target_).size());
    Report(line, column, false,
           "with a destination of " + std::to_string(kLongestTyped) + " characters, the longest a user can type, "
               "the member " + name + " (" + std::to_string(tightest->name.size() - tightest->folder) + " characters) does "
               "not fit behind the folder in the " + std::to_string(kMaxDosNameLength) + " characters of a DOS "
               "name: " +
               (fitsOne ? "the longest destination it fits has " + std::to_string(most) + " characters"
                        : "it fits no destination longer than the one offered") +
               " (the one offered has " + offered + "); with a longer one typed, the installer refuses the " +
               (split ? "split archive at that member, which it reads in disk order, after the members before it are "
                        "written"
                      : "whole archive before it writes anything"),
           warning::kLongMember);
}

// Names in UTF-8 that their archiver did not mark as such: the installer writes their bytes as
// code page 437 characters, not the characters meant (Info-ZIP's zip on a UTF-8 system).
void DiskWalker::UnmarkedNames(const ArchiveRead& read, const std::string& named, size_t line, size_t column) {
    std::string names;
    for (const UnpackedMember& m : read.members)
        if (m.unmarkedUtf8) names += (names.empty() ? "" : ", ") + m.name + " as " + CodePage437Text(m.name);
    if (names.empty()) return;
    Report(line, column, false,
           "members of " + named + " are named in UTF-8 that their archiver did not mark as UTF-8 (bit 11 of a "
               "ZIP entry's flags): the installer takes each byte for a character of code page 437 and writes " +
               names + "; an archiver that marks such names (Python's zipfile, 7-Zip, bsdtar) gets them written "
               "in code page 437 as meant, or give the members ASCII names",
           warning::kUnmarkedUtf8);
}
