// Reading inputs, running the checks and printing their problems for zephpack's subcommands.
#include "cli_report.h"

#include <ostream>

#include "host_files.h"

// Links the subcommands to files and checks: ReadInput turns a read failure into a message,
// Checked runs the checks with the user's paths, and Report prints what they found and counts it.
std::string Shown(const std::string& name) { return name == "-" ? "<stdin>" : name; }

bool ReadInput(const std::string& name, std::string& bytes, std::ostream& err) {
    std::string error;
    if (ReadHostFile(name, bytes, error)) return true;
    err << "zephpack: " << error << "\n";
    return false;
}

bool Checked(const Options& o, const std::string& config, std::vector<Problem>& problems, std::ostream& err,
             CheckOptions base) {
    base.source = o.source;
    base.destination = o.destination;
    // Replaces whatever the list held, so callers add problems of their own afterwards.
    problems = CheckConfiguration(config, base);
    for (const Problem& p : problems)
        if (p.line == 0 && p.file.empty()) {
            err << "zephpack: " << p.text << "\n";
            return false;
        }
    return true;
}

Counts Report(const std::string& name, const std::vector<Problem>& problems, std::ostream& to) {
    Counts counts;
    for (const Problem& p : problems) {
        (p.error ? counts.errors : counts.warnings)++;
        if (p.file.empty())
            to << Shown(name) << ":" << p.line << ":" << p.column << ": ";
        else
            to << p.file << ": ";
        to << (p.error ? "error: " : "warning: ") << p.text << "\n";
    }
    return counts;
}

std::string Plural(size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }
