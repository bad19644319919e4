// The host decoder of the squeezed load image (the format is in squeezed_image.h).
#include "squeezed_image.h"

#include <cstdint>

namespace {

// Expands a squeezed load image in memory, either from a bare stream or from the MZ file that
// carries it. The installer path checks the header, cuts out the bytes between the header and the
// entry point, and hands them to the stream path. That path decodes literals and back-references
// until the end mark, then turns call operands back into relative form over the finished image.
// Bits and whole bytes come from one shared read position, so the order of reads is part of the
// format.
constexpr size_t kHeaderParagraphsAt = 8;  // MZ header fields, as the loader reads them
constexpr size_t kEntryIpAt = 20;
constexpr size_t kEntryCsAt = 22;
constexpr unsigned kEndMark = 258;
constexpr unsigned kFarOffset = 1280;

// Reads as the expander does: the bit byte in an 8-bit register whose lowest 1 marks the bits left.
struct Reader {
    const std::string& stream;
    size_t at = 0;
    // Holding just the mark, the register makes the first Bit() fetch a byte.
    unsigned bits = 0x80;
    bool overrun = false;

    unsigned Byte() {
        if (at >= stream.size()) {
            // Zeros past the end read as stop bits, so Number() still finishes and callers can
            // test the flag afterwards.
            overrun = true;
            return 0;
        }
        return static_cast<uint8_t>(stream[at++]);
    }
    unsigned Bit() {
        bits <<= 1;
        unsigned bit = bits >> 8;
        bits &= 0xFF;
        if (bits == 0) {  // only the mark was left: the next bit byte, the mark shifted in below
            unsigned byte = Byte();
            bits = (byte << 1 | bit) & 0xFF;
            bit = byte >> 7;
        }
        return bit;
    }
    // G2 when `more` is already given, G1 otherwise; false past 16 bits or past the stream.
    bool Number(bool more, unsigned& value) {
        // Each data bit follows a continue bit: 1,1,1,0,0 gives 1, 3, 6. G1 starts at 1, G2 at 2.
        value = 1;
        while (more || Bit()) {
            more = false;
            value = value << 1 | Bit();
            if (value > 0xFFFF) return false;
        }
        return !overrun;
    }
};

unsigned Word(const std::string& bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<unsigned>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

bool Fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

}  // namespace

bool ExpandStream(const std::string& stream, std::string& image, std::string& error) {
    image.clear();
    Reader in{stream};
    image.push_back(static_cast<char>(in.Byte()));
    if (in.overrun) return Fail(error, "the stream is empty");
    size_t offset = 0;
    for (;;) {
        if (!in.Bit()) {
            unsigned byte = in.Byte();
            if (in.overrun) return Fail(error, "the stream ends inside a token");
            image.push_back(static_cast<char>(byte));
        } else {
            unsigned code = 0;
            if (!in.Number(true, code))
                return Fail(error, in.overrun ? "the stream ends inside a token" : "a number past 16 bits");
            if (code == kEndMark) break;
            if (code > kEndMark) return Fail(error, "an offset past 65280");
            // Code 4 with byte 0xFF gives 256 + 0 + 1 = 257. An overrun in this Byte() is caught
            // by the length's Number() below.
            if (code > 2) offset = (code - 3) * 256 + (255 - in.Byte()) + 1;
            else if (offset == 0) return Fail(error, "a repeated offset before any offset");
            unsigned length = 0;
            if (!in.Number(false, length))
                return Fail(error, in.overrun ? "the stream ends inside a token" : "a number past 16 bits");
            // The shortest match is 2 bytes, or 3 from offset 1281 on.
            length += 1 + (offset > kFarOffset ? 1 : 0);
            if (offset > image.size()) return Fail(error, "an offset before the image's start");
            if (image.size() + length > kSqueezedImageLimit) return Fail(error, "the image passes 64 KB");
            // Copying bytewise lets a match overlap its own output: offset 1 repeats the last
            // byte.
            for (unsigned i = 0; i < length; ++i) image.push_back(image[image.size() - offset]);
        }
        if (image.size() > kSqueezedImageLimit) return Fail(error, "the image passes 64 KB");
    }
    if (in.at != stream.size()) return Fail(error, "bytes follow the end mark");
    for (size_t i = 0; i + 2 < image.size();) {
        if (static_cast<uint8_t>(image[i]) != 0xE8) {
            ++i;
            continue;
        }
        // Operands are stored as displacement plus their own position, modulo 64K: 0x0301 at
        // 0x0101 becomes 0x0200.
        unsigned word = (Word(image, i + 1) - static_cast<unsigned>(i + 1)) & 0xFFFF;
        image[i + 1] = static_cast<char>(word & 0xFF);
        image[i + 2] = static_cast<char>(word >> 8);
        // Skips the operand, so an 0xE8 inside it is not converted.
        i += 3;
    }
    return true;
}

bool ExpandInstaller(const std::string& file, std::string& image, std::string& error) {
    image.clear();
    if (file.size() < 28 || file[0] != 'M' || file[1] != 'Z') return Fail(error, "no MZ header");
    size_t start = Word(file, kHeaderParagraphsAt) * size_t{16};
    // With CS zero, IP counts from the load image's start, so it equals the length of the stream
    // before the entry point.
    size_t length = Word(file, kEntryIpAt);
    if (Word(file, kEntryCsAt) != 0 || length == 0) return Fail(error, "the entry point is not behind a stream");
    if (start + length > file.size()) return Fail(error, "the stream passes the file's end");
    // A separate buffer keeps a partial expansion out of the caller's image, which stays empty on
    // failure.
    std::string expanded;
    if (!ExpandStream(file.substr(start, length), expanded, error)) return false;
    image.swap(expanded);
    return true;
}
