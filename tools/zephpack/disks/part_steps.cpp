// UNPACK of a split archive as the walk meets it: its first part NAME.Z01 on the disk in the drive,
// each later part on the disk the installer's prompt ("Insert disk 2 of A:\GAME.ZIP") gets, and
// its members read across the parts by the installer's own reader.
#include "disk_walker.h"

#include <algorithm>

#include "archive_split.h"
#include "core/archive_lines.h"
#include "core/archive_reader.h"
#include "core/code_page_437_text.h"
#include "core/macro_expansion.h"
#include "core_text.h"
#include "dos_patterns.h"
#include "file_commands.h"
#include "host_files.h"
#include "path_fields.h"
#include "zip_archive.h"

namespace {

// The prompt's words that stand on the screen whatever the source drive is.
std::string PartPrompt(size_t number) { return "Insert disk " + std::to_string(number) + " of"; }

// The bytes of an entry: the archive zephpack made, or the host file.
bool EntryBytes(const DiskEntry& entry, std::string& bytes) {
    std::string error;
    bytes = entry.content;
    return entry.archive || ReadHostFile(entry.host, bytes, error);
}

// Part `number` of the archive at `path` on disk `disk`, as the installer takes it: NAME.Znn, or
// NAME.ZIP taken for it (no end record of another part at its end); its bytes, or false.
bool PartOn(const DiskSet& set, int disk, const std::string& path, size_t number, std::string& bytes, bool& last) {
    const DiskEntry* part = set.Find(disk, PartPath(path, number));
    last = false;
    if (part && !part->folder) return EntryBytes(*part, bytes);
    const DiskEntry* whole = number > 1 ? set.Find(disk, path) : nullptr;
    last = whole && !whole->folder && EntryBytes(*whole, bytes) && EndsSplitArchive(bytes, number);
    return last;
}

}  // namespace

bool DiskWalker::FindParts(const std::string& path, size_t line, std::vector<std::string>& parts,
                           std::vector<int>& disks) {
    const size_t column = ColumnOf(line, "@SRC");
    for (size_t number = 1; number <= kMaxSplitParts; ++number) {
        std::string bytes;
        bool last = false;
        if (!PartOn(set_, disk_, path, number, bytes, last)) {
            // The installer asks for the disk until the part is on it: the set's disk that holds it.
            int found = 0;
            for (const Disk& disk : set_.disks)
                if (!found && disk.number != disk_ && PartOn(set_, disk.number, path, number, bytes, last))
                    found = disk.number;
            if (!found) {
                Report(line, column, true,
                       "part " + std::to_string(number) + " of the split archive @SRC@" + path + " (" +
                           PartPath(path, number) + ", or " + path + " as its last part) is on none of the disks: "
                           "the installer asks \"" + PartPrompt(number) + " ...\" again after every Enter, until "
                           "the user gives up with Escape");
                return false;
            }
            walk.steps.push_back({line, found, PartPrompt(number)});
            ChangeTo(found, line, column);
        }
        parts.push_back(std::move(bytes));
        disks.push_back(disk_);
        if (last) return true;
    }
    Report(line, column, true,
           "the split archive @SRC@" + path + " has no last part " + path + " after " + PartPath(path, kMaxSplitParts - 1) +
               ": the installer reads no part after the " + std::to_string(kMaxSplitParts) + "th");
    return false;
}

// A member the installer refuses where the walk through the parts comes to it: the members before
// it are unpacked, and the run ends there. False when nothing is refused.
bool DiskWalker::SplitRefused(const std::string& named, const ArchiveRead& read, uint16_t room, size_t line) {
    if (!read.refused) return false;
    std::string why = read.refusedMembers.empty() ? read.why : "";
    for (const RefusedMember& member : read.refusedMembers) {
        why += "the member " + CodePage437Text(member.name) + member.why;
        if (member.why == AsString(NameAt(kUnpackReasons, ArchiveTooLong)))
            why += " (at most " + std::to_string(room) + " characters behind the folder)";
    }
    Report(line, ColumnOf(line, "@SRC"), true,
           "the installer refuses to unpack " + named + ": " + why + "; a split archive's names are checked as " +
               "its members come, so the " + std::to_string(read.members.size()) +
               " members before it are unpacked, and the run ends there");
    return true;
}

// Each damaged member (and a central directory that does not agree), where the installer asks
// again after every Enter; the walk stops at the first, and the part prompts after it are never
// reached (`steps`: the walk's steps before this line's prompts).
void DiskWalker::SplitDamage(const std::string& named, const ArchiveRead& read, const std::vector<int>& disks,
                             size_t steps, size_t line) {
    const size_t column = ColumnOf(line, "@SRC");
    auto on = [&](size_t part) { return std::to_string(part) + " (DISK" + std::to_string(disks[part - 1]) + ")"; };
    size_t reached = disks.size();  // the last part the installer asks for before it stops
    for (const UnpackedMember& m : read.members) {
        if (m.damage.empty()) continue;
        if (!walk.stop.line) {
            walk.stop = {line, AsString(TrimBlanks(NameAt(kUnpackReasons, ArchiveDamaged))), m.name + " of " + named};
            reached = m.lastPart;
        }
        Report(line, column, true,
               "the member " + CodePage437Text(m.name) + " of " + named + (m.firstPart == m.lastPart ? ", in part " + on(m.firstPart)
                                                          : ", from part " + on(m.firstPart) + " to part " +
                                                                on(m.lastPart)) +
                   ", does not unpack: " + m.damage +
                   "; the installer unpacks the members before it, then asks again at this one, and no Enter "
                   "gets past it");
    }
    if (!read.split.empty()) {
        if (!walk.stop.line) walk.stop = {line, AsString(TrimBlanks(NameAt(kUnpackReasons, ArchiveDamaged))), named};
        Report(line, column, true,
               "the split archive " + named + " does not unpack whole: " + read.split +
                   "; the installer asks again after every Enter");
    }
    // The prompts for the parts after the one it stops in never come.
    if (walk.stop.line == line)
        walk.steps.erase(std::remove_if(walk.steps.begin() + static_cast<std::ptrdiff_t>(steps), walk.steps.end(),
                                        [&](const DiskStep& s) {
                                            return s.line == line && std::stoul(s.wait.substr(12)) > reached;
                                        }),
                         walk.steps.end());
}

void DiskWalker::UnpackParts(const std::string& path, View folderWord, size_t line) {
    const size_t steps = walk.steps.size();
    std::vector<std::string> parts;
    std::vector<int> disks;
    const int first = disk_;
    if (!FindParts(path, line, parts, disks)) return;
    const uint16_t room = MemberRoom(UnpackFolder(folderWord, target_));
    const std::string named = "@SRC@" + path + " (" + std::to_string(parts.size()) + " parts, the first on DISK" +
                              std::to_string(first) + ")";
    ArchiveRead read = ReadSplitMembers(parts, room, false);
    if (SplitRefused(named, read, room, line)) return;
    LongMembers(read, line, ColumnOf(line, "@SRC"), true);
    UnmarkedNames(read, named, line, ColumnOf(line, "@SRC"));
    SplitDamage(named, read, disks, steps, line);
    std::string target = directory_;
    if (folderWord.n && Locate(AsString(folderWord), directory_, target) != Place::Destination) return;
    std::vector<std::pair<std::string, uint64_t>> members;
    for (const UnpackedMember& m : read.members) members.push_back({m.name, m.size});
    tally_.Unpacked(target, members, first, path, line, disks);
    WeighDestinationDisk(line);
}
