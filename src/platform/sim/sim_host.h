// The host files and folders behind the simulated drives: every access the simulated PC makes
// to them goes through these few operations. sim_host.cpp does them on the real file system;
// the fuzzers link a copy kept in memory in its place, as a host file operation costs more
// than a whole run of the installer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

enum class SimHostKind { None, File, Directory };  // what a host path names, links followed

// One entry of a host folder: its name and what it is.
struct SimEntry {
    std::string name;
    SimHostKind kind = SimHostKind::None;
};

SimHostKind SimHostKindOf(const std::filesystem::path& path);
// Entries of a host folder in name order (none when it is no folder), for repeatable searches.
std::vector<SimEntry> SimSortedEntries(const std::filesystem::path& folder);
// One folder, in a folder that exists; nothing when the name is taken.
void SimHostMakeDirectory(const std::filesystem::path& path);
// A folder and the folders above it, as far as they are missing.
void SimHostMakeDirectories(const std::filesystem::path& path);
// An empty file in place of a missing one; false when it cannot be made.
bool SimHostCreateFile(const std::filesystem::path& path);

// Removes a file; false when there is none.
bool SimHostRemove(const std::filesystem::path& path);

// A handle that reads the file as it is at each read, written through any path or handle,
// until it is closed: -1 when the file cannot be opened.
int SimHostOpen(const std::filesystem::path& path);
void SimHostClose(int handle);
// Up to `count` bytes from `offset`; fewer at the end of the file.
size_t SimHostRead(int handle, uint64_t offset, char* buffer, size_t count);

uint32_t SimHostSize(const std::filesystem::path& path);  // 0 when it is no file
// Sets a file's length, cutting it or filling with zeros; false when that fails.
bool SimHostResize(const std::filesystem::path& path, uint32_t size);
// Writes over a file that exists, from `offset`; false when that fails.
bool SimHostWrite(const std::filesystem::path& path, uint32_t offset, const char* bytes, size_t count);
// The whole file; `found` false when it cannot be opened.
std::string SimHostContents(const std::filesystem::path& path, bool& found);
