// Whole files in and out on the host.
#pragma once
#include <string>

// The whole file, or standard input for "-". False with a reason in `error`.
bool ReadHostFile(const std::string& name, std::string& bytes, std::string& error);
// Writes or replaces the file through a temporary in the same folder, renamed over it once
// complete: a failed write leaves no half-written file and the old one as it was.
bool WriteHostFile(const std::string& name, const std::string& bytes, std::string& error);
