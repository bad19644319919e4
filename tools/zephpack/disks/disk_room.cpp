// The room a disk's files and folders take on a FAT12 floppy, entry by entry.
#include "disk_room.h"

#include <map>

#include "disk_paths.h"
#include "core/archive_lines.h"
#include "core_text.h"
#include "floppy_formats.h"
#include "floppy_images.h"

namespace {

// Fills an empty floppy with a disk's entries one after the other and reports those that find no
// room. WeighDisks calls WeighDisk for each disk; that sets up a Room and passes it the label
// file, then the disk's entries, through Take. A folder must be taken before its contents, because
// Take recognises a parent by its key in `entries`. A refused entry uses up nothing, so a smaller
// one after it may still fit.
constexpr uint64_t kEntryBytes = 32;  // a directory entry

struct Room {
    const FloppyFormat& format;
    int kb, number;
    uint64_t cluster, free;
    size_t rootEntries = 1;                 // the volume label's
    std::map<std::string, uint64_t> entries;  // in each folder: ".", ".." and its own
    std::vector<Problem>& problems;

    // Whether the entry fits; if so, it is taken from the room.
    void Take(const DiskEntry& entry) {
        const std::string parent = Parent(entry.path);
        // Rounds up to whole clusters: with 512-byte clusters a file of 1000 bytes takes 1024, and
        // an empty file takes none.
        uint64_t needs = entry.folder ? cluster : (entry.size + cluster - 1) / cluster * cluster;
        bool grows = false;  // the parent folder needs one more cluster for this entry
        // A parent without a count was itself refused, so what lies below it is reported too.
        if (!parent.empty() && !entries.count(parent)) {
            problems.push_back({0, 0, true, "its folder " + parent + " does not fit DISK" + std::to_string(number),
                                ShownEntry(entry)});
            return;
        }
        if (parent.empty()) {
            // The root folder has a fixed number of entries and never takes another cluster, so it
            // can be full while bytes are still free.
            if (rootEntries == format.rootEntries) {
                problems.push_back({0, 0, true,
                                    "the root folder of DISK" + std::to_string(number) + " holds " +
                                        std::to_string(format.rootEntries) + " entries (the volume label one of "
                                        "them), and this one would be one more: put it into a folder",
                                    ShownEntry(entry)});
                return;
            }
        } else {
            // The count is a multiple of what a cluster holds when the folder's clusters are full.
            // With 512-byte clusters that is 16 entries: "." and ".." and 14 more fit the first
            // cluster, and the next entry brings a second one.
            grows = entries[parent] % (cluster / kEntryBytes) == 0;
            needs += grows ? cluster : 0;
        }
        if (needs > free) {
            problems.push_back({0, 0, true,
                                entry.folder ? "the folder cannot be made on DISK" + std::to_string(number) + ": " +
                                                   std::to_string(free) + " bytes are left on it, and a folder "
                                                   "takes a cluster of " + std::to_string(cluster)
                                             : NoRoomText(entry.size, number, kb, free, needs, cluster) +
                                                   (grows ? " (one of them for its folder's entries)" : ""),
                                ShownEntry(entry)});
            return;
        }
        // The room changes from here on, after the checks have passed, so the early returns above
        // leave it as it was.
        free -= needs;
        if (parent.empty()) ++rootEntries;
        else
            ++entries[parent];
        // The folder's first cluster was charged above as its own size; this count makes it known
        // as a parent for the entries that follow.
        if (entry.folder) entries[entry.path] = 2;  // "." and ".."
    }
};

}  // namespace

std::string ShownEntry(const DiskEntry& entry) {
    return entry.host.empty() ? std::string(kInstallerName) + " (the packed installer)" : entry.host;
}

std::string NoRoomText(uint64_t size, int number, int kb, uint64_t free, uint64_t needs, uint64_t cluster) {
    return std::to_string(size) + " bytes do not fit DISK" + std::to_string(number) + " (" + std::to_string(kb) +
           " KB): " + std::to_string(free) + " bytes are left on it when it comes to this file, which takes " +
           std::to_string(needs) + " in whole clusters of " + std::to_string(cluster) + " bytes";
}

uint64_t WeighDisk(const Disk& disk, const std::string& label, int kb, std::vector<Problem>& problems) {
    for (const FloppyFormat& format : kFloppyFormats) {
        if (format.kb != kb) continue;
        // The 1 and the empty map repeat the members' defaults, because the initialiser has to
        // pass them to reach `problems`, a reference that must be bound.
        Room on{format, kb, disk.number, format.sectorsPerCluster * 512u, EmptyFloppyBytes(kb), 1, {}, problems};
        // The label file the images hold first: a root entry and its clusters.
        std::string text, why;
        DiskLabel(label, disk.number, text, why);
        // The host "-" keeps ShownEntry from taking the label file for the packed installer, which
        // is the entry with an empty host.
        on.Take(DiskEntry{AsString(kLabelFileName), "-", text.size() + 2, false});
        for (const DiskEntry& entry : disk.entries) on.Take(entry);
        return on.free;
    }
    // A size that is not among the formats gives 0 bytes left and adds no problem.
    return 0;
}

DiskRoom WeighDisks(const DiskSet& set, int kb) {
    DiskRoom room;
    // One value is pushed per disk, so free[i] belongs to set.disks[i] even when entries were
    // refused.
    for (const Disk& disk : set.disks) room.free.push_back(WeighDisk(disk, set.label, kb, room.problems));
    return room;
}
