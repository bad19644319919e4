// The member stream from its local header on: every read checked, every refusal through Fail,
// every member counted and CRC-checked. The other records: archive_entries.cpp.
#include "core/archive_reader.h"

#include <stddef.h>

#include "core/bytes.h"
#include "core/dos_names.h"

namespace {

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint16_t kLocalBytes = sizeof(ZipLocalRecord);
constexpr uint16_t kDeflated = 8;

// The next packed bytes into the buffer once it is empty; with none left, the data runs on past
// its packed size.
void Refill(ArchiveReader& reader) {
    if (reader.bufferAt != reader.bufferFill) return;
    uint32_t left = reader.inLeft;
    uint16_t count = left < kArchiveBufferSize ? static_cast<uint16_t>(left) : kArchiveBufferSize;
    if (!count) Damaged(reader);
    Load(reader, reader.inAt, reader.buffer, count);
    reader.inAt += count;
    reader.inLeft -= count;
    reader.bufferAt = 0;
    reader.bufferFill = reader.error ? 0 : count;
}

// Window bytes 0 to count - 1 out, their CRC-32 taken as they go.
void Flush(ArchiveReader& reader, uint16_t count) {
    for (uint16_t at = 0; at < count;) {
        uint16_t run = count - at < sizeof reader.readBack ? static_cast<uint16_t>(count - at) : sizeof reader.readBack;
        reader.window.read(at, reader.readBack, run);
        uint32_t crc = reader.crc;  // held apart from the bytes, which could be any of the reader's
        for (uint16_t i = 0; i < run; ++i) crc = reader.crcTable[static_cast<uint8_t>(crc ^ reader.readBack[i])] ^ crc >> 8;
        reader.crc = crc;
        at = static_cast<uint16_t>(at + run);
    }
    if (count && !reader.error && !reader.window.flush(count)) Fail(reader, ArchiveNotWritten);
}

// `count` more bytes out; the data damaged when they pass the member's size, which would never
// end on a damaged stream.
[[gnu::noinline]] bool Produce(ArchiveReader& reader, uint16_t count) {
    if (count > reader.expected - reader.produced) {
        Damaged(reader);
        return false;
    }
    reader.produced += count;
    return true;
}

// The window's next `count` (1 or more) bytes written; at its end, the 32 KB go out.
void Advance(ArchiveReader& reader, uint16_t count) {
    reader.windowAt = static_cast<uint16_t>((reader.windowAt + count) & kWindowMask);
    if (!reader.windowAt) Flush(reader, kWindowMask + 1);
}

// The literals not yet in the window go there.
void WritePending(ArchiveReader& reader) {
    uint16_t count = reader.pendingCount;
    reader.pendingCount = 0;
    if (!count || !Produce(reader, count)) return;
    reader.window.write(reader.windowAt, reader.pending, count);
    Advance(reader, count);
}

}  // namespace

void Fail(ArchiveReader& reader, ArchiveError why) {
    if (!reader.error) reader.error = why;
}

void Damaged(ArchiveReader& reader) { Fail(reader, ArchiveDamaged); }

void Load(ArchiveReader& reader, uint32_t offset, void* to, uint16_t count) {
    SetBytes(to, 0, count);
    if (reader.error) return;
    if (offset > reader.input.length || count > reader.input.length - offset)
        return Damaged(reader);
    if (reader.input.read(reader.input.context, offset, static_cast<uint8_t*>(to), count) != count)
        Fail(reader, ArchiveUnreadable);
}

uint32_t Crc32Step(uint32_t crc, uint8_t byte) {
    // Bit by bit with the reflected polynomial.
    crc ^= byte;
    for (uint8_t bit = 8; bit; --bit) crc = crc & 1 ? crc >> 1 ^ 0xEDB88320 : crc >> 1;
    return crc;
}

void FillBits(ArchiveReader& reader) {
    while (reader.bitCount < 25 && (reader.bufferAt != reader.bufferFill || reader.inLeft)) {
        Refill(reader);
        if (reader.error) return;
        reader.bits |= static_cast<uint32_t>(reader.buffer[reader.bufferAt++]) << reader.bitCount;
        reader.bitCount = static_cast<uint8_t>(reader.bitCount + 8);
    }
}

