// The files the installer's notice looks for beside it on disk 1: README.SIF and its lister.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "problem.h"
#include "disk_set.h"

// The lister the notice starts for README.SIF on disk 1 (COMMAND.COM takes L.COM before L.EXE),
// or "" when the notice would not start one: no README.SIF, or neither lister beside it.
std::string NoticeLister(const DiskSet& set);

// A warning on the @BYPASS@ line (line 6, `lead` blanks before it) when README.SIF is on disk 1
// and the notice never shows it: the notice is bypassed, or no lister is beside it.
void CheckNoticeFiles(const DiskSet& set, bool bypass, size_t lead, std::vector<Problem>& problems);
