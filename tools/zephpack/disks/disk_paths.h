// DOS paths on one of a package's disks: what a path (its last name perhaps a pattern) reaches.
#pragma once
#include <string>
#include <vector>

#include "disk_set.h"

// "HARD\DATA\X.DAT": "HARD\DATA", "X.DAT"; a path without a backslash has the root ("") as parent.
std::string Parent(const std::string& path);
std::string LastPart(const std::string& path);
std::string Joined(const std::string& folder, const std::string& name);

// What a DOS path on a disk reaches: its folders are named exactly, its last name may hold
// wildcards; a path that names a folder reaches all that folder holds (as COPY takes it).
struct DiskMatch {
    std::vector<const DiskEntry*> files;  // the files COPY takes (with subfolders, those below too)
    std::string folder;                   // the folder the names are taken from
    bool any = false;                     // something there matches: a file or a folder
};
DiskMatch Resolve(const Disk& disk, const std::string& path, bool subfolders);
