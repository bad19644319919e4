// The fuzzers' host file system, kept in memory in place of sim_host.cpp's real one.
#pragma once

// Removes every host file and folder and every handle: a host with nothing on it.
void MemoryHostClear();
