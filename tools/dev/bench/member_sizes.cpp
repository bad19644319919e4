// For the disks benchmark: each file's bytes as a member of the ZIP archives zephpack makes (its own
// writer, MakeZipArchive: deflated at libdeflate's highest level, or stored when that is not
// smaller), one line per file, then the seconds the deflating took in all.
//
// Usage: member_sizes FILE...    prints "SIZE NAME" per file, then "seconds S"
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zip_archive.h"

int main(int argc, char** argv) {
    double seconds = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        if (!file) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 1;
        }
        // A one-member archive less its records: a local header, a directory entry (each with
        // the name) and the end record.
        std::vector<ZipMember> members{ZipMember{"M", bytes.str()}};
        std::string archive, why;
        auto start = std::chrono::steady_clock::now();
        if (!MakeZipArchive(members, archive, why)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], why.c_str());
            return 1;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%zu %s\n", archive.size() - (30 + 46 + 2 + 22), argv[i]);
    }
    std::printf("seconds %.3f\n", seconds);
    return 0;
}
