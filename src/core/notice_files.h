// The files beside the installer that the pre-installation notice looks for: the readme, shown
// only through a lister of the author's beside it, and the author's own notice text.
#pragma once
#include "core/text.h"

constexpr View kReadmeFile = Lit("README.SIF");
// Either lister shows the readme; without one it is never shown.
constexpr View kListerCom = Lit("L.COM");
constexpr View kListerExe = Lit("L.EXE");
// Copied to the console in place of the built-in warning.
constexpr View kNoticeFile = Lit("ZEPHREAD");
