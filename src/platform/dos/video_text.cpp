// Text straight into video memory (B000h or B800h, chosen at the first call), and window blanking.
#include "platform/dos/dos_call.h"

namespace {
uint16_t videoSegment;  // 0 until the first WriteText
bool retraceWait;       // CGA: store each cell during a horizontal retrace, against snow

constexpr uint16_t kStatusPort = 0x3DA;
constexpr uint16_t kRowBytes = 160;

void ChooseVideoOutput() {
    if (MonochromeCrt()) {
        videoSegment = 0xB000;
        return;
    }
    videoSegment = 0xB800;
    retraceWait = !EgaPresent();
}
}  // namespace

void WriteText(View text, uint16_t row, uint16_t column, uint8_t attribute) {
    if (!videoSegment) ChooseVideoOutput();
    uint16_t offset = static_cast<uint16_t>((row - 1) * kRowBytes + (column - 1) * 2);
    if (!text.n) return;
    uint16_t cell = static_cast<uint16_t>(attribute << 8);
    // One loop for both: AL the character (LODSB from DS:SI), AH the attribute, FS:DI the cell.
    // INB only writes AL, so the wait for the retrace runs before the character is loaded.
    asm volatile(
        "movw %w[segment], %%fs\n"
        "1:\ttestb %b[wait], %b[wait]\n\tjz 3f\n"
        "2:\tinb %%dx, %%al\n\ttestb $1, %%al\n\tjnz 2b\n\tcli\n"
        "4:\tinb %%dx, %%al\n\ttestb $1, %%al\n\tjz 4b\n"
        "3:\tlodsb\n\tmovw %%ax, %%fs:(%%di)\n\tsti\n"
        "\taddw $2, %%di\n\tloop 1b"
        : "+S"(text.p), "+D"(offset), "+c"(text.n), "+a"(cell)
        : [segment] "r"(videoSegment), [wait] "q"(retraceWait), "d"(kStatusPort)
        : "memory", "cc");
}

void ClearWindow(uint16_t top, uint16_t left, uint16_t bottom, uint16_t right, uint8_t attribute,
                 uint8_t function, uint8_t lines) {
    Video(static_cast<uint16_t>(function << 8 | lines), static_cast<uint16_t>(attribute << 8),
         static_cast<uint16_t>(top * 256 + left - 257), static_cast<uint16_t>(bottom * 256 + right - 257));
}
