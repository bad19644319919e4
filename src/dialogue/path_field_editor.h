// The path field editor: one 65-character line, overwrite only, the drive colon out of reach.
#pragma once
#include <stdint.h>

// The key that ended the editing of a field.
enum class ExitKey : uint8_t { Enter, Up, Down };

// Shown in the place of blanks while the field is being edited.
constexpr uint8_t kBlankMarker = 177;

// Edits run.pathField drawn at (row, column), starting at run.editPosition, and
// returns the key that ended it. Escape and Ctrl-C end the run ("Installation Aborted").
// The caller shows the cursor before; a return leaves it hidden.
ExitKey EditPathField(uint16_t row, uint16_t column);
