// The split of an archive folder onto the disks: each disk weighed as the images take it, the parts
// laid out by the ZIP writer to fill the room.
#include "archive_split.h"

#include "core/archive_reader.h"
#include "disk_paths.h"
#include "disk_room.h"
#include "floppy_formats.h"
#include "floppy_images.h"

namespace {

// The room a disk leaves for the entry `index` on it: weighed with that entry empty (a directory
// entry, no cluster); false when the disk's other entries do not fit by themselves.
bool RoomFor(const Disk& disk, size_t index, const std::string& label, int kb, uint64_t& room) {
    Disk trial = disk;
    trial.entries[index].size = 0;
    std::vector<Problem> problems;
    room = WeighDisk(trial, label, kb, problems);
    return problems.empty();
}

// A new disk for a part: the folders the archive lies in, then the part (`bytes`; empty to weigh it).
Disk PartDisk(const DiskEntry& archive, int number, const std::string& path, const std::string& bytes) {
    Disk disk;
    disk.number = number;
    disk.partsOf = archive.host;
    for (size_t cut = archive.path.find('\\'); cut != std::string::npos; cut = archive.path.find('\\', cut + 1))
        disk.entries.push_back({archive.path.substr(0, cut), archive.host, 0, true});
    disk.entries.push_back({path, archive.host, bytes.size(), false, true, bytes});
    return disk;
}

// The archive entry `index` of disk `at` split, or a problem of its folder.
void Split(DiskSet& set, size_t at, size_t index, uint64_t room, int kb, std::vector<Problem>& problems) {
    const DiskEntry archive = set.disks[at].entries[index];
    uint64_t later = 0;
    std::vector<Problem> unused;
    const int first = static_cast<int>(set.disks.size()) + 1;
    later = WeighDisk(PartDisk(archive, first, archive.path, ""), set.label, kb, unused);
    std::vector<std::string> parts;
    std::string why, label;
    if (!LayOutSplitZip(*archive.packed, room, later, parts, why)) {
        problems.push_back({0, 0, true,
                            std::to_string(archive.size) + " bytes as one archive do not fit DISK" +
                                std::to_string(set.disks[at].number) + " (" + std::to_string(room) +
                                " bytes left for it), and it cannot be split onto further disks: " + why,
                            archive.host});
        return;
    }
    int last = first + static_cast<int>(parts.size()) - 2;
    if (!DiskLabel(set.label, last, label, why)) {
        problems.push_back({0, 0, true,
                            "split onto " + std::to_string(parts.size()) + " disks, it needs a disk " +
                                std::to_string(last) + ", whose label DOS would not take: " + why,
                            archive.host});
        return;
    }
    DiskEntry& part = set.disks[at].entries[index];
    part.path = PartPath(archive.path, 1);
    part.content = parts[0];
    part.size = parts[0].size();
    part.packed = nullptr;
    for (size_t k = 1; k < parts.size(); ++k)
        set.disks.push_back(PartDisk(archive, static_cast<int>(set.disks.size()) + 1,
                                     PartPath(archive.path, k + 1, k + 1 == parts.size()), parts[k]));
}

}  // namespace

std::string PartPath(const std::string& path, size_t number, bool last) {
    if (last || path.size() < 3) return path;
    std::string part = path;
    NamePartExtension(&part[part.size() - 3], static_cast<uint8_t>(number));
    return part;
}

bool EndsSplitArchive(const std::string& bytes, size_t parts) {
    ZipEndRecord end{};
    if (bytes.size() < sizeof end) return false;
    bytes.copy(reinterpret_cast<char*>(&end), sizeof end, bytes.size() - sizeof end);
    return TakenForPart(end, static_cast<uint8_t>(parts));
}

void SplitLargeArchives(DiskSet& set, int kb, std::vector<Problem>& problems) {
    if (!EmptyFloppyBytes(kb)) return;
    const size_t authors = set.disks.size();  // the disks of zephpack's hold parts only
    for (size_t at = 0; at < authors; ++at)
        for (size_t index = 0; index < set.disks[at].entries.size(); ++index) {
            const DiskEntry& entry = set.disks[at].entries[index];
            uint64_t room = 0;
            if (!entry.archive || !entry.packed || !RoomFor(set.disks[at], index, set.label, kb, room)) continue;
            std::vector<Problem> whole;
            WeighDisk(set.disks[at], set.label, kb, whole);
            if (!whole.empty()) Split(set, at, index, room, kb, problems);
        }
}
