// Reading the ConfigurationFile named on the command line into the arena.
#pragma once
#include <stdint.h>

#include "core/config_lines.h"
#include "core/header_lines.h"
#include "core/text.h"

// Reads run.configFileName into the arena as SplitConfigLines splits it (lines 1 to `count`).
ConfigRead ReadConfiguration(View (&lines)[kMaxConfigLines + 1], uint16_t& count);
