// Console and keyboard on the simulated PC: the same BIOS calls as on DOS, through SimInterrupt,
// plus video memory, standard output, the key queue and the tick counter.
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/sim/sim_internal.h"
#include "platform/video_config.h"

bool SimMonochromeCrt(uint8_t code);

static RegisterRecord Bios(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    RegisterRecord r{};
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    SimInterrupt(0x10, r);
    return r;
}

static uint16_t ActivePage() { return Bios(0x0F00).bx & 0xFF00; }

void ClearWindow(uint16_t top, uint16_t left, uint16_t bottom, uint16_t right, uint8_t attribute,
                 uint8_t function, uint8_t lines) {
    Bios(static_cast<uint16_t>(function * 256 + lines), static_cast<uint16_t>(attribute * 256),
         static_cast<uint16_t>(top * 256 + left - 257), static_cast<uint16_t>(bottom * 256 + right - 257));
}

void WriteText(View text, uint16_t row, uint16_t column, uint8_t attribute) {
    if (!simRun.outputChosen) {
        simRun.outputChosen = true;
        // The DOS build asks for an EGA on a colour display, to wait for the retrace on a CGA;
        // the simulated screen never snows, but the machine sees the same question.
        if (!SimMonochromeCrt(sim.adapterCode)) Bios(0x1200, 0x0010);
    }
    // Offsets as the 16-bit code computes them; cells past the 32 KB are lost.
    uint16_t offset = static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2);
    for (uint16_t i = 0; i < text.n; ++i, offset = static_cast<uint16_t>(offset + 2)) {
        uint16_t cellRow = offset / 160, cellColumn = (offset % 160) / 2;
        if (cellRow >= sim.rows || cellColumn >= sim.columns) ++sim.writesOutsideScreen;
        if (offset + 1u < sim.video.size()) {
            sim.video[offset] = static_cast<uint8_t>(text.p[i]);
            sim.video[offset + 1] = attribute;
        }
    }
}

void MoveCursor(uint16_t row, uint16_t column) {
    Bios(0x0200, ActivePage(), 0, static_cast<uint16_t>((row - 1) * 256 + column - 1));
}

static void SetCursorStart(bool visible) {
    uint16_t shape = Bios(0x0300, ActivePage()).cx;
    shape = visible ? shape & 0x1FFF : shape | 0x2000;
    Bios(0x0100, 0, shape);
}

void CursorOn() { SetCursorStart(true); }
void CursorOff() { SetCursorStart(false); }

CursorState SaveCursor() {
    RegisterRecord r = Bios(0x0300, ActivePage());
    return CursorState{r.cx, r.dx};
}

void RestoreCursor(CursorState state) {
    Bios(0x0200, ActivePage(), 0, state.position);
    Bios(0x0100, 0, state.shape);
}

// DOS console output: tabs go to the next multiple of 8 columns, the rest through teletype.
void SimConsoleOut(std::string_view bytes) {
    sim.stdoutText += bytes;
    for (char c : bytes) {
        if (c == '\t') {
            do Bios(0x0E20); while ((sim.cursorColumn - 1) % 8 != 0);
        } else {
            Bios(static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(c)));
        }
    }
}

void PrintText(View text) { SimConsoleOut(std::string_view(text.p, text.n)); }
void PrintLine(View text) {
    SimConsoleOut(std::string_view(text.p, text.n));
    SimConsoleOut("\r\n");
}

void Beep() { Bios(0x0E07); }

KeyText PollKey() {
    KeyText key;
    key.n = 0;
    if (sim.keys.empty() && sim.onWait) sim.onWait();
    if (sim.keys.empty()) {
        if (++simRun.idlePolls > sim.idleLimit) throw SimHang{};
        return key;
    }
    simRun.idlePolls = 0;
    std::string text = sim.keys.front();
    sim.keys.pop_front();
    std::string event = "key:";
    for (char c : text.substr(0, key.capacity)) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<uint8_t>(c));
        event += hex;
        key.p[key.n++] = c;
    }
    sim.events.push_back(event);
    if (sim.onKey) sim.onKey(text);
    return key;
}

void ResetVideoMode() { Bios(Bios(0x0F00).ax & 0x00FF); }

void PauseTicks(int16_t count) {
    sim.ticks += static_cast<uint32_t>(count < 0 ? -count : count);
    sim.events.push_back("pause:" + std::to_string(count));
}

uint8_t DisplayAdapterType() {
    if (!simRun.adapterKnown) {
        simRun.adapterKnown = true;
        simRun.adapterCode = sim.adapterCode;
    }
    return simRun.adapterCode;
}

VideoConfig VideoConfiguration() {
    uint16_t modeAx = Bios(0x0F00).ax;
    bool ega = (Bios(0x1200, 0x0010).bx & 0xFF) != 0x10;
    return VideoConfigFrom(modeAx, ega, ega ? static_cast<uint8_t>(Bios(0x1130).dx) : 0);
}
