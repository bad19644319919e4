// The ZIP records (end of central directory, central directory entries, local headers) and the
// member stream: every read checked, every refusal through Fail, every member counted and CRC-checked.
#include "core/archive_reader.h"

#include "core/bytes.h"
#include "core/dos_names.h"

namespace {

constexpr uint32_t kEndSignature = 0x06054B50, kEntrySignature = 0x02014B50, kLocalSignature = 0x04034B50;
constexpr uint16_t kEndBytes = 22, kEntryBytes = 46, kLocalBytes = 30;
constexpr uint16_t kEncrypted = 0x0041;  // traditional and strong encryption
constexpr uint16_t kStored = 0, kDeflated = 8;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | static_cast<uint32_t>(Le16(p + 2)) << 16; }

// `count` bytes from `offset`; zeros (and the reader failed) when they are not all there.
void Load(ArchiveReader& reader, uint32_t offset, uint8_t* to, uint16_t count) {
    SetBytes(to, 0, count);
    if (reader.error) return;
    if (offset > reader.input.length || count > reader.input.length - offset)
        return Fail(reader, ArchiveDamaged);
    if (reader.input.read(reader.input.context, offset, to, count) != count) Fail(reader, ArchiveUnreadable);
}

uint8_t NextByte(ArchiveReader& reader) {
    if (reader.bufferAt == reader.bufferFill) {
        uint32_t left = reader.inEnd - reader.inAt;
        uint16_t count = left < kArchiveBufferSize ? static_cast<uint16_t>(left) : kArchiveBufferSize;
        if (!count) Fail(reader, ArchiveDamaged);  // the data runs on past its packed size
        Load(reader, reader.inAt, reader.buffer, count);
        reader.inAt += count;
        reader.bufferAt = 0;
        reader.bufferFill = count;
        if (reader.error) return 0;
    }
    return reader.buffer[reader.bufferAt++];
}

void Flush(ArchiveReader& reader, uint16_t count) {
    if (count && !reader.error && !reader.window->flush(reader.window->context, count))
        Fail(reader, ArchiveNotWritten);
}

}  // namespace

void Fail(ArchiveReader& reader, ArchiveError why) {
    if (!reader.error) reader.error = why;
}

uint32_t Crc32Step(uint32_t crc, uint8_t byte) {
    static constexpr uint32_t kNibbles[16] = {
        0x00000000, 0x1DB71064, 0x3B6E20C8, 0x26D930AC, 0x76DC4190, 0x6B6B51F4, 0x4DB26158, 0x5005713C,
        0xEDB88320, 0xF00F9344, 0xD6D6A3E8, 0xCB61B38C, 0x9B64C2B0, 0x86D3D2D4, 0xA00AE278, 0xBDBDF21C};
    crc ^= byte;
    crc = crc >> 4 ^ kNibbles[crc & 15];
    return crc >> 4 ^ kNibbles[crc & 15];
}

uint16_t TakeBits(ArchiveReader& reader, uint8_t count) {
    while (reader.bitCount < count) {
        reader.bits |= static_cast<uint32_t>(NextByte(reader)) << reader.bitCount;
        reader.bitCount = static_cast<uint8_t>(reader.bitCount + 8);
    }
    uint16_t value = static_cast<uint16_t>(reader.bits & ((1u << count) - 1));
    reader.bits >>= count;
    reader.bitCount = static_cast<uint8_t>(reader.bitCount - count);
    return value;
}

void Emit(ArchiveReader& reader, uint8_t value) {
    if (reader.error) return;
    // More bytes than the central directory gives would never end on a damaged stream.
    if (reader.produced == reader.expected) return Fail(reader, ArchiveDamaged);
    ++reader.produced;
    reader.crc = Crc32Step(reader.crc, value);
    const WindowOps& window = *reader.window;
    window.put(window.context, reader.windowAt, value);
    reader.windowAt = static_cast<uint16_t>((reader.windowAt + 1) & kWindowMask);
    if (!reader.windowAt) Flush(reader, kWindowMask + 1);
}

