// The inflate of deflated members (RFC 1951): stored, fixed and dynamic blocks, the full 32 KB
// window. Codes of up to kFastBits bits are looked up, longer ones walked from their counts per length.
#include "core/archive_reader.h"
#include "core/bytes.h"

namespace {

// Canonical codes from code lengths: symbols sorted by length, then by value (one pass over the
// lengths for each length: small rather than fast). Then the lookup, made one length longer at a
// time: the indices so far once more behind themselves (every shorter code at both of its longer
// indices), then this length's codes. The stream's bits come lowest first, so the lookup is by
// the code reversed: adding one to a code adds at the reversed code's highest bit, and a code
// made one bit longer (a 0 behind it) is the same number reversed.
void Build(HuffmanTable& table, const uint8_t* lengths, uint16_t count) {
    SetBytes(table.count, 0, sizeof table.count);
    uint16_t* symbol = table.symbol;
    for (uint8_t length = 1; length < 16; ++length)
        for (uint16_t i = 0; i < count; ++i)
            if (lengths[i] == length) {
                ++table.count[length];
                *symbol++ = i;
            }
    table.fast[0] = 0;
    symbol = table.symbol;
    uint16_t next = 0;  // the next code, reversed
    for (uint16_t top = 1, length = 1; length <= kFastBits; top = static_cast<uint16_t>(top << 1), ++length) {
        MoveBytes(table.fast + top, table.fast, top * sizeof *table.fast);
        // A set of codes that oversubscribes its lengths wraps round to code 0: still inside the
        // lookup, and its data fails its CRC-32.
        for (uint16_t n = table.count[length]; n; --n) {
            table.fast[next] = static_cast<uint16_t>(length << 9 | *symbol++);
            uint16_t bit = top;
            for (; next & bit; bit = static_cast<uint16_t>(bit >> 1)) next = static_cast<uint16_t>(next ^ bit);
            next = static_cast<uint16_t>(next | bit);
        }
    }
}

// The symbol of a code longer than kFastBits bits, as length << 9 | symbol, walked from the
// counts per length (0: no symbol has the code). `offset` is the code read so far less the first
// code of its length: below that length's count, it is the symbol.
[[gnu::noinline]] uint16_t Walk(const HuffmanTable& table, uint16_t bits) {
    const uint16_t* symbols = table.symbol;
    uint16_t offset = 0;
    for (uint8_t length = 1; length < 16; ++length, bits = static_cast<uint16_t>(bits >> 1)) {
        offset = static_cast<uint16_t>(offset << 1 | (bits & 1));
        uint16_t count = table.count[length];
        if (offset < count) return static_cast<uint16_t>(length << 9 | symbols[offset]);
        symbols += count;
        offset = static_cast<uint16_t>(offset - count);
    }
    return 0;
}

// One symbol, looked up or walked; a code no symbol has (an incomplete table) or one longer
// than the bits left refuses the data.
uint16_t Decode(ArchiveReader& reader, const HuffmanTable& table) {
    if (reader.bitCount < 15) FillBits(reader);
    uint16_t found = table.fast[reader.bits & ((1u << kFastBits) - 1)];
    if (!found) found = Walk(table, static_cast<uint16_t>(reader.bits));
    uint8_t length = static_cast<uint8_t>(found >> 9);
    if (!found || length > reader.bitCount) {
        Damaged(reader);
        return 0;
    }
    reader.bits >>= length;
    reader.bitCount = static_cast<uint8_t>(reader.bitCount - length);
    return found & 0x1FF;
}

// A length (groups of 4 codes, from 3) or a distance (groups of 2, from 1): the first two groups
// have no extra bits, each later group one more than the one before.
uint16_t Span(ArchiveReader& reader, uint16_t symbol, uint8_t shift, uint16_t offset) {
    uint16_t group = static_cast<uint16_t>(1u << shift);
    if (symbol < 2 * group) return static_cast<uint16_t>(symbol + offset);
    uint8_t extra = static_cast<uint8_t>((symbol >> shift) - 1);
    uint16_t base = static_cast<uint16_t>((group + (symbol & (group - 1))) << extra);
    return static_cast<uint16_t>(base + offset + TakeBits(reader, extra));
}

void Stored(ArchiveReader& reader) {
    TakeBits(reader, reader.bitCount & 7);  // the rest of the byte dropped: on to the next byte boundary
    uint16_t length = TakeBits(reader, 16);
    if (TakeBits(reader, 16) != static_cast<uint16_t>(~length)) Damaged(reader);
    // The bits are at a byte boundary again: the bytes come as they are.
    CopyStored(reader, length);
}

// The code lengths of a fixed (type 1) or dynamic (type 2) block, literal/length codes first and
// the distance codes right behind them, and the two tables built from them.
void Tables(ArchiveReader& reader, uint16_t type) {
    static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    uint8_t* lengths = reader.lengths;
    uint16_t literals = 288, distances = 30;
    if (type == 1) {
        // The fixed codes' lengths in runs: count, then length.
        static constexpr uint8_t kFixed[] = {144, 8, 112, 9, 24, 7, 8, 8, 30, 5};
        uint8_t* at = lengths;
        for (const uint8_t* run = kFixed; run < kFixed + sizeof kFixed; run += 2) {
            SetBytes(at, run[1], run[0]);
            at += run[0];
        }
    } else {
        literals = static_cast<uint16_t>(TakeBits(reader, 5) + 257);
        distances = static_cast<uint16_t>(TakeBits(reader, 5) + 1);
        uint16_t codes = static_cast<uint16_t>(TakeBits(reader, 4) + 4);
        if (literals > 286 || distances > 30) return Damaged(reader);
        SetBytes(lengths, 0, 19);
        for (uint16_t i = 0; i < codes; ++i) lengths[kOrder[i]] = static_cast<uint8_t>(TakeBits(reader, 3));
        Build(reader.literals, lengths, 19);  // the code-length code, for the lengths that follow
        uint16_t total = static_cast<uint16_t>(literals + distances);
        // Each pass takes at least one length, so the loop ends even on a refused stream.
        for (uint16_t i = 0; i < total;) {
            uint16_t symbol = Decode(reader, reader.literals);
            if (symbol < 16) {
                lengths[i++] = static_cast<uint8_t>(symbol);
                continue;
            }
            // 16: the last length 3 to 6 times (2 bits); 17: 3 to 10 zeros (3 bits); 18: 11 to 138 (7 bits).
            symbol = static_cast<uint16_t>(symbol - 16);
            uint8_t value = 0;
            if (!symbol) {
                if (!i) return Damaged(reader);
                value = lengths[i - 1];
            }
            uint16_t repeat = symbol == 2 ? static_cast<uint16_t>(11 + TakeBits(reader, 7))
                                          : static_cast<uint16_t>(3 + TakeBits(reader, static_cast<uint8_t>(symbol + 2)));
            if (repeat > total - i) return Damaged(reader);
            SetBytes(lengths + i, value, repeat);
            i = static_cast<uint16_t>(i + repeat);
        }
        if (!lengths[256]) return Damaged(reader);  // no end of the block
    }
    Build(reader.literals, lengths, literals);
    Build(reader.distances, lengths + literals, distances);
}

void Codes(ArchiveReader& reader) {
    for (;;) {
        uint16_t symbol = Decode(reader, reader.literals);
        if (reader.error || symbol == 256) return;
        if (symbol < 256) {
            Emit(reader, static_cast<uint8_t>(symbol));
            continue;
        }
        symbol = static_cast<uint16_t>(symbol - 257);
        if (symbol > 28) return Damaged(reader);
        uint16_t length = symbol == 28 ? 258 : Span(reader, symbol, 2, 3);
        uint16_t code = Decode(reader, reader.distances);
        if (code > 29) return Damaged(reader);
        CopyBack(reader, Span(reader, code, 1, 1), length);
    }
}

}  // namespace

void Inflate(ArchiveReader& reader) {
    uint16_t last;
    do {
        uint16_t header = TakeBits(reader, 3);  // the last-block bit, then the type
        last = header & 1;
        uint16_t type = static_cast<uint16_t>(header >> 1);
        if (type == 0) {
            Stored(reader);
            continue;
        }
        if (type == 3) Damaged(reader);
        else Tables(reader, type);
        if (!reader.error) Codes(reader);
    } while (!last && !reader.error);
}
