// zephpack check: every problem of a ConfigurationFile at once, as author mode and install mode
// meet them, and with the package's disks, the problems of the disk walks.
#pragma once
#include <string>
#include <vector>

#include "config_checks.h"
#include "problem.h"

struct DiskSet;
struct DiskAnalysis;

struct CheckOptions : ConfigCheckOptions {
    // The package's disks: the @SRC@ paths are looked for on the disk in the drive at each line,
    // @SIZE@ is weighed against what the commands copy, and `analysis` (when given) gets the walks.
    const DiskSet* disks = nullptr;
    DiskAnalysis* analysis = nullptr;
    int floppyKb = 1440;  // the floppies the set is made for: what a removable destination holds
};

// The problems of CheckConfigurationLines, in file order; with disks, those of the disk walks
// (disk_walk.h) and of the notice's files too, those of a disk folder last.
std::vector<Problem> CheckConfiguration(const std::string& config, const CheckOptions& options);
