// The install commands walked against a package's disks: which disk is in the source drive at each
// line, whether every @SRC@ path is on it, and which files the commands copy to the destination.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "check.h"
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

struct DiskWalk {
    std::vector<DiskStep> steps;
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
// @DEST@ directory from the root ("WIDGET"); `requiredSize` @SIZE@ as stored, or -1.
DiskAnalysis AnalyseDisks(const std::vector<std::string>& trimmed, const std::vector<size_t>& leads, size_t last,
                          const std::string& directory, int64_t requiredSize, const DiskSet& set);

// The disk number a prompt text names: "disk 2", "Disk #2", "DISK2", "diskette 2"; 0 for none,
// -1 when it says "disk" without a number.
int DiskNamed(const std::string& text, size_t* at = nullptr);
