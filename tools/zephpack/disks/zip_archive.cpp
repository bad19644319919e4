// ZIP's records written field by field, little-endian; deflate and CRC-32 from libdeflate.
#include "zip_archive.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include <libdeflate.h>

namespace {

constexpr uint32_t kLocalHeader = 0x04034b50, kCentralHeader = 0x02014b50, kEndOfCentral = 0x06054b50;
constexpr uint16_t kStored = 0, kDeflated = 8;
constexpr uint16_t kMadeByDos = 20;  // high byte 0: MS-DOS attributes; low byte: version 2.0
constexpr uint16_t kMaximumCompression = 1 << 1;  // general purpose bits 1-2: deflate at its best
// libdeflate's highest level: its optimal parsing, some 3 % smaller than zlib's level 9 (8 % on
// text), still plain deflate.
constexpr int kLevel = 12;
constexpr uint8_t kArchiveAttribute = 0x20, kFolderAttribute = 0x10;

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

struct Written {
    uint16_t method, flags;
    uint32_t crc, compressed, size, offset;
};

// The fields a local header and its central directory entry share, from the version needed to
// extract to the extra field's length (none).
void PutSharedFields(std::string& archive, const ZipMember& member, const Written& w) {
    Put16(archive, w.method == kDeflated ? 20 : 10);  // the version needed to extract
    Put16(archive, w.flags);
    Put16(archive, w.method);
    Put16(archive, member.time);
    Put16(archive, member.date);
    Put32(archive, w.crc);
    Put32(archive, w.compressed);
    Put32(archive, w.size);
    Put16(archive, static_cast<uint32_t>(member.name.size()));
    Put16(archive, 0);  // no extra field
}

}  // namespace

void DosTimeOf(int64_t seconds, uint16_t& time, uint16_t& date) {
    std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&when, &local) || local.tm_year < 80) {
        time = 0, date = (1 << 5) | 1;
        return;
    }
    int year = std::min(local.tm_year - 80, 127);  // the date field holds 1980 to 2107
    time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    date = static_cast<uint16_t>((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

namespace {

constexpr uint64_t kMost32 = std::numeric_limits<uint32_t>::max();
const char* const kPast4Gb = "the archive passes the 4 GB that a ZIP archive without its 64-bit records holds";

// A member's local header and data, deflated or stored where deflate is not smaller; false with
// the reason when it cannot be.
bool PutLocal(std::string& archive, const ZipMember& member, Written& w, std::string& why) {
    if (member.name.size() > 0xFFFF || member.bytes.size() >= kMost32 || archive.size() >= kMost32) {
        why = member.name + ": too large for the fields of a ZIP archive without its 64-bit records";
        return false;
    }
    w = Written{kStored, 0, 0, 0, static_cast<uint32_t>(member.bytes.size()), static_cast<uint32_t>(archive.size())};
    w.crc = libdeflate_crc32(0, member.bytes.data(), member.bytes.size());
    std::string deflated;
    const std::string* data = &member.bytes;
    if (!member.bytes.empty()) {
        if (!Deflated(member.bytes, deflated)) {
            why = member.name + ": libdeflate could not deflate it";
            return false;
        }
        if (deflated.size() < member.bytes.size()) w.method = kDeflated, w.flags = kMaximumCompression, data = &deflated;
    }
    w.compressed = static_cast<uint32_t>(data->size());
    Put32(archive, kLocalHeader);
    PutSharedFields(archive, member, w);
    archive += member.name;
    archive += *data;
    return true;
}

// A member's entry in the central directory.
void PutCentral(std::string& archive, const ZipMember& member, const Written& w) {
    bool folder = !member.name.empty() && member.name.back() == '/';
    Put32(archive, kCentralHeader);
    Put16(archive, kMadeByDos);
    PutSharedFields(archive, member, w);
    Put16(archive, 0);  // comment
    Put16(archive, 0);  // the disk it starts on
    Put16(archive, 0);  // internal attributes
    Put32(archive, folder ? kFolderAttribute : kArchiveAttribute);
    Put32(archive, w.offset);
    archive += member.name;
}

// The end record of a central directory of `entries` from `central` on to the archive's end.
void PutEnd(std::string& archive, size_t entries, uint32_t central) {
    const uint32_t centralSize = static_cast<uint32_t>(archive.size() - central);
    Put32(archive, kEndOfCentral);
    Put16(archive, 0);  // this disk
    Put16(archive, 0);  // the disk the central directory starts on
    Put16(archive, static_cast<uint32_t>(entries));
    Put16(archive, static_cast<uint32_t>(entries));
    Put32(archive, centralSize);
    Put32(archive, central);
    Put16(archive, 0);  // no comment
}

}  // namespace

bool MakeZipArchive(const std::vector<ZipMember>& members, std::string& archive, std::string& why) {
    archive.clear();
    if (members.size() > 0xFFFF) {
        why = std::to_string(members.size()) + " members; a ZIP archive without its 64-bit records holds 65535";
        return false;
    }
    std::vector<Written> written(members.size());
    for (size_t i = 0; i < members.size(); ++i)
        if (!PutLocal(archive, members[i], written[i], why)) return false;
    if (archive.size() >= kMost32) {
        why = kPast4Gb;
        return false;
    }
    const uint32_t central = static_cast<uint32_t>(archive.size());
    for (size_t i = 0; i < members.size(); ++i) PutCentral(archive, members[i], written[i]);
    if (archive.size() >= kMost32) {
        why = kPast4Gb;
        return false;
    }
    PutEnd(archive, members.size(), central);
    return true;
}
