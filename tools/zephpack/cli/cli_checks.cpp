// The checks of a subcommand: the options taken from its command line, the acceptances applied.
#include "cli_checks.h"

#include <ostream>

#include "accepted_warnings.h"
#include "floppy_images.h"

bool Checked(const Options& o, const std::string& configName, const std::string& config,
             std::vector<Problem>& problems, std::ostream& err, CheckOptions base) {
    base.source = o.source;
    base.destination = o.destination;
    base.floppyKb = FloppyKb(o.size);
    if (!base.floppyKb) {
        err << "zephpack: --size " << o.size << ": a DOS floppy holds 360, 720, 1200 or 1440 KB\n";
        return false;
    }
    std::vector<Acceptance> entries;
    for (const std::string& given : o.accept) {
        Acceptance acceptance;
        std::string why;
        if (!ParseAcceptance(given, acceptance, why)) {
            err << "zephpack: --accept " << given << ": " << why << "\n";
            return false;
        }
        acceptance.from = "--accept " + given;
        entries.push_back(acceptance);
    }
    problems = CheckConfiguration(config, base);
    for (const Problem& p : problems)
        if (p.line == 0 && p.file.empty()) {
            err << "zephpack: " << p.text << "\n";
            return false;
        }
    ReadAcceptFile(AcceptFileOf(configName), entries, problems);
    ApplyAcceptances(problems, entries, base.disks != nullptr);
    return true;
}
