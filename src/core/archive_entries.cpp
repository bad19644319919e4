// The archive's records: the end record, the central directory's entries with each
// name as DOS takes it, and the check of every member's path against the paths of the others.
#include "core/archive_reader.h"
#include "core/bytes.h"
#include "core/dos_names.h"

namespace {

constexpr uint16_t kEndBytes = sizeof(ZipEndRecord), kEntryBytes = sizeof(ZipEntryRecord);
constexpr uint16_t kEncrypted = 0x0041;  // traditional and strong encryption
constexpr uint16_t kUtf8Name = 0x0800;
constexpr uint16_t kStored = 0, kDeflated = 8;
constexpr uint32_t kAllOnes = 0xFFFFFFFF;

static_assert(ArchiveNotDosPath - 1 + static_cast<uint8_t>(PathFault::NotDosPath) == ArchiveNotDosPath &&
                  ArchiveNotDosPath - 1 + static_cast<uint8_t>(PathFault::TooLong) == ArchiveTooLong &&
                  ArchiveNotDosPath - 1 + static_cast<uint8_t>(PathFault::Device) == ArchiveDevice,
              "a path's fault is the reader's error of the same name");

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Each path is kept in the window as 64 bits of two hashes of its bytes as DOS compares them:
// bit 0 of `first` set in every slot in use, bit 0 of `second` for a file. Two paths of the same
// 62 bits are taken for one (for the largest archive a chance below one in 10^11).
struct PathSlot {
    uint32_t first, second;
};

}  // namespace

uint32_t EnterPaths(ArchiveReader& reader, const ArchiveEntry& entry, PathWalk walk) {
    // (What is left of "./" is no path: the folder unpacked into.)
    uint16_t length = static_cast<uint16_t>(entry.name.n - (entry.name.n && entry.folder));
    PathSlot path{0x811C9DC5, 0};  // FNV-1a, and a multiple of 31 for the second half
    for (uint16_t i = 0; length; ++i) {
        bool end = i == length;
        if (walk && (end || IsSeparator(entry.name.p[i]))) {
            PathSlot key{path.first | 1, path.second << 1 | (end && !entry.folder)};
            for (uint16_t slot = static_cast<uint16_t>(path.first >> 1);; ++slot) {
                uint16_t place = static_cast<uint16_t>(reader.tableAt + (slot & (kArchivePathSlots - 1)) * sizeof(PathSlot));
                PathSlot held;
                reader.window.read(place, reinterpret_cast<uint8_t*>(&held), sizeof held);
                if (!held.first) {
                    if (walk != PathEnter) break;
                    if (reader.pathsHeld++ == kMaxArchivePaths) return Fail(reader, ArchiveTooMany), 0;
                    reader.window.write(place, reinterpret_cast<const uint8_t*>(&key), sizeof key);
                    break;
                }
                if (held.first != key.first || (held.second ^ key.second) > 1) continue;
                // The same path: a folder twice is one folder.
                if ((held.second | key.second) & 1)
                    return Fail(reader, held.second & key.second & 1 ? ArchiveTwice : ArchiveFileAndFolder), 0;
                break;
            }
        }
        if (end) break;
        uint8_t c = static_cast<uint8_t>(DosFold(entry.name.p[i]));
        path.first = (path.first ^ c) * 0x01000193;
        path.second = path.second * 31 + c;
    }
    return path.first;
}

bool OpenArchive(ArchiveReader& reader) {
    reader.error = ArchiveOk;
    BuildTables(reader);
    uint32_t length = reader.input.length;
    if (length < kEndBytes) Damaged(reader);
    // Looked for from the end: the record is followed by its comment, up to 65,535 bytes. The
    // tail is read into the run (free until the first member) a run's length at a time, each read
    // ending with the whole record at the place looked at: at most 6 reads, however the file ends.
    uint32_t at = length - kEndBytes, from = at + 1;
    for (uint16_t comment = 0; !reader.error; ++comment, --at) {
        if (at < from) {
            uint32_t to = at + kEndBytes;
            from = to > kRunBytes ? to - kRunBytes : 0;
            Load(reader, from, reader.run, static_cast<uint16_t>(to - from));
        }
        const uint8_t* place = reader.run + (at - from);
        if (reinterpret_cast<const ZipEndRecord*>(place)->signature == kEndSignature &&
            reinterpret_cast<const ZipEndRecord*>(place)->commentLength == comment) {
            MoveBytes(&reader.record.end, place, kEndBytes);
            break;
        }
        if (!at || comment == 0xFFFF) Damaged(reader);
    }
    // After a refusal the rest runs on what the record held and changes nothing that is used.
    ZipEndRecord& end = reader.record.end;
    uint32_t size = end.directorySize, offset = end.directoryOffset;
    uint16_t entries = end.entries;
    bool spanned = end.disk || end.directoryDisk || end.diskEntries != entries;
    // ZIP64's all-ones fields: 65,535 entries or more, 4 GB, or ZIP64 forced where the sizes fit.
    if (entries == 0xFFFF || size == kAllOnes || offset == kAllOnes) Fail(reader, ArchiveZip64);
    if (spanned) Fail(reader, ArchiveSpanned);
    if (offset > at || size > at - offset) Damaged(reader);
    reader.directoryAt = offset;
    reader.directoryEnd = offset + size;
    reader.entryCount = entries;
    RewindEntries(reader);
    return !reader.error;
}

