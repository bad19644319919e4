// The member stream from its local header on: every read checked, every refusal through Fail,
// every member counted and CRC-checked. The other records: archive_entries.cpp.
#include "core/archive_reader.h"

#include <stddef.h>

#include "core/bytes.h"
#include "core/dos_names.h"

namespace {

constexpr uint16_t kLocalBytes = sizeof(ZipLocalRecord);
constexpr uint16_t kDeflated = 8;

// Window bytes 0 to count - 1 out.
void Flush(ArchiveReader& reader, uint16_t count) {
    if (count && !reader.error && !reader.window.flush(count)) Fail(reader, ArchiveNotWritten);
}

// The window's next `count` (1 or more) bytes written; at its end, the 32 KB go out.
void Advance(ArchiveReader& reader, uint16_t count) {
    reader.windowAt = static_cast<uint16_t>((reader.windowAt + count) & kWindowMask);
    if (!reader.windowAt) Flush(reader, kWindowMask + 1);
}

// The CRC-32 of `count` bytes, four at a time, then the last ones one by one.
uint32_t Crc32(const ArchiveReader& reader, uint32_t crc, const uint8_t* at, uint16_t count) {
    const uint32_t(&table)[4][256] = reader.crcTable;
    for (; count >= 4; count = static_cast<uint16_t>(count - 4), at += 4) {
        uint32_t word;
        MoveBytes(&word, at, sizeof word);
        crc ^= word;
        crc = table[3][crc & 0xFF] ^ table[2][crc >> 8 & 0xFF] ^ table[1][crc >> 16 & 0xFF] ^ table[0][crc >> 24];
    }
    for (; count; --count) crc = table[0][static_cast<uint8_t>(crc ^ *at++)] ^ crc >> 8;
    return crc;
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

[[gnu::noinline]] uint32_t Crc32Step(uint32_t crc, uint8_t byte) {
    // Bit by bit with the reflected polynomial.
    crc ^= byte;
    for (uint8_t bit = 8; bit; --bit) crc = crc & 1 ? crc >> 1 ^ 0xEDB88320 : crc >> 1;
    return crc;
}

void Refill(ArchiveReader& reader) {
    if (reader.bufferAt > reader.bufferFill) {
        // Reading the zeros behind the packed bytes: more of them counted than the bits hold
        // means some were taken.
        if (reader.bufferAt - reader.bufferFill > kBitBufferBytes) Damaged(reader);
        return;
    }
    uint16_t left = static_cast<uint16_t>(reader.bufferFill - reader.bufferAt);
    MoveBytes(reader.buffer, reader.buffer + reader.bufferAt, left);
    uint16_t room = static_cast<uint16_t>(kArchiveBufferSize - left);
    uint16_t count = reader.inLeft < room ? static_cast<uint16_t>(reader.inLeft) : room;
    Load(reader, reader.inAt, reader.buffer + left, count);
    reader.inAt += count;
    reader.inLeft -= count;
    reader.bufferAt = 0;
    reader.bufferFill = reader.error ? 0 : static_cast<uint16_t>(left + count);
    SetBytes(reader.buffer + reader.bufferFill, 0, 2 * kReadAhead);
}

void Settle(ArchiveReader& reader) {
    if (reader.bufferAt <= reader.bufferFill) return;
    uint16_t over = static_cast<uint16_t>((reader.bufferAt - reader.bufferFill) * 8);
    if (over > reader.bitCount) Damaged(reader);  // the data runs on past its packed size
    reader.bitCount = static_cast<uint8_t>(reader.bitCount - over);
    reader.bufferAt = reader.bufferFill;
}

void FlushRun(ArchiveReader& reader) {
    uint16_t count = reader.runCount;
    reader.runCount = 0;
    // After a refusal nothing more goes into the window, so that every byte the window is read
    // back for was written there.
    if (!count || reader.error) return;
    // More bytes than the member's size: a damaged stream, which would otherwise never end.
    if (count > reader.expected - reader.produced) return Damaged(reader);
    reader.produced += count;
    reader.crc = Crc32(reader, reader.crc, reader.run, count);
    // In at most two pieces: up to the window's end, then from its start.
    for (const uint8_t* from = reader.run; count && !reader.error;) {
        uint16_t piece = static_cast<uint16_t>(kWindowMask + 1 - reader.windowAt);
        if (piece > count) piece = count;
        reader.window.write(reader.windowAt, from, piece);
        from += piece;
        count = static_cast<uint16_t>(count - piece);
        Advance(reader, piece);
    }
}

void CopyStored(ArchiveReader& reader, uint32_t count) {
    Settle(reader);
    // The whole bytes the bits still hold (a stored block's first ones, read with its header) come
    // first, then the buffer's, then runs straight from the buffer: nothing is read twice, so the
    // input only ever goes on (a split archive's parts come one after the other).
    while (count && !reader.error) {
        if (reader.bitCount) {
            reader.run[reader.runCount++] = static_cast<uint8_t>(reader.bits);
            reader.bits >>= 8;
            reader.bitCount = static_cast<uint8_t>(reader.bitCount - 8);
            // The bits above the count repeat the buffer's next bytes, which are taken from there.
            if (!reader.bitCount) reader.bits = 0;
            --count;
        } else {
            if (reader.bufferAt == reader.bufferFill) Refill(reader);
            uint16_t run = static_cast<uint16_t>(kRunBytes - reader.runCount);
            uint16_t held = static_cast<uint16_t>(reader.bufferFill - reader.bufferAt);
            if (run > held) run = held;
            if (run > count) run = static_cast<uint16_t>(count);
            if (!run) return Damaged(reader);  // the stored bytes run on past the packed size
            MoveBytes(reader.run + reader.runCount, reader.buffer + reader.bufferAt, run);
            reader.bufferAt = static_cast<uint16_t>(reader.bufferAt + run);
            reader.runCount = static_cast<uint16_t>(reader.runCount + run);
            count -= run;
        }
        if (reader.runCount == kRunBytes) FlushRun(reader);
    }
}

bool UnpackEntry(ArchiveReader& reader, const ArchiveEntry& entry, const WindowOps& window) {
    ZipLocalRecord& local = reader.record.local;
    const ZipEntryRecord& record = entry.record;
    Load(reader, record.localOffset, &local, sizeof local);
    if (local.signature != kLocalSignature) Damaged(reader);
    // The sizes are the central directory's: a data descriptor behind the data changes nothing.
    SetBytes(&reader.window, 0, sizeof reader - offsetof(ArchiveReader, window));
    reader.inAt = record.localOffset + kLocalBytes + local.nameLength + local.extraLength;
    reader.inLeft = record.packedSize;
    if (reader.inAt + record.packedSize < reader.inAt) Damaged(reader);
    reader.expected = record.size;
    reader.crc = 0xFFFFFFFF;
    reader.window = window;
    if (record.method == kDeflated) Inflate(reader);
    else
        CopyStored(reader, record.size);
    FlushRun(reader);
    Flush(reader, reader.windowAt);
    if (reader.produced != record.size || ~reader.crc != record.crc) Damaged(reader);
    return !reader.error;
}
