// A package folder's disks: DISK1, DISK2, ... and the files on each, named as DOS will see them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zip_archive.h"

struct Problem;

struct DiskEntry {
    std::string path;  // on the disk, from its root, upper case: "HARD\WIDGET.DAT"
    std::string host;  // the host file or folder it comes from; empty for the packed installer
    uint64_t size = 0;
    bool folder = false;
    // A folder FOLDER.ZIP (`host`) goes onto the disk as the ZIP archive of what it holds: these bytes.
    bool archive = false;
    std::string content = "";
    // Its members as packed, for a split into parts when the archive is larger than its disk's room.
    std::shared_ptr<const std::vector<PackedMember>> packed = nullptr;
};

struct Disk {
    int number = 0;                  // 1 for DISK1
    std::string folder;              // the host folder, as found ("pkg/DISK1"); empty for a disk of zephpack's
    std::vector<DiskEntry> entries;  // every folder before what it holds; names in order
    std::string partsOf = "";        // a disk of zephpack's: the archive folder whose parts it holds
};

struct DiskSet {
    std::string folder;       // the package folder
    std::vector<Disk> disks;  // DISK1 first, none missing
    std::string label = "DISK";  // the volume labels' first part: disk 2 is labelled DISK2
    // The entry at `path` on disk `number`, or null.
    const DiskEntry* Find(int number, const std::string& path) const;
};

// The folders DISK1, DISK2, ... of `folder` (any case; a folder DISK alone is the one disk of a
// package on one floppy) and everything in them; a folder whose name ends in .ZIP is the ZIP
// archive of its files and folders (their names checked as the disk's are). False with an
// error per file or folder at fault: no DISK1, a number missing, a name DOS cannot hold, two
// names that DOS reads as one, a path too deep for DOS, anything neither a file nor a folder.
bool ReadDiskSet(const std::string& folder, DiskSet& set, std::vector<Problem>& problems);

// The installer as zephpack puts it on the first disk: ZEPHINST.EXE in its root, first.
constexpr const char* kInstallerName = "ZEPHINST.EXE";
void AddInstaller(DiskSet& set, uint64_t size);
