// A ZIP archive made from a list of files and folders, each stored or deflated, as DOS unzippers read it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/archive_reader.h"

struct ZipMember {
    std::string name;   // inside the archive, with forward slashes: "DATA/PARTS.DAT"; a folder ends in "/"
    std::string bytes;  // a file's contents; empty for a folder
    uint16_t time = 0;  // DOS time and date of the last change (as a directory entry holds them)
    uint16_t date = (1 << 5) | 1;  // 1980-01-01
};

// DOS's time and date for a host file time (seconds since 1970, local time); before 1980 is 1980-01-01.
void DosTimeOf(int64_t seconds, uint16_t& time, uint16_t& date);

// A member as the archive holds it: its fields, and its data deflated or stored.
struct PackedMember {
    std::string name;
    uint16_t time = 0, date = 0, method = 0, flags = 0;
    uint32_t crc = 0, size = 0;
    std::string data;
};

// Each file deflated (raw deflate, window of 32 KB, libdeflate's best level) and stored instead
// when that is not smaller. False with the reason when the archive's fields cannot hold them
// (more than 65,535 members, a file of 4 GB, a name of 64 KB).
bool PackZipMembers(const std::vector<ZipMember>& members, std::vector<PackedMember>& packed, std::string& why);

// The archive: a local header and the data of each member in order, then the central directory
// and its end record. False with the reason when it passes the 4 GB its fields hold.
bool MakeZipArchive(const std::vector<ZipMember>& members, std::string& archive, std::string& why);
bool LayOutZip(const std::vector<PackedMember>& packed, std::string& archive, std::string& why);

// The archive split into parts (NAME.Z01, NAME.Z02, ..., NAME.ZIP last), the first of at most
// `firstRoom` bytes, every later one of at most `room`: the split signature in front of the first
// member, a member's data running on from one part into the next, but no header, central
// directory entry or end record across a part's end; the central directory's disks and offsets
// the parts' own. False with the reason when the first part cannot hold the signature and the
// first local header, or it takes more than kMaxSplitParts parts.
bool LayOutSplitZip(const std::vector<PackedMember>& packed, uint64_t firstRoom, uint64_t room,
                    std::vector<std::string>& parts, std::string& why);

// Bytes beyond ASCII in `name`, and UTF-8 throughout: a name written in UTF-8, not in code page 437.
bool Utf8BeyondAscii(const std::string& name);
