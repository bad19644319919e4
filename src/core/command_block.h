// The CommandBlock a save appends, whether it fits, and the record fields that point at it.
#pragma once
#include <stdint.h>

#include "core/header_directives.h"
#include "core/package_layout.h"
#include "core/text.h"

// The CommandBlock: each line + CR, in order (author text, title text, destination line,
// then every command line). The block may be built over the lines it reads, as long as
// they lie in order, none before `block` starts, with at least one spare byte behind each:
// each line is moved down, never past one still to be read.
// False when it does not fit `block`.
bool BuildCommandBlock(const View* lines, uint16_t count, Edit block);

// A save puts the block and the TailByte (`endingLength` bytes) over the installer's last
// byte; false when the file would then pass kMaxInstallerLength.
bool PackageFits(uint32_t installerLength, uint16_t endingLength);

// The seven record bytes a save writes, from record offset kBlockLengthAt on.
void EncodeSavedFields(uint16_t blockLength, const PackageSettings& settings,
                       char (&fields)[kSavedFieldsSize]);
