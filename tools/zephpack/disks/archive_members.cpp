// The installer's archive reader fed from memory, with core's window in memory.
#include "archive_members.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/archive_lines.h"
#include "core/archive_reader.h"
#include "core/host_window.h"
#include "core_text.h"
#include "zip_archive.h"

namespace {

struct Memory {
    const std::string* bytes;
};

uint16_t ReadMemory(void* context, uint32_t offset, uint8_t* buffer, uint16_t count) {
    const std::string& bytes = *static_cast<Memory*>(context)->bytes;
    if (offset >= bytes.size()) return 0;
    // Reads that cross the end are cut short: at offset 90 of 100 bytes, a request for 20 yields
    // 10.
    size_t n = std::min<size_t>(count, bytes.size() - offset);
    std::memcpy(buffer, bytes.data() + offset, n);
    return static_cast<uint16_t>(n);
}

// Each flush of the window appended to the member's bytes, or (no context) only let through.
bool Take(void* context, const uint8_t* bytes, uint16_t count) {
    if (context) static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), count);
    return true;
}

std::string Hex(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// Which of UnpackEntry's checks failed, told by what it got to: all the bytes with another
// CRC-32, or fewer bytes than the central directory gives.
std::string DamageOf(const ArchiveReader& reader, const ArchiveEntry& entry) {
    const uint32_t got = reader.produced, size = entry.record.size;
    const std::string of = " of its " + std::to_string(size) + " bytes";
    if (got == size && ~reader.crc != entry.record.crc)
        return "its CRC-32 does not agree: its bytes unpack to " + Hex(~reader.crc) + ", the archive gives " +
               Hex(entry.record.crc);
    if (got == size) return "its local header does not agree with the central directory";
    if (!got) return "its local header or its data is damaged: none" + of + " unpack";
    return "its data is damaged after " + std::to_string(got) + of;
}

// Why the archive as a whole is refused, in words: the verdict is the reader's. `at` counts the
// central directory's entries from 1 (0: the end record was at fault), `before` is the name of
// the entry before the one at fault.
std::string RefusalOf(ArchiveError error, size_t at, size_t entries, const std::string& before) {
    switch (error) {
    case ArchiveSpanned: return "it spans several disks";
    case ArchiveOver4GB: return "its records reach past 4 GB";
    case ArchiveTooMany:
        return "it has more than " + std::to_string(kMaxArchivePaths) + " files and folders (each folder counted once)";
    default: break;
    }
    if (!at) return "its end record is missing or damaged (a file cut short, or no ZIP archive)";
    return "entry " + std::to_string(at) + " of the central directory's " + std::to_string(entries) +
           (before.empty() ? "" : " (the one after " + before + ")") + " is damaged";
}

// The installer's check of every entry, going on past each member refused by itself to name them
// all; false when the archive is refused (`read` says why).
bool CheckNames(ArchiveReader& reader, uint16_t maxName, ArchiveRead& read) {
    ArchiveEntry entry{};
    StartCheck(reader);
    std::string before;
    size_t at = 1;
    for (; CheckNextEntry(reader, entry, maxName) || RefusesOneMember(reader.error); ++at) {
        if (reader.error)
            read.refusedMembers.push_back(
                {std::string(entry.name.p, entry.name.n), AsString(NameAt(kUnpackReasons, reader.error))});
        reader.error = ArchiveOk;
        before = std::string(entry.name.p, entry.name.n);
    }
    if (reader.error) {
        read.why = RefusalOf(reader.error, at, reader.entryCount, before);
        return false;
    }
    RewindEntries(reader);
    if (read.refusedMembers.empty()) return true;
    read.why = "it has members the installer refuses";
    return false;
}

// Bytes beyond ASCII that are UTF-8 throughout, in a name no flag marks as UTF-8.
bool UnmarkedUtf8(const ArchiveEntry& entry) {
    return !(entry.record.flags & kUtf8Name) && Utf8BeyondAscii(std::string(entry.name.p, entry.name.n));
}

UnpackedMember MemberOf(const ArchiveEntry& entry) {
    UnpackedMember member{std::string(entry.name.p, entry.name.n), entry.folder, entry.record.size, "", ""};
    member.unmarkedUtf8 = UnmarkedUtf8(entry);
    return member;
}

}  // namespace

bool ArchiveRead::Sound() const {
    return !refused && split.empty() && std::none_of(members.begin(), members.end(),
                                    [](const UnpackedMember& m) { return !m.damage.empty(); });
}

