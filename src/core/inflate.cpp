// The inflate of deflated members (RFC 1951): stored, fixed and dynamic blocks, the full 32 KB
// window. Codes of up to kFastBits bits are looked up, longer ones walked from their counts per
// length. The decode of a block keeps its bits, its input and its output in locals; its bytes go
// into the run, which matches are copied from (from the window only what lies before the run).
#include "core/archive_reader.h"
#include "core/bytes.h"

namespace {

constexpr uint16_t kFastMask = (1u << kFastBits) - 1;
constexpr uint16_t kNoCode = 0x1FF;  // a code no symbol has: length 0 and a symbol beyond all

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
// counts per length (kNoCode: no symbol has the code). `offset` is the code read so far less the
// first code of its length: below that length's count, it is the symbol.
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
    return kNoCode;
}

[[gnu::always_inline]] inline uint16_t Lookup(const HuffmanTable& table, BitBuffer bits) {
    uint16_t found = table.fast[bits & kFastMask];
    return found ? found : Walk(table, static_cast<uint16_t>(bits));
}

// The bits topped up to at least kBitBufferBits - 8 with whole bytes: one load of a long at `in`,
// put above the bits held, and as many bytes counted as fit. Room for the load: the caller's.
[[gnu::always_inline]] inline void TopUp(BitBuffer& bits, uint8_t& count, const uint8_t*& in) {
    BitBuffer next;
    MoveBytes(&next, in, sizeof next);
    bits |= next << count;
    in += (kBitBufferBits - 1 - count) >> 3;
    count = static_cast<uint8_t>(count | (kBitBufferBits - 8));
}

// The reader's bits topped up, the buffer checked first.
[[gnu::noinline]] void TopUpReader(ArchiveReader& reader) {
    if (reader.bufferAt + kReadAhead > reader.bufferFill) Refill(reader);
    const uint8_t* in = reader.buffer + reader.bufferAt;
    TopUp(reader.bits, reader.bitCount, in);
    reader.bufferAt = static_cast<uint16_t>(in - reader.buffer);
}

[[gnu::always_inline]] inline uint16_t Take(BitBuffer& bits, uint8_t& count, uint8_t n) {
    uint16_t value = static_cast<uint16_t>(bits & ((1ul << n) - 1));
    bits >>= n;
    count = static_cast<uint8_t>(count - n);
    return value;
}

// One symbol of the code-length code (kNoCode for none).
uint16_t Decode(ArchiveReader& reader, const HuffmanTable& table) {
    TakeBits(reader, 0);  // the bits topped up
    uint16_t found = Lookup(table, reader.bits);
    TakeBits(reader, static_cast<uint8_t>(found >> 9));
    return found & 0x1FF;
}

// The bytes of a match that lie before the run, `back` bytes before it, out of the window, as
// far as the match reaches: their count.
[[gnu::noinline]] uint16_t FromWindow(ArchiveReader& reader, uint8_t* to, uint16_t back, uint16_t length) {
    uint16_t from = static_cast<uint16_t>((reader.windowAt - back) & kWindowMask);
    uint16_t count = length < back ? length : back;
    uint16_t first = static_cast<uint16_t>(kWindowMask + 1 - from);  // up to the window's end
    if (first > count) first = count;
    reader.window.read(from, to, first);
    if (count > first) reader.window.read(0, to + first, static_cast<uint16_t>(count - first));
    return count;
}

// The symbols of one block up to its end, into the run; out to the window whenever the run holds
// more than a match could add to it.
void Codes(ArchiveReader& reader) {
    BitBuffer& bits = reader.bits;
    uint8_t& count = reader.bitCount;
    uint8_t* out = reader.run + reader.runCount;
    uint8_t* const full = reader.run + (kRunBytes - kLongestMatch);
    for (;;) {
        if (out > full) {
            reader.runCount = static_cast<uint16_t>(out - reader.run);
            FlushRun(reader);
            out = reader.run;
        }
        // Enough bits for a code and a length's extra bits; a top-up gives at least 24.
        if (count < 15 + 5) {
            TopUpReader(reader);
            if (reader.error) break;
        }
        uint16_t found = Lookup(reader.literals, bits);
        Take(bits, count, static_cast<uint8_t>(found >> 9));
        if (!(found & 0x100)) {
            *out++ = static_cast<uint8_t>(found);
            continue;
        }
        uint8_t span = static_cast<uint8_t>(found);  // the symbol less 256
        if (!span) break;                            // the block's end
        if (span > kLengthCodes) {
            Damaged(reader);
            break;
        }
        --span;
        uint16_t length = static_cast<uint16_t>(reader.spanBase[span] + Take(bits, count, reader.spanExtra[span]));
        if (count < 15) TopUpReader(reader);
        found = Lookup(reader.distances, bits);
        Take(bits, count, static_cast<uint8_t>(found >> 9));
        found &= 0x1FF;
        if (found >= kSpans - kLengthCodes) {
            Damaged(reader);
            break;
        }
        span = static_cast<uint8_t>(found + kLengthCodes);
        uint8_t extra = reader.spanExtra[span];
        if (count < extra) TopUpReader(reader);
        uint16_t distance = static_cast<uint16_t>(reader.spanBase[span] + Take(bits, count, extra));
        uint16_t held = static_cast<uint16_t>(out - reader.run);
        if (distance > held) {
            uint16_t back = static_cast<uint16_t>(distance - held);
            // Nothing before the member's first byte may be referred to.
            if (back > reader.produced) {
                Damaged(reader);
                break;
            }
            uint16_t taken = FromWindow(reader, out, back, length);
            out += taken;
            length = static_cast<uint16_t>(length - taken);
        }
        CopyForward(out, out - distance, length);
        out += length;
    }
    reader.runCount = static_cast<uint16_t>(out - reader.run);
    Settle(reader);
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
            if (symbol > 2) return Damaged(reader);  // no code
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

uint16_t TakeBits(ArchiveReader& reader, uint8_t count) {
    TopUpReader(reader);
    return Take(reader.bits, reader.bitCount, count);
}

void BuildTables(ArchiveReader& reader) {
    for (uint16_t value = 0; value < 256; ++value) {
        uint32_t crc = Crc32Step(0, static_cast<uint8_t>(value));
        for (uint8_t zeros = 0; zeros < 4; ++zeros) {
            reader.crcTable[zeros][value] = crc;
            crc = Crc32Step(crc, 0);  // one zero byte more
        }
    }
    // Lengths from 3 in groups of 4 codes, distances from 1 in groups of 2: the first two groups
    // have no extra bits, each later group one more than the one before.
    uint16_t* base = reader.spanBase;
    uint8_t* extra = reader.spanExtra;
    for (uint8_t shift = 2; shift; --shift) {
        uint16_t value = static_cast<uint16_t>(2 * shift - 1);
        for (uint8_t code = 0; code < 31 - shift; ++code) {
            uint8_t bits = static_cast<uint8_t>(code >> shift);
            if (bits) --bits;
            *base++ = value;
            *extra++ = bits;
            value = static_cast<uint16_t>(value + (1u << bits));
        }
    }
    reader.spanBase[kLengthCodes - 1] = 258;  // the longest match has a code of its own
    reader.spanExtra[kLengthCodes - 1] = 0;
}
