// A ZIP archive's members read from its bytes by the installer's own archive reader, as UNPACK
// would take them: every name judged by the installer's rule, and every member unpacked through
// the same inflate and CRC-32 check.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct UnpackedMember {
    std::string name;  // as stored: "DATA/MUSIC.DAT"; a folder's ends in "/"
    bool folder = false;
    uint64_t size = 0;   // as the central directory gives it
    std::string bytes;   // the member unpacked (when asked for)
    std::string damage;  // why it does not unpack whole, in words ("its CRC-32 ..."); empty when it does
};

// A member the installer refuses by itself, and why in the installer's words.
struct RefusedMember {
    std::string name;  // as the installer shows it (code page 437, "./" dropped)
    std::string why;   // " is there twice", ...
};

struct ArchiveRead {
    // The installer refuses the archive before it writes a byte: `why` says why in words, and
    // `refusedMembers` names every member refused by itself, if that was the reason.
    bool refused = true;
    std::string why;
    std::vector<RefusedMember> refusedMembers;
    // Otherwise every member in the central directory's order, each unpacked; the installer
    // unpacks them in that order and stops at the first that is damaged.
    std::vector<UnpackedMember> members;
    bool Sound() const;  // not refused, and no member damaged
};

// `maxName`: the longest member path the folder it goes into leaves room for (core's MemberRoom).
// With `keepBytes` each file's unpacked bytes are kept in its member.
ArchiveRead ReadZipMembers(const std::string& archive, uint16_t maxName, bool keepBytes);
