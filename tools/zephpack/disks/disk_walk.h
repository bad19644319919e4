// The install commands walked against a package's disks: which disk is in the source drive at each
// line, whether every @SRC@ path is on it, and which files the commands copy to the destination.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "problem.h"
#include "copy_tally.h"
#include "disk_set.h"

// A point where the installation waits for the user: the package's prompt for the next source
// disk (a PAUSE after an ECHO that names it, or a REM DISK n after such a PAUSE), or CHGDRV.
struct DiskStep {
    size_t line;           // of the PAUSE, or of the CHGDRV
    int disk;              // the source disk that goes in; 0 for a CHGDRV
    std::string wait;      // text on the screen by then: the prompt's own words (empty: none known)
    bool prompted = true;  // false: a REM DISK n with no PAUSE before it, where nobody is asked
};

// One disk of the destination: a fixed disk is one; CHGDRV puts in the next floppy.
struct DestinationDisk {
    size_t from = 0;     // the CHGDRV it goes in at; 0 for the first
    uint64_t bytes = 0;  // what the commands copy onto it
    size_t full = 0;     // the line whose copy makes it pass what an empty floppy holds; 0: none
};

// Where an installation stops for good: an UNPACK that comes to a damaged member, which no Enter
// gets past (the installer asks again each time, until Escape).
struct WalkStop {
    size_t line = 0;     // 0: the installation goes on to its end
    std::string wait;    // what the screen shows by then: the installer's reason, "is damaged"
    std::string member;  // "DATA/LEVEL.DAT of GAME.ZIP on DISK1"
};

struct DiskWalk {
    std::vector<DiskStep> steps;
    WalkStop stop;  // the first; the walk goes on after it, as if it were mended
    std::vector<DestinationDisk> destinationDisks;  // in order; one at least
    std::map<std::string, Arrival> arrivals;  // by path, as the last copy there leaves it
    std::vector<Lost> lost;                   // sources the disk in the drive does not hold
    uint64_t bytes = 0;                       // every arrival
    uint64_t firstDiskBytes = 0;              // before the first CHGDRV (the disk the free space is checked on)
};

struct DiskAnalysis {
    std::vector<Problem> problems;
    DiskWalk fixed, removable;  // the walks for a destination on a fixed and on a removable disk
};

// `trimmed` and `leads` are the ConfigurationFile's lines (1 to `last` are read); `directory` the
// @DEST@ directory from the root ("WIDGET"); `requiredSize` @SIZE@ as stored, or -1; `floppyKb`
// the floppies the set is made for, which a removable destination is taken to be.
// @SIZE@ is weighed per branch: the fixed-disk walk, and the removable one up to its first
// CHGDRV; a package that has a removable branch (IF HD, IF FLP or CHGDRV among its lines) is
// also weighed against the room of such a floppy, every destination floppy on its own.
DiskAnalysis AnalyseDisks(const std::vector<std::string>& trimmed, const std::vector<size_t>& leads, size_t last,
                          const std::string& directory, int64_t requiredSize, const DiskSet& set, int floppyKb);

// The disk number a prompt text names: "disk 2", "Disk #2", "DISK2", "diskette 2"; 0 for none,
// -1 when it says "disk" without a number.
int DiskNamed(const std::string& text, size_t* at = nullptr);
