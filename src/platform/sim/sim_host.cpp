// The host side of the simulated drives on the real file system: the folders tests set up.
#include "platform/sim/sim_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

// Carries out the simulated drives' file operations with POSIX calls and the standard file
// library. Most failures come back as a plain value (None, an empty list, 0, -1 or false), which
// the drive and file code turns into DOS results; SimHostMakeDirectories throws instead. Reads use
// a handle kept open between calls, while sizes, resizes and writes open or look up the path
// afresh.
static SimHostKind KindOf(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) return SimHostKind::Directory;
    if (S_ISREG(status.st_mode)) return SimHostKind::File;
    return SimHostKind::None;
}

// stat follows links, so a link to a folder is a Directory; a dangling link is None, like a
// missing name.
SimHostKind SimHostKindOf(const fs::path& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? KindOf(status) : SimHostKind::None;
}

// The folder is read with getdents64 into a buffer on the stack: every find-first lists a
// folder, and a directory stream or iterator allocates (32 KB for glibc's stream) each time.
std::vector<SimEntry> SimSortedEntries(const fs::path& folder) {
    std::vector<SimEntry> entries;
    // O_DIRECTORY makes the open fail on a plain file, so that, a missing folder or an empty path
    // lists nothing.
    int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return entries;
    // Aligned because the records are read in place through dirent64 pointers.
    alignas(dirent64) char buffer[4096];
    for (ssize_t got; (got = getdents64(handle, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            // Records vary in length, so d_reclen leads to the next. Stepping before the
            // `continue` below keeps "." and ".." from looping forever.
            at += entry->d_reclen;
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            SimHostKind kind = entry->d_type == DT_DIR ? SimHostKind::Directory
                               : entry->d_type == DT_REG ? SimHostKind::File
                                                         : SimHostKind::None;
            struct stat status;
            // Links and file systems that give no type need a stat; flags of 0 follow the link.
            // One that leads nowhere stays None, which FindFirst passes over.
            if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) && fstatat(handle, entry->d_name, &status, 0) == 0)
                kind = KindOf(status);
            entries.push_back(SimEntry{std::move(name), kind});
        }
    }
    close(handle);
    // The kernel's order is arbitrary; sorting makes the first match the same on each run.
    std::sort(entries.begin(), entries.end(), [](const SimEntry& a, const SimEntry& b) { return a.name < b.name; });
    return entries;
}

void SimHostMakeDirectory(const fs::path& path) {
    std::error_code error;
    fs::create_directory(path, error);
}

void SimHostMakeDirectories(const fs::path& path) { fs::create_directories(path); }

// An ofstream cuts an existing file to nothing, which CreateFile relies on.
bool SimHostCreateFile(const fs::path& path) { return static_cast<bool>(std::ofstream(path, std::ios::binary)); }

bool SimHostRemove(const fs::path& path) {
    return SimHostKindOf(path) == SimHostKind::File && unlink(path.c_str()) == 0;
}

int SimHostOpen(const fs::path& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

void SimHostClose(int handle) { close(handle); }

size_t SimHostRead(int handle, uint64_t offset, char* buffer, size_t count) {
    size_t got = 0;
    while (got < count) {
        // pread takes its own offset and may return fewer bytes than asked, hence the loop. End of
        // file and an error both end it, so the caller sees only a short count.
        ssize_t n = pread(handle, buffer + got, count - got, static_cast<off_t>(offset + got));
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

uint32_t SimHostSize(const fs::path& path) {
    std::error_code error;
    uintmax_t size = fs::file_size(path, error);
    return error ? 0 : static_cast<uint32_t>(size);
}

bool SimHostResize(const fs::path& path, uint32_t size) {
    std::error_code error;
    fs::resize_file(path, size, error);
    return !error;
}

bool SimHostWrite(const fs::path& path, uint32_t offset, const char* bytes, size_t count) {
    // Opening for both in and out keeps the existing contents and fails on a missing file; out
    // alone would empty it.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(offset);
    out.write(bytes, static_cast<std::streamsize>(count));
    return static_cast<bool>(out);
}

std::string SimHostContents(const fs::path& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    // Set from the open alone, so an empty file gives an empty string with `found` true.
    found = static_cast<bool>(in);
    return found ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
}
