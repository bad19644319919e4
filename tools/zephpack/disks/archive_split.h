// A split archive on a set's disks: an archive folder larger than the room its disk has left becomes
// parts NAME.Z01, NAME.Z02, ..., NAME.ZIP, the first on its disk and the others on disks of their own.
#pragma once
#include <string>
#include <vector>

#include "disk_set.h"
#include "problem.h"

// The name of part `number` (from 1) of the archive at `path`, as the installer looks for it: the
// extension's last two letters the number (GAME.Z01, DATA\GAME.Z02); `last`: the archive's own name.
std::string PartPath(const std::string& path, size_t number, bool last = false);

// Whether `bytes` (a file NAME.ZIP) is taken for part `parts` of a split archive, the last, as
// the installer takes it (core's TakenForPart): no end record of another part where the file ends.
bool EndsSplitArchive(const std::string& bytes, size_t parts);

// Every archive of a folder NAME.ZIP (disk by disk, in order) that the room its disk has left on
// floppies of `kb` cannot hold: NAME.Z01 fills that room, and NAME.Z02 ... NAME.ZIP each a new disk
// at the set's end (with the archive's folders), labelled as the set's next. An archive that cannot
// be split (no room on its disk for the first part, more parts than a split archive has, a label
// DOS would not take) is left whole, a problem of its folder.
void SplitLargeArchives(DiskSet& set, int kb, std::vector<Problem>& problems);
