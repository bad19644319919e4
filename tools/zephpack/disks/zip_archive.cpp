// ZIP's records written field by field, little-endian; deflate and CRC-32 from libdeflate.
#include "zip_archive.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include <libdeflate.h>

namespace {

constexpr uint64_t kEndRecordBytes = 22;  // with no comment
constexpr uint16_t kStored = 0, kDeflated = 8;
constexpr uint16_t kMadeByDos = 20;  // high byte 0: MS-DOS attributes; low byte: version 2.0
constexpr uint16_t kMaximumCompression = 1 << 1;  // general purpose bits 1-2: deflate at its best
// libdeflate's highest level: its optimal parsing, some 3 % smaller than zlib's level 9 (8 % on
// text), still plain deflate.
constexpr int kLevel = 12;
constexpr uint8_t kArchiveAttribute = 0x20, kFolderAttribute = 0x10;

// Low byte first: 0x1234 is written as 34 12. Higher bits are dropped silently, so callers check
// the range beforehand.
void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Raw deflate of `bytes`; false when libdeflate fails.
bool Deflated(const std::string& bytes, std::string& out) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(kLevel);
    if (!compressor) return false;
    out.resize(libdeflate_deflate_compress_bound(compressor, bytes.size()));
    size_t size = libdeflate_deflate_compress(compressor, bytes.data(), bytes.size(), out.data(), out.size());
    libdeflate_free_compressor(compressor);
    out.resize(size);
    return size != 0;
}

// The fields a local header and its central directory entry share, from the version needed to
// extract to the extra field's length (none).
void PutSharedFields(std::string& archive, const PackedMember& m) {
    Put16(archive, m.method == kDeflated ? 20 : 10);  // the version needed to extract
    Put16(archive, m.flags);
    Put16(archive, m.method);
    Put16(archive, m.time);
    Put16(archive, m.date);
    Put32(archive, m.crc);
    Put32(archive, static_cast<uint32_t>(m.data.size()));
    Put32(archive, m.size);
    Put16(archive, static_cast<uint32_t>(m.name.size()));
    Put16(archive, 0);  // no extra field
}

}  // namespace

