// A ZIP archive made from a list of files and folders, each stored or deflated, as DOS unzippers read it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ZipMember {
    std::string name;   // inside the archive, with forward slashes: "DATA/PARTS.DAT"; a folder ends in "/"
    std::string bytes;  // a file's contents; empty for a folder
    uint16_t time = 0;  // DOS time and date of the last change (as a directory entry holds them)
    uint16_t date = (1 << 5) | 1;  // 1980-01-01
};

// DOS's time and date for a host file time (seconds since 1970, local time); before 1980 is 1980-01-01.
void DosTimeOf(int64_t seconds, uint16_t& time, uint16_t& date);

// The archive: a local header and the data of each member in order, then the central directory
// and its end record. Each file is deflated (raw deflate, window of 32 KB, libdeflate's best
// level) and stored instead when that is not smaller. False with the reason when the archive's fields
// cannot hold it (more than 65,535 members, a size or offset of 4 GB, a name of 64 KB).
bool MakeZipArchive(const std::vector<ZipMember>& members, std::string& archive, std::string& why);
