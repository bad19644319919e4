// DOS floppy images of a package's disks, made with mtools and checked with dosfstools.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "problem.h"
#include "disk_set.h"

// The floppy sizes DOS formats, in KB.
bool FloppySize(int kb);
// A --size as given ("720") in KB; 0 for anything but digits of a size DOS formats.
int FloppyKb(const std::string& given);

// A volume label of `prefix` and the disk's number; false with the reason when DOS would not
// take it (more than 11 characters, a character labels cannot hold).
bool DiskLabel(const std::string& prefix, int number, std::string& label, std::string& why);

struct BuiltImage {
    std::string path;  // FOLDER/DISKn.IMG
    std::string label;
    size_t files = 0;
    uint64_t bytes = 0;  // the files' sizes
    uint64_t free = 0;   // what the disk has left, as mtools counts it
};

// One image per disk in `folder` (an empty folder of zephpack's own), DISK1.IMG first: formatted
// FAT12 at `kb`, labelled, the label file ZEPHDISK.LBL (the label, CR LF) in its root, every folder
// and file of the disk copied with its name upper-cased and its time kept, the packed installer
// (`installer`, bytes) as ZEPHINST.EXE first of disk 1's files.
// A file that does not fit is a problem of that file, named with the room left; the other files
// are still tried, so that every one that does not fit is named. `failure` says why nothing
// could be made at all (mtools or dosfstools missing). True when every image is whole and sound.
bool BuildImages(const DiskSet& set, const std::string& installer, int kb, const std::string& labelPrefix,
                 const std::string& folder, std::vector<BuiltImage>& built, std::vector<Problem>& problems,
                 std::string& failure);
