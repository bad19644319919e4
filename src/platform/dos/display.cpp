// What display the program runs on: the adapter code (fixed at the first call) and the text screen size.
#include "platform/dos/dos_call.h"
#include "platform/video_config.h"
#include "platform/memory.h"

namespace {
uint8_t adapterCode;  // 0 until the first DisplayAdapterType

constexpr uint16_t kMonoStatusPort = 0x3BA;

// A Hercules card toggles bit 7 of its status port with the vertical retrace.
BEFORE_COMMANDS bool HerculesRetrace() {
    uint8_t first = InPort(kMonoStatusPort) & 0x80;
    for (uint16_t i = 0; i < 32768; ++i)
        if ((InPort(kMonoStatusPort) & 0x80) != first) return true;
    return false;
}

BEFORE_COMMANDS uint8_t DetectAdapter() {
    bool mono = MonochromeCrt();
    if (mono && HerculesRetrace()) return 2;
    Video(0x1A00);
    uint8_t al = static_cast<uint8_t>(regs.ax), display = static_cast<uint8_t>(regs.bx);
    if (al == 0x1A) {
        if (display == 7) return mono ? 6 : 11;
        if (display == 8) return mono ? 6 : 7;
    }
    if (EgaPresent()) {
        bool bothSwitches = (regs.cx & 0x06) == 0x06;
        bool colour = (regs.bx & 0xFF00) == 0;
        if (bothSwitches && colour) return 10;
        if (!bothSwitches) return colour ? 5 : 4;
    }
    if (mono) return 1;
    if (al == 0) return 3;
    return display == 0x0B ? 8 : 9;
}
}  // namespace

__attribute__((noinline)) bool MonochromeCrt() { return FarByte(0x40, 0x63) == 0xB4; }

bool EgaPresent() {
    Video(0x1200, 0x0010);
    return (regs.bx & 0xFF) != 0x10;
}

BEFORE_COMMANDS uint8_t DisplayAdapterType() {
    if (!adapterCode) adapterCode = DetectAdapter();
    return adapterCode;
}

BEFORE_COMMANDS VideoConfig VideoConfiguration() {
    Video(0x0F00);
    uint16_t modeAx = regs.ax;
    if (!EgaPresent()) return VideoConfigFrom(modeAx, false, 0);
    Video(0x1130);  // font information: DL = rows - 1
    return VideoConfigFrom(modeAx, true, static_cast<uint8_t>(regs.dx));
}
