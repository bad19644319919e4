// Saving the package into the installer's own file, undone whole on any failure.
#pragma once
#include <stdint.h>

#include "core/package_layout.h"
#include "core/text.h"

enum class SaveResult : uint8_t { Saved, TooLarge, OpenFailed, ReadFailed, WriteFailed, Damaged };

// Puts `ending` (the CommandBlock and the TailByte) over the last byte of the installer's own
// file and the saved fields into its record. On any failure the file is put back as it was.
SaveResult SavePackage(View ending, const char (&fields)[kSavedFieldsSize]);
