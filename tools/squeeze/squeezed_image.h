// The squeezed load image: the installer's program as ZEPHINST.EXE carries it, and its host decoder.
//
// The file: the MZ header as linked (its free space untouched), then the stream, then the expander
// (src/platform/dos/squeeze/expand.S) at the entry point, then the spare byte the first save
// overwrites. The entry IP is the stream's length; CS is 0.
//
// The stream, read front to back: its first byte is the image's first byte. Then tokens. Bits come
// high bit first from bit bytes; a bit byte is taken from the stream when the one before is used
// up, so each lies in front of the bytes read after its first bit.
//   0                 a literal: the next stream byte.
//   1 G2              a match. G2 (below) is 2: the last offset again. G2 is 258: the end.
//                     Otherwise the offset - 1 is (G2 - 3) * 256 plus the next stream byte's
//                     complement (0 to 65279). Then G1: the length is G1 + 1, one more when the
//                     offset passes 1280. Each byte is copied from the offset back, in order, so
//                     a match may overlap the bytes it makes.
//   G1, G2            a number from 1 (G1) or from 2 (G2) up, Elias gamma with the bits shuffled:
//                     the value starts as 1; G1 first asks "more?" (a bit 1), G2 goes on at once;
//                     each step takes one bit into the value from below, then asks "more?" again.
// Then the calls: every E8h byte of the image whose two next bytes lie inside it holds in them
// its word plus its own position + 1 (a near call's relative target made absolute, so that calls
// to one function repeat); the expander takes that off again, front to back, and steps over the
// two bytes. The image is the linked program byte for byte.
#pragma once
#include <cstddef>
#include <string>

// The most bytes an image may expand to: the program's 64 KB segment.
constexpr size_t kSqueezedImageLimit = 0x10000;

// Expands a stream that must end with its end mark at its last byte; false with the reason on
// any read past it, an offset before the image, a repeat before any offset, or an image past
// kSqueezedImageLimit.
bool ExpandStream(const std::string& stream, std::string& image, std::string& error);

// An installer file whose load image is squeezed: the header's IP gives the stream. False
// (image empty, error given) when it is not one: an entry at 0, or a stream that does not expand.
bool ExpandInstaller(const std::string& file, std::string& image, std::string& error);
