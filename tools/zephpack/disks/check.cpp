// zephpack check: the ConfigurationFile's own checks, then the walks of its disks.
#include "check.h"

#include "core/header_lines.h"
#include "disk_walk.h"
#include "notice_check.h"

std::vector<Problem> CheckConfiguration(const std::string& config, const CheckOptions& options) {
    CheckedLines lines;
    std::vector<Problem> problems = CheckConfigurationLines(config, options, &lines);
    if (!options.disks || !lines.complete) return problems;
    // The disks are walked with the directory the installation screen offers.
    DiskAnalysis analysis = AnalyseDisks(lines.trimmed, lines.leads, lines.last, lines.directory,
                                         lines.requiredSize, *options.disks, options.floppyKb);
    problems.insert(problems.end(), analysis.problems.begin(), analysis.problems.end());
    constexpr size_t kBypassLine = static_cast<uint8_t>(HeaderLine::Bypass);
    if (lines.bypass >= 0)
        CheckNoticeFiles(*options.disks, lines.bypass == 1, lines.leads[kBypassLine], problems);
    if (options.analysis) *options.analysis = std::move(analysis);
    SortProblems(problems);
    return problems;
}
