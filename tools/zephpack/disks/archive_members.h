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
    // A split archive's: the parts (from 1) its local header and the end of its data lie in.
    size_t firstPart = 0, lastPart = 0;
    // Stored in UTF-8 beyond ASCII without the flag that marks it (Info-ZIP's zip on a UTF-8
    // system): the installer takes its bytes for characters of code page 437 and writes them so.
    bool unmarkedUtf8 = false;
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
    // A split archive's fault after its last member (its central directory, or a local header
    // that cannot be read), which no Enter gets past; the members before it are unpacked.
    std::string split;
    bool Sound() const;  // not refused, no member damaged, no split archive's fault
};

// `maxName`: the longest member path the folder it goes into leaves room for (core's MemberRoom).
// With `keepBytes` each file's unpacked bytes are kept in its member.
ArchiveRead ReadZipMembers(const std::string& archive, uint16_t maxName, bool keepBytes);

// A split archive's parts (NAME.Z01 ... NAME.ZIP) in disk order, read as the installer reads them:
// from the split signature member after member, each name checked as it comes (a refusal ends
// the walk there, the members before it unpacked: `refused` with the member), each member
// unpacked, and the central directory at the end held against them all.
ArchiveRead ReadSplitMembers(const std::vector<std::string>& parts, uint16_t maxName, bool keepBytes);