uint16_t TakeBits(ArchiveReader& reader, uint8_t count) {
    if (reader.bitCount < count) FillBits(reader);
    if (reader.bitCount < count) {
        Damaged(reader);  // the data runs on past its packed size
        return 0;
    }
    uint16_t value = static_cast<uint16_t>(reader.bits & ((1ul << count) - 1));
    reader.bits >>= count;
    reader.bitCount = static_cast<uint8_t>(reader.bitCount - count);
    return value;
}

void Emit(ArchiveReader& reader, uint8_t value) {
    reader.pending[reader.pendingCount++] = value;
    if (reader.pendingCount == sizeof reader.pending || reader.windowAt + reader.pendingCount > kWindowMask)
        WritePending(reader);
}

void CopyBack(ArchiveReader& reader, uint16_t distance, uint16_t length) {
    WritePending(reader);
    // Nothing before the member's first byte may be referred to.
    if (distance > reader.produced) return Damaged(reader);
    if (!Produce(reader, length)) return;
    // In runs that reach neither end of the window.
    while (length && !reader.error) {
        uint16_t to = reader.windowAt, from = static_cast<uint16_t>((to - distance) & kWindowMask);
        uint16_t run = static_cast<uint16_t>(kWindowMask + 1 - (from > to ? from : to));
        if (run > length) run = length;
        reader.window.copy(to, from, run);
        length = static_cast<uint16_t>(length - run);
        Advance(reader, run);
    }
}

void CopyStored(ArchiveReader& reader, uint32_t count) {
    WritePending(reader);
    // The whole bytes the bits still hold (a stored block's first ones, read with its header) go
    // back to the packed bytes with the buffer's: read again from there, in runs straight from
    // the buffer, each within the window.
    uint16_t back = static_cast<uint16_t>(reader.bitCount / 8 + reader.bufferFill - reader.bufferAt);
    reader.inAt -= back;
    reader.inLeft += back;
    reader.bufferAt = reader.bufferFill = 0;
    reader.bits = reader.bitCount = 0;
    while (count && !reader.error) {
        Refill(reader);
        uint16_t run = static_cast<uint16_t>(kWindowMask + 1 - reader.windowAt);
        uint16_t held = static_cast<uint16_t>(reader.bufferFill - reader.bufferAt);
        if (run > held) run = held;
        if (run > count) run = static_cast<uint16_t>(count);
        if (!run || !Produce(reader, run)) return;  // no run: the read failed
        reader.window.write(reader.windowAt, reader.buffer + reader.bufferAt, run);
        reader.bufferAt = static_cast<uint16_t>(reader.bufferAt + run);
        count -= run;
        Advance(reader, run);
    }
}

bool UnpackEntry(ArchiveReader& reader, const ArchiveEntry& entry, const WindowOps& window) {
    ZipLocalRecord& local = reader.record.local;
    const ZipEntryRecord& record = entry.record;
    Load(reader, record.localOffset, &local, sizeof local);
    if (local.signature != kLocalSignature) Damaged(reader);
    // The sizes are the central directory's: a data descriptor behind the data changes nothing.
    SetBytes(&reader.inAt, 0, sizeof reader - offsetof(ArchiveReader, inAt));
    reader.inAt = record.localOffset + kLocalBytes + local.nameLength + local.extraLength;
    reader.inLeft = record.packedSize;
    if (reader.inAt + record.packedSize < reader.inAt) Damaged(reader);
    reader.expected = record.size;
    reader.crc = 0xFFFFFFFF;
    reader.window = window;
    if (record.method == kDeflated) Inflate(reader);
    else
        CopyStored(reader, record.size);
    WritePending(reader);
    Flush(reader, reader.windowAt);
    if (reader.produced != record.size || ~reader.crc != record.crc) Damaged(reader);
    return !reader.error;
}