ArchiveRead ReadZipMembers(const std::string& archive, uint16_t maxName, bool keepBytes) {
    ArchiveRead read;
    if (archive.size() > UINT32_MAX) {
        read.why = "it passes the 4 GB of a ZIP archive without its 64-bit records";
        return read;
    }
    Memory memory{&archive};
    auto reader = std::make_unique<ArchiveReader>();
    std::memset(reader.get(), 0, sizeof *reader);
    reader->input = ArchiveInput{ReadMemory, &memory, static_cast<uint32_t>(archive.size())};
    reader->window = FreshHostWindow(Take, nullptr);  // the check keeps its table there
    if (!OpenArchive(*reader)) {
        read.why = RefusalOf(reader->error, 0, 0, "");
        return read;
    }
    if (!CheckNames(*reader, maxName, read)) return read;
    read.refused = false;
    ArchiveEntry entry{};
    while (NextEntry(*reader, entry, maxName)) {
        UnpackedMember member = MemberOf(entry);
        if (!entry.folder && !UnpackEntry(*reader, entry, FreshHostWindow(Take, keepBytes ? &member.bytes : nullptr))) {
            // The installer stops at this member; the ones after it are read all the same.
            member.damage = DamageOf(*reader, entry);
            member.bytes.clear();
            reader->error = ArchiveOk;
        }
        read.members.push_back(std::move(member));
    }
    return read;
}

namespace {

// The part (from 1) that holds byte `at` of the parts laid end to end (`ends`: each part's end).
size_t PartOf(const std::vector<uint64_t>& ends, uint64_t at) {
    return static_cast<size_t>(std::upper_bound(ends.begin(), ends.end(), at) - ends.begin()) + 1;
}

// The reader's verdict where the walk through a split archive stopped before its central directory.
void StoppedAt(const ArchiveReader& reader, const ArchiveEntry& entry, ArchiveRead& read) {
    const std::string name(entry.name.p, entry.name.n);
    const std::string after = read.members.empty() ? "" : " (the one after " + read.members.back().name + ")";
    if (reader.error >= kFirstRefusal) {
        read.refused = true;
        if (RefusesOneMember(reader.error) && !name.empty())
            read.refusedMembers.push_back({name, AsString(NameAt(kUnpackReasons, reader.error))});
        read.why = RefusalOf(reader.error, 1, 0, "");
        if (RefusesOneMember(reader.error)) read.why = "the installer refuses the member" + after;
        return;
    }
    read.split = "the local header of member " + std::to_string(read.members.size() + 1) + after +
                 " is damaged or cannot be read";
}

}  // namespace

ArchiveRead ReadSplitMembers(const std::vector<std::string>& parts, uint16_t maxName, bool keepBytes) {
    ArchiveRead read;
    std::string stream;
    std::vector<uint64_t> ends;
    for (const std::string& part : parts) ends.push_back((stream += part).size());
    if (stream.size() > UINT32_MAX) {
        read.why = "its parts pass the 4 GB of a ZIP archive without its 64-bit records";
        return read;
    }
    Memory memory{&stream};
    auto reader = std::make_unique<ArchiveReader>();
    std::memset(reader.get(), 0, sizeof *reader);
    reader->input = ArchiveInput{ReadMemory, &memory, static_cast<uint32_t>(stream.size())};
    reader->window = FreshHostWindow(Take, nullptr);  // the names' table lies behind the 32 KB
    if (!StartParts(*reader)) {
        read.why = "its first part does not begin with the split signature";
        return read;
    }
    read.refused = false;
    ArchiveEntry entry{};
    while (NextPartMember(*reader, entry, maxName)) {
        const ZipEntryRecord& record = entry.record;
        UnpackedMember member = MemberOf(entry);
        uint64_t end = uint64_t{record.localOffset} + sizeof(ZipLocalRecord) + record.nameLength +
                       record.extraLength + record.packedSize;
        member.firstPart = PartOf(ends, record.localOffset), member.lastPart = PartOf(ends, end ? end - 1 : 0);
        if (!entry.folder && !UnpackEntry(*reader, entry, FreshHostWindow(Take, keepBytes ? &member.bytes : nullptr))) {
            // The installer asks again at this member; the ones after it are read all the same.
            member.damage = DamageOf(*reader, entry);
            member.bytes.clear();
            reader->error = ArchiveOk;
        }
        PartMemberDone(*reader, entry);
        read.members.push_back(std::move(member));
    }
    if (reader->error) {
        StoppedAt(*reader, entry, read);
        return read;
    }
    if (!CheckPartDirectory(*reader, entry, static_cast<uint16_t>(parts.size() - 1)))
        read.split = entry.name.n ? "the central directory's entry for " + std::string(entry.name.p, entry.name.n) +
                                        " does not agree with the member unpacked in its place"
                                  : "its central directory or end record does not agree with the members unpacked "
                                    "(a part missing, cut short, or of another archive)";
    return read;
}
