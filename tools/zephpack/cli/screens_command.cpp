// zephpack screens: the installer refused with install mode's reason, or handed to zephscreens.
#include "screens_command.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "cli_report.h"
#include "core/notice_files.h"
#include "core_text.h"
#include "disk_set.h"
#include "host_files.h"
#include "host_process.h"
#include "installer_image.h"
#include "scratch_folder.h"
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

namespace {

// The files A: holds for the run when the package's disks are given: disk 1's notice files and
// each disk's archives in its root (a *.ZIP folder as the archive disks makes of it; of two of a
// name, the first disk's), written into `folder`; false after a message.
bool DisksBeside(const std::string& disks, const fs::path& folder, std::ostream& err) {
    DiskSet set;
    std::vector<Problem> problems;
    if (!ReadDiskSet(disks, set, problems)) {
        Report(disks, problems, err);
        err << "zephpack: screens: " << Plural(problems.size(), "problem") << " in " << disks << "\n";
        return false;
    }
    const View kNotices[] = {kReadmeFile, kNoticeFile, kListerCom, kListerExe};
    std::string error;
    for (const Disk& disk : set.disks)
        for (const DiskEntry& e : disk.entries) {
            // A split archive's parts too (NAME.Z01 ...): in A: together, the installer reads them on
            // without a part prompt.
            const size_t n = e.path.size();
            bool archive = e.path.find('\\') == std::string::npos && n > 4 && !e.folder &&
                           (e.path.compare(n - 4, 4, ".ZIP") == 0 ||
                            (e.path.compare(n - 4, 2, ".Z") == 0 && std::isdigit(static_cast<unsigned char>(e.path[n - 2])) &&
                             std::isdigit(static_cast<unsigned char>(e.path[n - 1]))));
            bool notice = disk.number == 1 && std::any_of(std::begin(kNotices), std::end(kNotices),
                                                          [&](View name) { return e.path == AsString(name); });
            fs::path into = folder / e.path;
            if (!(archive || notice) || fs::exists(into)) continue;
            std::string content = e.content;
            if ((!e.archive && !ReadHostFile(e.host, content, error)) || !WriteHostFile(into, content, error)) {
                err << "zephpack: screens: " << error << "\n";
                return false;
            }
        }
    return true;
}

}  // namespace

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
    // With --disks the files beside the installer are the disks' own.
    ScratchFolder scratch(fs::temp_directory_path());
    if (!o.disks.empty()) {
        if (scratch.path.empty()) {
            err << "zephpack: screens: no scratch folder for the disks' files\n";
            return kToolFileError;
        }
        if (!DisksBeside(o.disks, scratch.path, err)) return kToolRefused;
        argv.insert(argv.end(), {"--beside", scratch.path.string()});
    }
    const std::pair<const char*, const std::string*> kValues[] = {
        {"--dest", &o.destination}, {"--free", &o.free}, {"--notice", &o.notice}, {"--date", &o.date}, {"--png", &o.png}};
    for (const auto& [option, value] : kValues)
        if (!value->empty()) argv.insert(argv.end(), {option, *value});
    if (o.floppy) argv.push_back("--floppy");
    out.flush();  // the renderer writes to the same standard output
    ProcessResult drawn = RunProgram(argv, {}, false);
    if (!drawn.started) {
        err << "zephpack: screens: " << renderer << " could not be started\n";
        return kToolFileError;
    }
    return drawn.code;
}
