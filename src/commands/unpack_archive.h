// UNPACK, the line the installer runs itself: a ZIP archive unpacked into a folder.
#pragma once
#include "core/text.h"

// UNPACK archive [folder] (the expanded line): every member into the folder, the destination when
// none is named. A file that fails is removed and the user sees why: Enter tries the archive again,
// Escape ends the run with "Installation Aborted".
void RunUnpack(View line);
