// What the disk prover needs to install a set of images and judge the result, as JSON: the images,
// the keys of the dialogue, the disk changes in order, and the files the commands copy.
#pragma once
#include <string>
#include <vector>

#include "disk_walk.h"

struct ProofPlan {
    std::string config;                  // the ConfigurationFile's name, for the report
    std::vector<std::string> images;     // DISK1.IMG first, absolute paths
    std::vector<std::string> emulators;  // "dosbox", "freedos"
    bool bypass = false;                 // no notice to pass
    std::string lister;                  // README.SIF's lister on disk 1, when the notice runs one
    std::string directory;               // the offered destination directory from the root ("WIDGET")
    int kb = 1440;
};

// The walk for a fixed-disk destination (the prover installs onto drive C:) with the plan.
std::string ProofPlanJson(const ProofPlan& plan, const DiskWalk& walk);
