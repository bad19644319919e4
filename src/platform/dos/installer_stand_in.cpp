// Until the installer's run loop is linked in, the DOS program says so and ends.
#include "platform/console.h"
#include "platform/dos_services.h"
#include "startup/run_loop.h"

__attribute__((weak)) void RunInstaller() {
    PrintLine(Lit("ZEPH INSTALL: the installer logic is not linked in."));
    ExitToDos(2);
}
