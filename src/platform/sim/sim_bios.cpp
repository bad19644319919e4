// The simulated PC's BIOS and DOS at register level: the INT 10h video and INT 21h services the
// platform layer uses. Every other function leaves the registers exactly as they were passed.
#include <cstring>

#include "platform/console.h"
#include "platform/sim/sim_internal.h"

constexpr uint16_t kCarry = 0x0001;
constexpr uint8_t kBlankAttribute = 7;

static uint8_t High(uint16_t v) { return static_cast<uint8_t>(v >> 8); }
static uint8_t Low(uint16_t v) { return static_cast<uint8_t>(v & 0xFF); }
static uint16_t Word(uint8_t high, uint8_t low) { return static_cast<uint16_t>(high << 8 | low); }

// What the adapter code implies about the BIOS: which services answer, and how.
static bool HasEgaBios(uint8_t code) {
    return code == 4 || code == 5 || code == 6 || code == 7 || code == 10 || code == 11;
}
// INT 10h AX=1A00h display combination code, 0 when the service is absent.
static uint8_t DisplayCombination(uint8_t code) {
    switch (code) {
        case 6: case 11: return 0x07;  // VGA, monochrome display
        case 7: return 0x08;           // VGA, colour display
        case 8: return 0x0B;           // MCGA, monochrome
        case 9: return 0x0C;           // MCGA, colour
        default: return 0;
    }
}
// The CRT controller byte at 0040:0063 is B4h (port 3B4h) on these adapters.
bool SimMonochromeCrt(uint8_t code) { return code == 1 || code == 2 || code == 4 || code == 6; }

static uint8_t* Cell(int row0, int column0) {
    long at = row0 * 160L + column0 * 2L;
    if (row0 < 0 || column0 < 0 || at + 1 >= static_cast<long>(sim.video.size())) return nullptr;
    return &sim.video[at];
}

// INT 10h AH=06h/07h: scroll a window up or down; 0 lines (or more than it has) blanks it.
// Like the BIOS, the bottom row and right column are held to the screen.
static void ScrollWindow(bool up, int lines, uint8_t attribute, int top, int left, int bottom, int right) {
    if (bottom >= sim.rows) bottom = sim.rows - 1;
    if (right >= sim.columns) right = sim.columns - 1;
    if (top > bottom || left > right) return;
    int height = bottom - top + 1;
    if (lines == 0 || lines > height) lines = height;
    // A row of the window as one run of bytes: blanks to copy, and whether a row lies whole in
    // video memory. Rows of at most 80 cells never overlap, so a row moves as one copy.
    const size_t width = static_cast<size_t>(right - left + 1) * 2;
    uint8_t blanks[160];
    for (size_t i = 0; i + 1 < sizeof blanks; i += 2) {
        blanks[i] = ' ';
        blanks[i + 1] = attribute;
    }
    auto whole = [&](int row) { return right < 80 && Cell(row, left) && Cell(row, right); };
    for (int i = 0; i < height; ++i) {
        int row = up ? top + i : bottom - i;
        int from = up ? row + lines : row - lines;
        bool inside = up ? from <= bottom : from >= top;
        if (whole(row) && (!inside || whole(from))) {
            std::memcpy(Cell(row, left), inside ? Cell(from, left) : blanks, width);
            continue;
        }
        for (int column = left; column <= right; ++column) {
            uint8_t* to = Cell(row, column);
            if (!to) continue;
            uint8_t* source = inside ? Cell(from, column) : nullptr;
            to[0] = source ? source[0] : ' ';
            to[1] = source ? source[1] : attribute;
        }
    }
}

// INT 10h AH=0Eh: bell, backspace, CR and LF act; other characters are written in the
// cell's own attribute; the screen scrolls up one line below the last row.
static void Teletype(uint8_t c) {
    switch (c) {
        case 7:
            ++sim.bells;
            sim.events.push_back("bell");
            return;
        case 8:
            if (sim.cursorColumn > 1) --sim.cursorColumn;
            return;
        case 13:
            sim.cursorColumn = 1;
            return;
        case 10:
            ++sim.cursorRow;
            break;
        default:
            if (uint8_t* cell = Cell(sim.cursorRow - 1, sim.cursorColumn - 1)) cell[0] = c;
            if (++sim.cursorColumn > sim.columns) {
                sim.cursorColumn = 1;
                ++sim.cursorRow;
            }
    }
    if (sim.cursorRow > sim.rows) {
        uint8_t* cell = Cell(sim.rows - 1, sim.cursorColumn - 1);
        ScrollWindow(true, 1, cell ? cell[1] : kBlankAttribute, 0, 0, sim.rows - 1, sim.columns - 1);
        sim.cursorRow = sim.rows;
    }
}

