// zephpack screens: the installer refused with install mode's reason, or handed to zephscreens.
#include "screens_command.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "cli_report.h"
#include "host_process.h"
#include "installer_image.h"
#include "zephpack_cli.h"

namespace fs = std::filesystem;

std::string ScreenRenderer() {
    const char* given = std::getenv("ZEPHSCREENS");
    // A variable that is set but empty counts as not given.
    if (given && *given) return given;
    std::error_code error;
    // The link names the running program itself, so the renderer is found beside it whatever the
    // current directory is. If the link cannot be read, the bare name is used.
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? "zephscreens" : (self.parent_path() / "zephscreens").string();
}

int RunScreens(const Options& o, std::ostream& out, std::ostream& err) {
    const std::string& installer = o.operands[0];
    if (installer == "-") {
        err << "zephpack: screens reads INSTALLER from a file: the notice files beside it belong to the package\n";
        return kToolUsage;
    }
    std::string bytes;
    if (!ReadInput(installer, bytes, err)) return kToolFileError;
    InstallerImage image;
    ReadInstallerImage(bytes, image);
    // Tested before the renderer is looked for, so an unusable installer is refused even where no
    // renderer is built.
    if (!image.usable) {
        err << "zephpack: " << installer << ": install mode ends with \"Invalid Installation File\": " << image.problem
            << "\n";
        return kToolRefused;
    }
    std::string renderer = ScreenRenderer();
    if (access(renderer.c_str(), X_OK) != 0) {
        err << "zephpack: screens: the screen renderer " << renderer
            << " is not there (it is built beside zephpack; or set ZEPHSCREENS to it)\n";
        return kToolFileError;
    }
    std::vector<std::string> argv = {renderer, installer};
    const std::pair<const char*, const std::string*> kValues[] = {
        {"--dest", &o.destination}, {"--free", &o.free}, {"--notice", &o.notice}, {"--date", &o.date}, {"--png", &o.png}};
    // An empty value means the option was not given; it is left out, and the default is up to the
    // renderer.
    for (const auto& [option, value] : kValues)
        if (!value->empty()) argv.insert(argv.end(), {option, *value});
    if (o.floppy) argv.push_back("--floppy");
    // Without the flush, text still held in this process's buffer could appear after the
    // renderer's.
    out.flush();  // the renderer writes to the same standard output
    ProcessResult drawn = RunProgram(argv, {}, false);
    if (!drawn.started) {
        err << "zephpack: screens: " << renderer << " could not be started\n";
        return kToolFileError;
    }
    // The renderer's exit code becomes that of the subcommand, unchanged.
    return drawn.code;
}
