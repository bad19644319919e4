// A ZIP archive's members read from its bytes by the installer's own archive reader, as UNPACK
// would take them: every name and every CRC-32 judged by the same code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct UnpackedMember {
    std::string name;  // as stored: "DATA/MUSIC.DAT"; a folder's ends in "/"
    bool folder = false;
    uint64_t size = 0;  // as the central directory gives it
    std::string bytes;  // the member unpacked (when asked for)
};

// A member the installer refuses by itself, and why in the installer's words.
struct RefusedMember {
    std::string name;  // as the installer shows it (code page 437, "./" dropped)
    std::string why;   // " is there twice", ...
};

struct ArchiveRead {
    bool sound = false;               // UNPACK takes the whole archive
    std::string why;                  // otherwise, in words
    std::vector<RefusedMember> refused;  // every member refused by itself, if that was the reason
    std::vector<UnpackedMember> members;
};

// `maxName`: the longest member path the folder it goes into leaves room for (UNPACK's room:
// DOS's name length less the folder and its backslash). With `unpack` every file is inflated too.
ArchiveRead ReadArchive(const std::string& archive, uint16_t maxName, bool unpack);
