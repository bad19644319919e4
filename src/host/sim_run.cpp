// One run of the installer on the simulated PC: a fresh process, the program, its exit code.
#include "platform/dos_services.h"
#include "platform/sim/sim_internal.h"
#include "startup/run_loop.h"
#include "run/run_state.h"

int SimRun() {
    ResetRunState();
    SimResetPlatformRun();
    try {
        RunInstaller();
    } catch (const SimExit& exit) {
        CloseAllFiles();  // DOS closes what the process left open
        return exit.code;
    } catch (...) {
        CloseAllFiles();
        throw;
    }
}
