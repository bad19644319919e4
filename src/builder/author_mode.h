// The machine-facing steps of author mode: reading the ConfigurationFile and saving the package.
#pragma once
#include <stdint.h>

#include "builder/package_builder.h"
#include "core/text.h"
#include "run/steps.h"

// Reads run.configFileName into the arena: lines[i] views line i, trimmed, for i from 1 to
// the result; every line is followed by one spare byte, so the block can be built over them.
// Ends the run when the file has more than kMaxConfigLines lines or does not fit the arena.
uint16_t ReadConfiguration(View (&lines)[kMaxConfigLines + 1]);

enum class SaveResult : uint8_t { Saved, TooLarge, OpenFailed, ReadFailed, WriteFailed, Damaged };

// Puts `ending` (the CommandBlock and the TailByte) over the last byte of the installer's own
// file and the saved fields into its record. On any failure the file is put back as it was.
SaveResult SavePackage(View ending, const char (&fields)[kSavedFieldsSize]);

// The author-mode stage: reads, checks and saves the package, then ends the run.
Step BuildPackage();