bool OpenArchive(ArchiveReader& reader) {
    reader.error = ArchiveOk;
    uint8_t end[kEndBytes];
    uint32_t length = reader.input.length;
    if (length < kEndBytes) Fail(reader, ArchiveDamaged);
    // Looked for from the end: the record is followed by its comment, up to 65,535 bytes.
    uint32_t at = length - kEndBytes;
    for (uint32_t comment = 0;; ++comment, --at) {
        Load(reader, at, end, kEndBytes);
        if (reader.error) return false;
        if (Le32(end) == kEndSignature && Le16(end + 20) == comment) break;
        if (!at || comment == 0xFFFF) {
            Fail(reader, ArchiveDamaged);
            return false;
        }
    }
    uint16_t entries = Le16(end + 10);
    uint32_t size = Le32(end + 12), offset = Le32(end + 16);
    // One disk only; the all-ones values stand for ZIP64 records.
    if (Le16(end + 4) || Le16(end + 6) || Le16(end + 8) != entries || entries == 0xFFFF || size == 0xFFFFFFFF ||
        offset == 0xFFFFFFFF)
        Fail(reader, ArchiveRefused);
    if (offset > at || size > at - offset) Fail(reader, ArchiveDamaged);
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
    uint8_t header[kEntryBytes];
    Load(reader, reader.nextEntry, header, kEntryBytes);
    uint16_t nameLength = Le16(header + 28);
    uint32_t next = reader.nextEntry + kEntryBytes + nameLength + Le16(header + 30) + Le16(header + 32);
    if (Le32(header) != kEntrySignature || next > reader.directoryEnd) Fail(reader, ArchiveDamaged);
    uint16_t flags = Le16(header + 8);
    entry.method = Le16(header + 10);
    entry.crc = Le32(header + 16);
    entry.packedSize = Le32(header + 20);
    entry.size = Le32(header + 24);
    entry.localOffset = Le32(header + 42);
    if ((flags & kEncrypted) || (entry.method != kStored && entry.method != kDeflated) ||
        entry.packedSize == 0xFFFFFFFF || entry.size == 0xFFFFFFFF || entry.localOffset == 0xFFFFFFFF ||
        nameLength > kMaxMemberName)
        Fail(reader, ArchiveRefused);
    entry.name.n = reader.error ? 0 : nameLength;
    Load(reader, reader.nextEntry + kEntryBytes, reinterpret_cast<uint8_t*>(entry.name.p), entry.name.n);
    if (!IsMemberPath(entry.name, maxName, entry.folder)) Fail(reader, ArchiveRefused);
    if ((entry.folder && entry.size) || (entry.method == kStored && entry.packedSize != entry.size))
        Fail(reader, ArchiveDamaged);
    reader.nextEntry = next;
    --reader.entriesLeft;
    return !reader.error;
}

bool CheckEntries(ArchiveReader& reader, uint16_t maxName) {
    ArchiveEntry entry;
    while (NextEntry(reader, entry, maxName)) {
    }
    RewindEntries(reader);
    return !reader.error;
}

bool UnpackEntry(ArchiveReader& reader, const ArchiveEntry& entry, const WindowOps& window) {
    uint8_t header[kLocalBytes];
    Load(reader, entry.localOffset, header, kLocalBytes);
    if (Le32(header) != kLocalSignature) Fail(reader, ArchiveDamaged);
    // The sizes are the central directory's: a data descriptor behind the data changes nothing.
    reader.inAt = entry.localOffset + kLocalBytes + Le16(header + 26) + Le16(header + 28);
    reader.inEnd = reader.inAt + entry.packedSize;
    if (reader.inEnd < reader.inAt) Fail(reader, ArchiveDamaged);
    reader.bufferAt = reader.bufferFill = 0;
    reader.bits = 0;
    reader.bitCount = 0;
    reader.windowAt = 0;
    reader.produced = 0;
    reader.expected = entry.size;
    reader.crc = 0xFFFFFFFF;
    reader.window = &window;
    if (entry.method == kDeflated) Inflate(reader);
    else
        while (!reader.error && reader.produced < entry.size) Emit(reader, NextByte(reader));
    Flush(reader, reader.windowAt);
    if (reader.produced != entry.size || ~reader.crc != entry.crc) Fail(reader, ArchiveDamaged);
    return !reader.error;
}
