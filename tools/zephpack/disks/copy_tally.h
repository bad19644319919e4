// The files that COPY and XCOPY of @SRC@ files leave on the destination drive, command by command.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "disk_set.h"

// A file the commands leave on the destination drive.
struct Arrival {
    std::string path;  // from the drive's root: "WIDGET\DATA\WIDGET.DAT"
    uint64_t size;     // the source's size; for several files joined by COPY, their sum
    int disk;          // where it comes from (for one source file)
    std::string from;  // its path on that disk; empty when several files were joined
    size_t line;       // the command that copies it
    bool xcopy;        // copied by XCOPY, a program some DOS lack (DOSBox has none)
    std::vector<std::string> parts = {};  // joined: the paths on `disk` of the files, in order
    std::string member = "";  // unpacked: its name in the archive `from` ("DATA/MUSIC.DAT")
    std::vector<int> partDisks = {};  // unpacked from a split archive: the disk of each part, in order
};

// A source a COPY or XCOPY names that the disk in the drive does not hold: nothing arrives from it.
struct Lost {
    std::string source;  // as DOS reads it, from the disk's root: "HELP.TXT", "DATA\*.*"
    int disk;            // the disk in the source drive; 0 when it is none of the set
    std::string path;    // where it was to arrive, from the drive's root; empty when a pattern
    size_t line;
    bool xcopy;
};

class CopyTally {
public:
    // `directory`: the destination directory from the drive's root, which the installer makes and
    // enters before the first command (so relative targets are taken from it).
    explicit CopyTally(const std::string& directory);

    // One expanded command (macros with the marker drives of file_commands.h), with `disk` in the
    // source drive (null: not known). MD makes folders known; COPY and XCOPY add arrivals, and a
    // source to the destination that nothing on the disk matches is lost. Returns
    // a warning when COPY joins several files into one that was meant for a folder, else "".
    std::string Take(const std::string& expanded, const Disk* disk, size_t line);
    // An UNPACK of the archive `from` on `disk` into `folder` (from the destination drive's root):
    // the folders it makes, and each of `members` (name as stored, size) arrives.
    // A split archive's `partDisks` give the disk of each of its parts, the first `disk`.
    void Unpacked(const std::string& folder, const std::vector<std::pair<std::string, uint64_t>>& members,
                  int disk, const std::string& from, size_t line, const std::vector<int>& partDisks = {});
    // A CHGDRV on a removable destination: the next disk holds no folder until MD makes it, and
    // no file of the disks before.
    void NextDestinationDisk() { folders_.clear(), onDisk_.clear(); }

    std::map<std::string, Arrival> arrivals;  // by path, as the last copy there leaves it
    std::vector<Lost> lost;                   // in line order
    uint64_t Bytes() const;
    // What the copies since the last NextDestinationDisk leave on the disk now in the drive.
    uint64_t DiskBytes() const;

private:
    std::string directory_;
    std::set<std::string> folders_;  // on the destination drive, known to exist
    std::map<std::string, uint64_t> onDisk_;  // the sizes of the arrivals on the disk in the drive
};
