// The fuzzers' host file system, kept in memory in place of sim_host.cpp's real one.
#pragma once
#include <filesystem>
#include <string>

// Removes every host file and folder and every handle: a host with nothing on it.
void MemoryHostClear();
// The bytes of a host file, read in place; null when there is no such file.
const std::string* MemoryHostFile(const std::filesystem::path& path);
