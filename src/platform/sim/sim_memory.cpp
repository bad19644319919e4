// The arena on the simulated PC: a static buffer; a run starts with sim.arenaBytes of it
// (40,000 by default, some kilobytes below the DOS build's own, which the build writes into
// generated/dos_arena.h for zephpack; tests that need its limit set it themselves) and
// ReserveArena only ever shrinks it, as the DOS build gives the rest back; GrowArena takes the
// whole length back for UNPACK's buffers, if DOS has it free.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/memory.h"
#include "platform/sim/sim_internal.h"

alignas(16) static char arena[kSimArenaStorage];
// Where GiveBackEarlyCode moves the block: another buffer, the old place filled with junk, so that
// anything that still looks into the block's old place reads what DOS would leave there.
alignas(16) static char movedArena[kSimArenaStorage];

char* ArenaBase() { return simRun.earlyCodeGivenBack ? movedArena : arena; }

void GiveBackEarlyCode(uint16_t bytes) {
    if (simRun.earlyCodeGivenBack || bytes > simRun.arenaCapacity) throw SimHang{};  // no block to move
    std::copy_n(arena, bytes, movedArena);
    std::fill_n(arena, simRun.arenaCapacity, static_cast<char>(0xA5));
    simRun.earlyCodeGivenBack = true;
    sim.events.push_back("early code given back");
    ReserveArena(bytes);
}

// The early code's functions lie in sections of their own here too (BEFORE_COMMANDS and
// KEPT_IN_HEADER); the linker marks where each begins and ends. Weak: a program may hold none.
extern "C" {
[[gnu::weak]] extern const char __start_before_commands[], __stop_before_commands[];
[[gnu::weak]] extern const char __start_header_code[], __stop_header_code[];
}

[[gnu::no_instrument_function]] static bool InEarlyCode(const void* function) {
    const char* at = static_cast<const char*>(function);
    return (at >= __start_before_commands && at < __stop_before_commands) ||
           (at >= __start_header_code && at < __stop_header_code);
}

// The logic is built with -finstrument-functions: every function it enters is told here first.
// Early code entered after the give-back stops the program, as it would on DOS, where its memory
// holds whatever the install commands left there by then.
extern "C" [[gnu::no_instrument_function]] void __cyg_profile_func_enter(void* function, void* caller) {
    if (!simRun.earlyCodeGivenBack || !InEarlyCode(function)) return;
    std::fprintf(stderr, "early code at %p (called from %p) entered after it was given back\n", function, caller);
    std::abort();
}
extern "C" [[gnu::no_instrument_function]] void __cyg_profile_func_exit(void*, void*) {}

uint16_t ArenaCapacity() { return simRun.arenaCapacity; }

bool ReserveArena(uint16_t bytes) {
    if (bytes > simRun.arenaCapacity) return false;
    simRun.arenaCapacity = bytes;
    sim.arenaGrown = false;
    return true;
}

// The unpack area: the end of the arena's whole length on DOS, its own buffer here; GrowArena
// checks that the bytes kept stay clear of it, as they would have to on DOS.
alignas(16) char unpackArea[kUnpackAreaBytes];

bool GrowArena() {
    uint16_t whole = simRun.arenaWhole;
    if (simRun.arenaCapacity + kUnpackAreaBytes > whole || SimFault(sim.failGrowArenaAfter)) return false;
    simRun.arenaCapacity = whole;
    // Memory DOS gives back holds whatever was there before, never zeros to rely on.
    for (char& byte : unpackArea) byte = static_cast<char>(0xA5);
    sim.arenaGrown = true;
    ++sim.arenaGrowths;
    return true;
}

// The host build's code is all loaded with it; a few header bytes are read and checked all the
// same, so that start-up makes the read and the check the DOS build makes, and a failure of
// either can be tested.
static char headerCode[16];
HeaderCode HeaderCodePlace() { return HeaderCode{headerCode, 33, sizeof headerCode, sim.headerCodeSum}; }

// The window is DOS memory: it holds whatever was there before, never zeros to rely on.
static uint8_t window[65536];

bool TakeWindow(bool parts) {
    if (sim.windowHeld) return true;
    if (SimFault(sim.failWindowAfter)) return false;
    for (uint8_t& byte : window) byte = 0xA5;
    sim.windowHeld = true;
    sim.windowBytes = parts ? 65536u : 32768u;
    ++sim.windowTakes;
    return true;
}

void GiveBackWindow() { sim.windowHeld = false; }

// Each access checks the window is held, as the DOS build would reach memory DOS has given away.
static uint8_t* WindowAt(uint16_t at) {
    if (!sim.windowHeld || at >= sim.windowBytes) throw SimHang{};
    return window + at;
}
void WriteToWindow(uint16_t at, const uint8_t* from, uint16_t count) {
    if (count) WindowAt(static_cast<uint16_t>(at + count - 1));
    for (uint16_t i = 0; i < count; ++i) window[at + i] = from[i];
}
void ReadWindow(uint16_t at, uint8_t* to, uint16_t count) {
    if (count) WindowAt(static_cast<uint16_t>(at + count - 1));
    for (uint16_t i = 0; i < count; ++i) to[i] = window[at + i];
}
uint16_t WriteWindow(uint8_t number, uint16_t count) {
    if (count) WindowAt(static_cast<uint16_t>(count - 1));
    uint32_t position = SimFilePosition(number);
    return position ? WriteAt(number, position, reinterpret_cast<const char*>(window), count) : 0;
}