// INT 10h AH=00h: the mode is set afresh; unless AL bit 7 asks otherwise, all of video
// memory is blanked in attribute 7; the cursor goes home with the mode's default shape.
static void SetMode(uint8_t al) {
    uint8_t mode = al & 0x7F;
    sim.videoMode = mode;
    if (mode <= 1) sim.columns = 40;
    if (mode == 2 || mode == 3 || mode == 7) sim.columns = 80;
    sim.rows = 25;
    if (!(al & 0x80)) SimBlankVideo();
    sim.cursorRow = sim.cursorColumn = 1;
    sim.cursorShape = mode == 7 ? 0x0B0C : 0x0607;
    ++sim.videoResets;
}

static void Video(RegisterRecord& r) {
    uint8_t code = sim.adapterCode;
    switch (High(r.ax)) {
        case 0x00:
            SetMode(Low(r.ax));
            break;
        case 0x01:
            sim.cursorShape = r.cx;
            break;
        case 0x02:
            if (High(r.bx) == 0) {
                sim.cursorRow = static_cast<uint16_t>(High(r.dx) + 1);
                sim.cursorColumn = static_cast<uint16_t>(Low(r.dx) + 1);
            }
            break;
        case 0x03:
            r.cx = sim.cursorShape;
            r.dx = Word(static_cast<uint8_t>(sim.cursorRow - 1), static_cast<uint8_t>(sim.cursorColumn - 1));
            break;
        case 0x06:
        case 0x07:
            ScrollWindow(High(r.ax) == 0x06, Low(r.ax), High(r.bx), High(r.cx), Low(r.cx), High(r.dx), Low(r.dx));
            break;
        case 0x0E:
            Teletype(Low(r.ax));
            break;
        case 0x0F:
            r.ax = Word(static_cast<uint8_t>(sim.columns), sim.videoMode);
            r.bx = Word(0, Low(r.bx));
            break;
        case 0x11:
            if (Low(r.ax) == 0x30 && HasEgaBios(code)) {
                r.cx = code == 4 || code == 5 || code == 10 ? 14 : 16;  // character height
                r.dx = Word(High(r.dx), static_cast<uint8_t>(sim.rows - 1));
            }
            break;
        case 0x12:
            if (Low(r.bx) == 0x10 && HasEgaBios(code)) {
                // BH 0 colour / 1 monochrome, BL 3 = 256 KB, CL the switch setting.
                r.bx = Word(SimMonochromeCrt(code) ? 1 : 0, 3);
                r.cx = Word(0, code == 10 ? 0x06 : SimMonochromeCrt(code) ? 0x0B : 0x09);
            }
            break;
        case 0x1A:
            if (Low(r.ax) == 0x00 && DisplayCombination(code)) {
                r.ax = 0x001A;
                r.bx = Word(0, DisplayCombination(code));
            }
            break;
    }
}

static void Dos(RegisterRecord& r) {
    if (High(r.ax) == 0x2A) {
        r.ax = Word(High(r.ax), sim.weekday);
        r.cx = sim.year;
        r.dx = Word(sim.month, sim.day);
    } else if (r.ax == 0x4408) {
        uint8_t number = Low(r.bx);
        char letter = number == 0 ? sim.currentDrive : static_cast<char>('A' + number - 1);
        const SimDrive* drive = number <= 26 ? SimDriveOf(letter) : nullptr;
        if (!drive) {
            r.ax = 0x000F;  // invalid drive
            r.flags |= kCarry;
        } else {
            r.ax = drive->removable ? 0 : 1;
            r.flags &= static_cast<uint16_t>(~kCarry);
        }
    }
}

void SimInterrupt(uint8_t number, RegisterRecord& registers) {
    if (number == 0x10) Video(registers);
    if (number == 0x21) Dos(registers);
}