void RewindEntries(ArchiveReader& reader) {
    reader.nextEntry = reader.directoryAt;
    reader.entriesLeft = reader.entryCount;
}

bool NextEntry(ArchiveReader& reader, ArchiveEntry& entry, uint16_t maxName) {
    if (reader.error || !reader.entriesLeft) return false;
    ZipEntryRecord& record = entry.record;
    Load(reader, reader.nextEntry, &record, sizeof record);
    uint32_t at = reader.nextEntry + kEntryBytes;
    reader.nextEntry = at + record.nameLength + record.extraLength + record.commentLength;
    --reader.entriesLeft;
    if (record.signature != kEntrySignature || reader.nextEntry > reader.directoryEnd) Damaged(reader);
    return TakeEntry(reader, entry, at, maxName);
}

bool TakeEntry(ArchiveReader& reader, ArchiveEntry& entry, uint32_t at, uint16_t maxName) {
    Text<kMaxMemberName>& name = entry.name;
    ZipEntryRecord& record = entry.record;
    // As much of the name as DOS could take: enough to name the member when it is refused.
    name.n = record.nameLength < kMaxMemberName ? record.nameLength : kMaxMemberName;
    Load(reader, at, name.p, name.n);
    if (reader.error) name.n = 0;
    // ZIP64's all-ones sizes and offset.
    if (record.size == kAllOnes || record.packedSize == kAllOnes || record.localOffset == kAllOnes)
        Fail(reader, ArchiveZip64);
    if (record.nameLength > kMaxMemberName) Fail(reader, ArchiveTooLong);
    if (record.flags & kEncrypted) Fail(reader, ArchiveEncrypted);
    if ((record.method | kDeflated) != kDeflated) Fail(reader, ArchiveMethod);
    // A name marked UTF-8 is taken only where it is ASCII: its other characters would come out as
    // the bytes of their UTF-8 form, no DOS name. (A name not marked is code page 437, as a ZIP
    // name is by default.)
    if (record.flags & kUtf8Name)
        for (uint16_t i = 0; i < name.n; ++i)
            if (name.p[i] & 0x80) Fail(reader, ArchiveNotDosPath);
    // "./" in front is no part of the path; left alone, it stands for the folder unpacked into.
    if (name.n >= 2 && name.p[0] == '.' && IsSeparator(name.p[1])) MoveBytes(name.p, name.p + 2, name.n = static_cast<uint16_t>(name.n - 2));
    // The room whole: its folders' limit lies below it, and no name taken is longer than kMaxMemberName.
    PathFault fault = MemberPathFault(name, maxName, entry.folder);
    if (!name.n && record.nameLength) entry.folder = true;
    else if (fault != PathFault::None) Fail(reader, static_cast<ArchiveError>(ArchiveNotDosPath - 1 + static_cast<uint8_t>(fault)));
    if ((entry.folder && record.size) || (record.method == kStored && record.packedSize != record.size))
        Damaged(reader);
    return !reader.error;
}

bool CheckNextEntry(ArchiveReader& reader, ArchiveEntry& entry, uint16_t maxName) {
    if (!NextEntry(reader, entry, maxName)) return false;
    EnterPaths(reader, entry, PathEnter);
    return !reader.error;
}

void StartCheck(ArchiveReader& reader) {
    // The table emptied: the run, not used before the first member, cleared and written over
    // the window from its end down to 0.
    SetBytes(reader.run, 0, kRunBytes);
    for (uint16_t left = kWindowMask + 1; left;) {
        uint16_t count = left < kRunBytes ? left : kRunBytes;
        left = static_cast<uint16_t>(left - count);
        reader.window.write(static_cast<uint16_t>(reader.tableAt + left), reader.run, count);
    }
    reader.pathsHeld = 0;
    RewindEntries(reader);
}

bool CheckEntries(ArchiveReader& reader, ArchiveEntry& entry, uint16_t maxName) {
    StartCheck(reader);
    while (CheckNextEntry(reader, entry, maxName)) {
    }
    RewindEntries(reader);
    return !reader.error;
}
