// zephpack disks: a package folder made into floppy images, checked against its disks, and proved.
#pragma once
#include <iosfwd>

#include "cli_options.h"

// FOLDER (operand 0) into -o OUTDIR's DISK1.IMG, DISK2.IMG, ...; with --prove, then the prover.
int RunDisks(const Options& options, std::ostream& out, std::ostream& err);
