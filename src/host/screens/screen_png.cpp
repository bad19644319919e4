// The screen as a PNG: glyphs read from PSF1 console fonts, pixels deflated by zlib.
#include "host/screens/screen_png.h"

#include <zlib.h>

#include <map>

#include "host/screens/cp437.h"

namespace {

// Bitmaps are 16 bytes, one per pixel line with bit 7 leftmost, so the arrays of 16 below and the
// height test in ReadPsf1 must change together with these sizes.
constexpr int kGlyphWidth = 8, kGlyphHeight = 16;
// In the order a character is looked for; Uni2 alone lacks some of the line and block glyphs.
constexpr const char* kFontFiles[] = {"FullGreek-VGA16.psf.gz", "Lat15-VGA16.psf.gz", "Uni2-VGA16.psf.gz",
                                      "Lat2-VGA16.psf.gz"};
// Characters the fonts draw under another code point.
constexpr uint16_t kAlternatives[][2] = {{0x25BA, 0x25B6}, {0x25C4, 0x25C0}, {0x2022, 0x2219}, {0x2302, 0x25B3}};
// Indexed by half an attribute byte: 0x4F draws its set pixels with entry 15 (white) on entry 4
// (red).
constexpr uint8_t kPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

using Font = std::map<uint16_t, std::array<uint8_t, 16>>;

// gzread gives 0 at the end of the data and a negative number on an error, so a damaged file
// returns false though `bytes` may already hold part of it.
bool ReadGzip(const std::string& path, std::string& bytes) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) return false;
    char buffer[8192];
    int n;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
    bool whole = n == 0;
    gzclose(file);
    return whole;
}

// A PSF1 font of 8x16 glyphs with its Unicode table, by character; empty when it is none.
Font ReadPsf1(const std::string& data) {
    Font font;
    if (data.size() < 4 || static_cast<uint8_t>(data[0]) != 0x36 || static_cast<uint8_t>(data[1]) != 0x04)
        return font;
    uint8_t mode = static_cast<uint8_t>(data[2]), height = static_cast<uint8_t>(data[3]);
    // Bit 0 of the mode selects 512 glyphs, bit 1 announces the Unicode table. With 256 glyphs the
    // table starts at 4 + 256 * 16 = 4100.
    size_t count = mode & 1 ? 512 : 256;
    if (height != kGlyphHeight || !(mode & 2) || data.size() < 4 + count * height) return font;
    size_t index = 0;
    for (size_t at = 4 + count * height; index < count && at + 2 <= data.size(); at += 2) {
        uint16_t code = static_cast<uint16_t>(static_cast<uint8_t>(data[at]) | static_cast<uint8_t>(data[at + 1]) << 8);
        if (code == 0xFFFF) {
            // 0xFFFF closes one glyph's list of characters, so the index advances even for a glyph
            // whose list is empty.
            ++index;
        } else if (code != 0xFFFE && !font.count(code)) {
            // The first glyph that lists a character keeps it; later ones are passed over by the
            // count test.
            std::array<uint8_t, 16> glyph;
            for (int line = 0; line < kGlyphHeight; ++line)
                glyph[line] = static_cast<uint8_t>(data[4 + index * height + static_cast<size_t>(line)]);
            font[code] = glyph;
        }
    }
    return font;
}

// High byte first, as PNG stores its numbers: 640 becomes 00 00 02 80.
void Put32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

// The length counts the body alone, while the CRC covers the four letters of the kind as well.
void Chunk(std::string& png, const char* kind, const std::string& body) {
    Put32(png, static_cast<uint32_t>(body.size()));
    std::string typed = std::string(kind, 4) + body;
    png += typed;
    Put32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                           static_cast<uInt>(typed.size()))));
}

}  // namespace

// One usable font is enough. On failure `problem` is set and `glyphs` stays as it was.
bool LoadGlyphs(const std::string& folder, Glyphs& glyphs, std::string& problem) {
    std::vector<Font> fonts;
    for (const char* name : kFontFiles) {
        std::string data;
        if (!ReadGzip(folder + "/" + name, data)) continue;
        Font font = ReadPsf1(data);
        if (!font.empty()) fonts.push_back(std::move(font));
    }
    if (fonts.empty()) {
        problem = std::string("no VGA console font in ") + folder + ": apt-get install console-setup-linux";
        return false;
    }
    // A hollow box stands in for a character that no font has, so the gap shows in the picture.
    const std::array<uint8_t, 16> box = {0, 0, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7E, 0, 0};
    glyphs.assign(256, std::array<uint8_t, 16>{});
    for (int code = 0; code < 256; ++code) {
        if (code == 0 || code == 32 || code == 255) continue;  // blanks
        // The second entry stays 0 when there is no alternative, and the search skips a 0.
        uint16_t wanted[2] = {Cp437Character(static_cast<uint8_t>(code)), 0};
        for (const auto& pair : kAlternatives)
            if (pair[0] == wanted[0]) wanted[1] = pair[1];
        const std::array<uint8_t, 16>* found = nullptr;
        // Characters outside, fonts inside: 0x25BA is looked for in every font before 0x25B6 is
        // tried in the first.
        for (uint16_t c : wanted)
            for (const Font& font : fonts)
                if (!found && c && font.count(c)) found = &font.at(c);
        glyphs[static_cast<size_t>(code)] = found ? *found : box;
    }
    return true;
}

// Needs the 256 glyphs that LoadGlyphs fills in, since the screen's bytes index them directly.
// Returns an empty string when compression fails.
std::string ScreenPng(const Screen& screen, const Glyphs& glyphs) {
    const uint32_t width = screen.columns * kGlyphWidth, height = screen.rows * kGlyphHeight;
    // A shape of 8-line cells (06-07h, the default) is drawn as the VGA draws it in 16 lines.
    bool scaled = screen.cursorBottom < 8 && screen.cursorTop < 8;
    const int top = scaled ? screen.cursorTop * 2 : screen.cursorTop;
    const int bottom = scaled ? screen.cursorBottom * 2 + 1 : screen.cursorBottom;
    std::string pixels;
    // Each pixel line is a filter byte and three bytes per pixel: 80x25 cells make 1921 * 400
    // bytes.
    pixels.reserve((width * 3 + 1) * height);
    for (uint16_t row = 1; row <= screen.rows; ++row)
        for (int line = 0; line < kGlyphHeight; ++line) {
            pixels += '\0';  // filter: none
            for (uint16_t column = 1; column <= screen.columns; ++column) {
                uint8_t attribute = screen.Attribute(row, column);
                uint8_t bits = glyphs[screen.Character(row, column)][static_cast<size_t>(line)];
                bool cursor = screen.cursorVisible && row == screen.cursorRow && column == screen.cursorColumn &&
                              line >= top && line <= bottom;
                // All bits set paints the cursor's lines solid in the character's foreground
                // colour.
                if (cursor) bits = 0xFF;
                for (int bit = 7; bit >= 0; --bit) {
                    // Bit 7 of the attribute shown as a bright background, where hardware may blink.
                    const uint8_t* colour = kPalette[bits >> bit & 1 ? attribute & 0x0F : attribute >> 4];
                    pixels.append(reinterpret_cast<const char*>(colour), 3);
                }
            }
        }
    std::string header;
    Put32(header, width);
    Put32(header, height);
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter set, no interlace
    // compress2 takes the buffer's capacity in packedSize and leaves the real size there, hence
    // the resize afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(pixels.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(pixels.data()),
                  static_cast<uLong>(pixels.size()), 9) != Z_OK)
        return "";
    packed.resize(packedSize);
    std::string png = "\x89PNG\r\n\x1a\n";
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    return png;
}
