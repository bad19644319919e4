// The arena on the simulated PC: a static buffer; a run starts with sim.arenaBytes of it
// (40,000 by default, some kilobytes below the DOS build's own, which the build writes into
// generated/dos_arena.h for zephpack; tests that need its limit set it themselves) and
// ReserveArena only ever shrinks it, as the DOS build gives the rest back and cannot grow.
#include "platform/memory.h"
#include "platform/sim/sim_internal.h"

alignas(16) static char arena[kSimArenaStorage];

char* ArenaBase() { return arena; }

uint16_t ArenaCapacity() { return simRun.arenaCapacity; }

bool ReserveArena(uint16_t bytes) {
    if (bytes > simRun.arenaCapacity) return false;
    simRun.arenaCapacity = bytes;
    return true;
}
