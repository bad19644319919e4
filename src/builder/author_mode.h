// The machine-facing steps of author mode: reading the ConfigurationFile and saving the package.
#pragma once
#include <stdint.h>

#include "core/command_block.h"
#include "core/config_lines.h"
#include "core/header_lines.h"
#include "core/package_layout.h"
#include "core/text.h"
#include "run/steps.h"

// Reads run.configFileName into the arena as ReadConfigLines does (lines 1 to `count`).
ConfigRead ReadConfiguration(View (&lines)[kMaxConfigLines + 1], uint16_t& count);

enum class SaveResult : uint8_t { Saved, TooLarge, OpenFailed, ReadFailed, WriteFailed, Damaged };

// Puts `ending` (the CommandBlock and the TailByte) over the last byte of the installer's own
// file and the saved fields into its record. On any failure the file is put back as it was.
SaveResult SavePackage(View ending, const char (&fields)[kSavedFieldsSize]);

// The author-mode stage: reads, checks and saves the package, then ends the run.
Step BuildPackage();