// Time packs hours, minutes and half seconds into 5, 6 and 5 bits; date packs years since 1980,
// month and day into 7, 4 and 5. 13:45:30 becomes 0x6DAF, and 1995-06-15 becomes 0x1ECF. An odd
// second is rounded down.
void DosTimeOf(int64_t seconds, uint16_t& time, uint16_t& date) {
    std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    // tm_year counts from 1900, so 80 is 1980. A time the host cannot convert gets the same
    // fallback, at midnight.
    if (!localtime_r(&when, &local) || local.tm_year < 80) {
        time = 0, date = (1 << 5) | 1;
        return;
    }
    // A later year would run over the seven bits of the field; it becomes 2107 and keeps its month
    // and day.
    int year = std::min(local.tm_year - 80, 127);  // the date field holds 1980 to 2107
    time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    date = static_cast<uint16_t>((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

namespace {

constexpr uint64_t kMost32 = std::numeric_limits<uint32_t>::max();
const char* const kPast4Gb = "the archive passes the 4 GB that a ZIP archive without its 64-bit records holds";

// A member's fields and data, deflated or stored where deflate is not smaller; false with the
// reason when it cannot be.
bool PackData(const ZipMember& member, PackedMember& m, std::string& why) {
    if (member.name.size() > 0xFFFF || member.bytes.size() >= kMost32) {
        why = member.name + ": too large for the fields of a ZIP archive without its 64-bit records";
        return false;
    }
    m = PackedMember{member.name, member.time, member.date, kStored, 0, 0, static_cast<uint32_t>(member.bytes.size()),
                     ""};
    m.crc = libdeflate_crc32(0, member.bytes.data(), member.bytes.size());
    if (!member.bytes.empty()) {
        if (!Deflated(member.bytes, m.data)) {
            why = member.name + ": libdeflate could not deflate it";
            return false;
        }
        if (m.data.size() < member.bytes.size()) {
            m.method = kDeflated, m.flags = kMaximumCompression;
            return true;
        }
    }
    m.data = member.bytes;
    return true;
}

// PackData, and a name beyond ASCII marked as UTF-8 where it is (as a Linux host keeps its names),
// not left to be taken for code page 437.
bool Pack(const ZipMember& member, PackedMember& m, std::string& why) {
    if (!PackData(member, m, why)) return false;
    if (Utf8BeyondAscii(member.name)) m.flags |= kUtf8Name;
    return true;
}

std::string LocalHeader(const PackedMember& m) {
    std::string header;
    Put32(header, kLocalSignature);
    PutSharedFields(header, m);
    return header + m.name;
}

// A member's entry in the central directory: its local header on disk `disk` (from 0), at `offset` in it.
std::string CentralEntry(const PackedMember& m, uint16_t disk, uint32_t offset) {
    bool folder = !m.name.empty() && m.name.back() == '/';
    std::string entry;
    Put32(entry, kEntrySignature);
    Put16(entry, kMadeByDos);
    PutSharedFields(entry, m);
    Put16(entry, 0);  // comment
    Put16(entry, disk);
    Put16(entry, 0);  // internal attributes
    Put32(entry, folder ? kFolderAttribute : kArchiveAttribute);
    Put32(entry, offset);
    return entry + m.name;
}

// Where the records and data go: one part without end (`room` 0), or parts of at most `firstRoom`
// and then `room` bytes each, a record never across a part's end.
class Parts {
public:
    Parts(uint64_t firstRoom, uint64_t room) : parts(1), firstRoom_(firstRoom), room_(room) {}

    std::vector<std::string> parts;
    std::string why;

    uint16_t Disk() const { return static_cast<uint16_t>(parts.size() - 1); }
    uint32_t Offset() const { return static_cast<uint32_t>(parts.back().size()); }

    // Room for a record of `size` bytes in the part being filled, a new part begun if need be;
    // false (with `why`) when no part holds it.
    bool Place(uint64_t size) {
        if (!room_ || parts.back().size() + size <= Room()) return Within();
        if (parts.size() == 1) {
            why = "the first part's " + std::to_string(firstRoom_) +
                  " bytes do not hold the split signature and the first member's local header";
            return false;
        }
        if (size > room_) {
            why = "a record of " + std::to_string(size) + " bytes is larger than a part";
            return false;
        }
        return Next();
    }
    // Bytes that may run on from one part into the next.
    bool Data(const std::string& bytes) {
        for (size_t at = 0; at < bytes.size();) {
            if (room_ && parts.back().size() == Room() && !Next()) return false;
            size_t piece = room_ ? std::min<uint64_t>(bytes.size() - at, Room() - parts.back().size()) : bytes.size();
            parts.back().append(bytes, at, piece);
            at += piece;
        }
        return Within();
    }

private:
    uint64_t Room() const { return parts.size() == 1 ? firstRoom_ : room_; }
    bool Next() {
        if (parts.size() == kMaxSplitParts) {
            why = "it takes more than " + std::to_string(kMaxSplitParts) + " parts (NAME.Z01 to NAME.Z98, then NAME.ZIP)";
            return false;
        }
        parts.emplace_back();
        return true;
    }
    bool Within() {
        if (parts.back().size() < kMost32) return true;
        why = kPast4Gb;
        return false;
    }

    const uint64_t firstRoom_, room_;
};

// Every member's local header and data, the central directory, the end record; false with
// `out.why`.
bool LayOut(const std::vector<PackedMember>& packed, Parts& out) {
    std::vector<std::pair<uint16_t, uint32_t>> at;  // each local header's disk and offset
    for (const PackedMember& m : packed) {
        std::string header = LocalHeader(m);
        if (!out.Place(header.size())) return false;
        at.push_back({out.Disk(), out.Offset()});
        if (!out.Data(header) || !out.Data(m.data)) return false;
    }
    std::vector<uint16_t> entryDisks;
    uint16_t directoryDisk = out.Disk();
    uint32_t directoryAt = out.Offset();
    uint64_t directorySize = 0;
    for (size_t i = 0; i < packed.size(); ++i) {
        std::string entry = CentralEntry(packed[i], at[i].first, at[i].second);
        if (!out.Place(entry.size())) return false;
        if (!i) directoryDisk = out.Disk(), directoryAt = out.Offset();
        entryDisks.push_back(out.Disk());
        directorySize += entry.size();
        if (!out.Data(entry)) return false;
    }
    if (!out.Place(kEndRecordBytes)) return false;
    std::string end;
    Put32(end, kEndSignature);
    Put16(end, out.Disk());
    Put16(end, directoryDisk);
    Put16(end, static_cast<uint32_t>(std::count(entryDisks.begin(), entryDisks.end(), out.Disk())));
    Put16(end, static_cast<uint32_t>(packed.size()));
    Put32(end, static_cast<uint32_t>(directorySize));
    Put32(end, directoryAt);
    Put16(end, 0);  // no comment
    return out.Data(end);
}

}  // namespace

bool PackZipMembers(const std::vector<ZipMember>& members, std::vector<PackedMember>& packed, std::string& why) {
    packed.assign(members.size(), PackedMember{});
    if (members.size() > 0xFFFF) {
        why = std::to_string(members.size()) + " members; a ZIP archive without its 64-bit records holds 65535";
        return false;
    }
    for (size_t i = 0; i < members.size(); ++i)
        if (!Pack(members[i], packed[i], why)) return false;
    return true;
}

bool LayOutZip(const std::vector<PackedMember>& packed, std::string& archive, std::string& why) {
    Parts out(0, 0);
    if (!LayOut(packed, out)) {
        why = out.why;
        return false;
    }
    archive = std::move(out.parts[0]);
    return true;
}

bool MakeZipArchive(const std::vector<ZipMember>& members, std::string& archive, std::string& why) {
    archive.clear();
    std::vector<PackedMember> packed;
    return PackZipMembers(members, packed, why) && LayOutZip(packed, archive, why);
}

bool LayOutSplitZip(const std::vector<PackedMember>& packed, uint64_t firstRoom, uint64_t room,
                    std::vector<std::string>& parts, std::string& why) {
    Parts out(firstRoom, room);
    std::string signature;
    Put32(signature, kSplitSignature);
    if (!room || firstRoom < signature.size()) {
        why = "the first part's " + std::to_string(firstRoom) + " bytes do not hold the split signature";
        return false;
    }
    out.parts[0] = signature;
    if (!LayOut(packed, out)) {
        why = out.why;
        return false;
    }
    parts = std::move(out.parts);
    return true;
}

bool Utf8BeyondAscii(const std::string& name) {
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    bool beyondAscii = false;
    for (size_t i = 0; i < name.size();) {
        const unsigned char lead = p[i];
        const size_t more = lead < 0x80 ? 0 : lead >= 0xC2 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2
                                          : lead >= 0xF0 && lead < 0xF5 ? 3 : 4;
        if (more == 4 || i + more >= name.size() + (more == 0)) return false;
        for (size_t k = 1; k <= more; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        beyondAscii |= more > 0;
        i += 1 + more;
    }
    return beyondAscii;
}
