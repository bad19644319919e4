// Reading inputs and printing the problems the checks found, for zephpack's subcommands.
#include "cli_report.h"

#include <ostream>

#include "host_files.h"

std::string Shown(const std::string& name) { return name == "-" ? "<stdin>" : name; }

bool ReadInput(const std::string& name, std::string& bytes, std::ostream& err) {
    std::string error;
    if (ReadHostFile(name, bytes, error)) return true;
    err << "zephpack: " << error << "\n";
    return false;
}

Counts Report(const std::string& name, const std::vector<Problem>& problems, std::ostream& to) {
    Counts counts;
    for (const Problem& p : problems) {
        // Skipped before the warnings are counted, so an accepted warning does not fail a --strict
        // run.
        if (p.accepted) {
            ++counts.accepted;
            continue;
        }
        (p.error ? counts.errors : counts.warnings)++;
        if (p.file.empty())
            to << Shown(name) << ":" << p.line << ":" << p.column << ": ";
        else
            to << p.file << ": ";
        to << (p.error ? "error: " : "warning: ") << p.text;
        if (!p.error && *p.code) to << " [" << p.code << "]";
        to << "\n";
    }
    return counts;
}

bool Fails(const Counts& counts, const Options& o) { return counts.errors || (o.strict && counts.warnings); }

// Worded for counts that Fails has found failing: 0 errors and 3 warnings with --strict give "3
// warnings (--strict)".
std::string Failures(const Counts& counts, const Options& o) {
    if (!o.strict || !counts.warnings) return Plural(counts.errors, "error");
    return (counts.errors ? Plural(counts.errors, "error") + ", " : "") + Plural(counts.warnings, "warning") +
           " (--strict)";
}

std::string Summary(const Counts& counts) {
    return Plural(counts.errors, "error") + ", " + Plural(counts.warnings, "warning") +
           (counts.accepted ? " (" + std::to_string(counts.accepted) + " accepted)" : "");
}

// Only for words whose plural adds an s; 0 takes the plural, as in "0 errors".
std::string Plural(size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }
