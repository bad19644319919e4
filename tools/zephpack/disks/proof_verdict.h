// The proof's verdict on one installation: every file the commands copy held byte for byte
// against its source on the disk images, every file UNPACK unpacks against its member, the files
// declared as changed shown as diffs.
#pragma once
#include <string>
#include <vector>

#include "disk_walk.h"
#include "proof_outcome.h"

struct ProofVerdict {
    bool proved = false;
    std::string report;  // the lines printed under the emulator's name, its verdict last
};

// `walk`: the fixed-disk walk (the proof installs onto C:); `changed`: the files the commands are
// meant to change, by path from C:'s root. Proved when the
// installation ended with exit code 0, the disks are sound, and every file the commands copy
// arrived as its source is on its image: not missing, not joined from several, not different,
// unless declared as changed (then it must differ, and the diff is shown). A source the disk in
// the drive lacks fails the proof too, so does a declared file that is not on C:.
ProofVerdict JudgeProof(const DiskWalk& walk, const std::vector<std::string>& changed, const ProofOutcome& outcome);
