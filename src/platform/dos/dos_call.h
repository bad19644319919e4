// What the DOS platform files share: the interrupt call, the start-up values and far memory access.
#pragma once
#include <stdint.h>

#include "core/text.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#ifdef ZEPH_CHECKED_REGISTERS
#include "platform/dos/checked/register_word.h"  // before the record that is made of them
#endif
#include "platform/registers.h"

// interrupt.S: loads AX..DI from the record, ES from `es` (0 = the program's segment), and DS
// from it too with kDsIsEs, issues INT number, stores AX..DI and FLAGS back. DS, ES, SS:SP
// survive any call.
// The checked build goes through checked/checked_interrupt.cpp, which first fills every
// register the caller did not name since the last call with junk.
#ifdef ZEPH_CHECKED_REGISTERS
void DosInterrupt(uint8_t number, RegisterRecord* registers, uint32_t es);
#else
extern "C" void DosInterrupt(uint8_t number, RegisterRecord* registers, uint32_t es);
#endif
constexpr uint32_t kDsIsEs = 0x10000;
// The unpack window's DOS block (unpack_window.cpp); 0 while none is held.
extern uint16_t windowSegment;
// ES (and DS with kDsIsEs) for the calls made through Call: 0, the program's, but while one call
// reaches a buffer outside the segment.
extern uint32_t callSegment;

extern "C" {
void CriticalErrorHandler();

// Set by the entry code.
extern uint16_t pspSegment;      // the program segment prefix
extern uint16_t programSegment;  // CS = DS = SS
extern uint16_t dosVersionWord;  // INT 21h AH=30h: AL major, AH minor
// Written by CriticalErrorHandler.
extern volatile uint16_t criticalErrorCell;

// Linker script symbols (their addresses are the offsets).
extern char __stack_top[];
extern char __arena_start[];
extern char __header_code_start[];  // where start-up reads the header code to, right in front of the arena
extern char __early_code_start[];   // the first byte behind the stack: GiveBackEarlyCode's block goes there
extern char __arena_bytes[];  // the arena's length in front of author mode's BSS
}

constexpr uint16_t kCarryFlag = 1;

// The scratch record of the platform's own calls: Call loads AX and BX, and CX and DX when
// given, from its arguments (BP, SI and DI as the caller left them here) and leaves every
// result in it. One shared
// record keeps each call site to a few short moves.
extern RegisterRecord regs;
// The out-of-line parts: AX and BX from the arguments, CX and DX as the inline part stored
// them. Three arguments travel in registers; a fourth would go on the stack at every call,
// so the inline parts are always inlined. A call that names only AX (and BX) leaves CX and
// DX as the last call left them: every such call below is to a function that reads neither.
// AX and BX come first, so they stay in the registers they arrive in, and they travel as full
// 32-bit values: gcc widens a 16-bit argument at every call, which a 32-bit one needs only once.
void CallAxBx(uint32_t ax, uint32_t bx, uint8_t number);
bool DosAxBx(uint32_t ax, uint32_t bx);
void VideoAxBx(uint32_t ax, uint32_t bx);
__attribute__((always_inline)) inline void Call(uint8_t number, uint16_t ax, uint16_t bx = 0) {
    CallAxBx(ax, bx, number);
}
__attribute__((always_inline)) inline void Call(uint8_t number, uint16_t ax, uint16_t bx, uint16_t cx,
                                                uint16_t dx) {
    regs.cx = cx;
    regs.dx = dx;
    CallAxBx(ax, bx, number);
}
// INT 21h through Call; true when DOS returned with carry clear.
__attribute__((always_inline)) inline bool Dos(uint16_t ax, uint16_t bx = 0) { return DosAxBx(ax, bx); }
__attribute__((always_inline)) inline bool Dos(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    regs.cx = cx;
    regs.dx = dx;
    return DosAxBx(ax, bx);
}
// INT 21h with a name, buffer or drive in DX and BX 0 (CX as the last call left it).
bool DosDx(uint32_t ax, uint16_t dx);
// INT 10h, the video BIOS, through Call: the interrupt number is not loaded at every caller.
__attribute__((always_inline)) inline void Video(uint16_t ax, uint16_t bx = 0) { VideoAxBx(ax, bx); }
__attribute__((always_inline)) inline void Video(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    regs.cx = cx;
    regs.dx = dx;
    VideoAxBx(ax, bx);
}
// INT 10h AH=12h BL=10h: BL comes back changed when an EGA or VGA BIOS answers
// (BH colour 0 / mono 1, CL the switch setting, in `regs`).
bool EgaPresent();
// The BIOS's CRT controller port (0040:0063) is the monochrome one, 3B4h. Not inlined: the
// adapter detection and the choice of video memory both ask.
bool MonochromeCrt();
inline bool Carry() { return regs.flags & kCarryFlag; }
// The 16-bit offset of a buffer in the program's segment, as DOS takes it in DX, SI or DI.
inline uint16_t Offset(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

// The critical-error trap: while it is installed a critical error fails the DOS call and its
// code is noted, so no prompt of DOS's own appears over the screen.
void InstallTrap();
void RemoveTrap();
// After a DOS call: 256 + DOS error when it failed, else the critical-error code (0: success).
uint16_t TrapResult();
// One DOS call with a name or buffer in DX under the trap (CX as the caller set it): its TrapResult.
uint16_t TrappedDx(uint16_t ax, uint16_t dx);
// A DOS call on a path in DX under the trap; true when it succeeded.
bool PathCall(uint16_t ax, View path);

// A NUL-terminated copy of a name for DOS; false (nothing to hand over) when it does not fit.
bool ToDosName(View name, char (&buffer)[kNameBufferSize]);

// Far memory: FS is loaded for each access, DS is never touched. The offset goes in BX and is
// used as a 16-bit address: no address-size prefix, and no widening of the offset first.
inline uint8_t FarByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%w2), %0"
                 : "=q"(value)
                 : "r"(segment), "b"(offset)
                 : "memory");
    return value;
}

inline uint16_t FarWord(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%w2), %0"
                 : "=r"(value)
                 : "r"(segment), "b"(offset)
                 : "memory");
    return value;
}

// Copies `count` bytes from segment:offset to `to` in the program's segment: REP MOVSB from a
// borrowed DS, given back before anything else runs.
inline void CopyFar(uint16_t segment, uint16_t offset, char* to, uint16_t count) {
    asm volatile("pushw %%ds\n\tmovw %w3, %%ds\n\trep movsb\n\tpopw %%ds"
                 : "+S"(offset), "+D"(to), "+c"(count)
                 : "r"(segment)
                 : "memory");
}

// Copies `count` bytes from fromSegment:from to toSegment:to, lowest first: REP MOVSB with DS
// and ES borrowed, given back before anything else runs.
inline void CopyFarToFar(uint16_t toSegment, uint16_t to, uint16_t fromSegment, uint16_t from, uint16_t count) {
    asm volatile("pushw %%ds\n\tpushw %%es\n\tmovw %w3, %%ds\n\tmovw %w4, %%es\n\trep movsb\n\tpopw %%es\n\tpopw %%ds"
                 : "+S"(from), "+D"(to), "+c"(count)
                 : "r"(fromSegment), "r"(toSegment)
                 : "memory");
}

inline uint8_t InPort(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
    return value;
}
