// zephpack disks --prove: the images installed by the disk prover on each emulator asked for,
// and each installation judged against the walk.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "disk_walk.h"
#include "proof_plan.h"

// The emulators of --prove-on ("dosbox,freedos"); empty, with the problem, for one the prover has not.
std::vector<std::string> Emulators(const std::string& list, std::string& problem);
// A --changes PATH as a path from C:'s root, under the destination `directory` unless it
// begins with a backslash; false with the reason for a part DOS could not hold.
bool ChangedPath(const std::string& given, const std::string& directory, std::string& path, std::string& why);
// Why the set cannot be proved before an emulator runs (a lister's keys, a disk no PAUSE asks
// for), said on `out`; false when it can be.
bool CannotProve(const DiskWalk& walk, const std::string& lister, std::ostream& out);
// The prover run once per emulator of `emulators` with `plan`, each installation judged against
// the fixed-disk `walk` and the files declared `changed`: the exit code of zephpack disks.
int ProveImages(const ProofPlan& plan, const DiskWalk& walk, const std::vector<std::string>& emulators,
                const std::vector<std::string>& changed, std::ostream& out, std::ostream& err);
