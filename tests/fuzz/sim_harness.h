// What the fuzzers share: a fresh simulated PC per input and the checks every run must pass.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sim/sim_pc.h"

// SimReset, then an empty removable A: (current drive) and fixed C: on a host kept in memory
// (memory_host.cpp), with a short idle limit; the installer file is written where
// sim.programPath says.
void PrepareMachine(const char* installer, size_t size);

// A host file by its DOS name, written whole or read back in place (empty when there is none).
void WriteHostFile(const std::string& dosName, const char* bytes, size_t size);
const std::string& ReadHostFile(const std::string& dosName);

// Keys that carry a run through the notice, the fields and the prompts, then Escapes
// that end whatever dialogue is still waiting.
void PushDrivingKeys();

// Runs the installer and stops the process (a fuzzer finding) when the run hangs, ends
// without a FinalMessage and an exit code of 0, 1 or 2, or writes outside the screen.
// `quiet` allows the author-mode end, which echoes nothing. Returns the exit code.
int RunAndCheck(bool quiet = false);

