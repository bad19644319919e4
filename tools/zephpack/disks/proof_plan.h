// What the disk prover needs to install a set of images, as JSON: the images, the keys of the
// dialogue and the disk changes in order. zephpack judges what the installation leaves itself.
#pragma once
#include <string>
#include <vector>

#include "disk_walk.h"

struct ProofPlan {
    std::string config;                  // the ConfigurationFile's name, for the report
    std::vector<std::string> images;     // DISK1.IMG first, absolute paths
    bool bypass = false;                 // no notice to pass
    std::string directory;               // the offered destination directory from the root ("WIDGET")
    int kb = 1440;
};

// The plan with the steps of the walk for a fixed-disk destination (the prover installs onto C:),
// up to where the installation stops for good, if it does: that step has "stop", the member at fault.
std::string ProofPlanJson(const ProofPlan& plan, const DiskWalk& walk);
