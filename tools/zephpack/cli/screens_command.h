// zephpack screens: the package's own screens, drawn by zephscreens (the installer itself on the
// simulated PC, built beside zephpack) and passed through.
#pragma once
#include <iosfwd>
#include <string>

#include "cli_options.h"

// The renderer's path: $ZEPHSCREENS, else zephscreens in the folder of the running program.
std::string ScreenRenderer();
// INSTALLER (operand 0), checked as install mode reads it, then its screens from the renderer.
int RunScreens(const Options& options, std::ostream& out, std::ostream& err);
