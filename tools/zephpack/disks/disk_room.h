// What each disk of a set takes of the floppy it goes onto, as FAT12 holds it: every file in whole
// clusters, every folder in clusters of its own as its entries fill them, the root folder's
// entries (the volume label one of them) in the room the format gives it; the label file the
// images hold first (ZEPHDISK.LBL) counts as one of the disk's files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "problem.h"
#include "disk_set.h"

struct DiskRoom {
    std::vector<Problem> problems;  // each file or folder that does not fit, a problem of its host file
    std::vector<uint64_t> free;     // the bytes each disk has left, DISK1 first
};

// The disks in order, each entry as the images take them one after the other; what does not fit
// is left off its disk (as the images leave it off), and every one of them is named.
DiskRoom WeighDisks(const DiskSet& set, int kb);

// One disk as the images take it (`label`: the set's label prefix): the bytes it has left, and
// a problem for each entry that does not fit.
uint64_t WeighDisk(const Disk& disk, const std::string& label, int kb, std::vector<Problem>& problems);

// How an entry is named in a problem: its host file, or the packed installer.
std::string ShownEntry(const DiskEntry& entry);
// The words for a file of `size` bytes that does not fit disk `number` (`kb`): `free` bytes are left
// when it comes to it, and it takes `needs` in whole clusters of `cluster`.
std::string NoRoomText(uint64_t size, int number, int kb, uint64_t free, uint64_t needs, uint64_t cluster);
