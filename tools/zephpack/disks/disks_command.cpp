// zephpack disks: check with the disks, pack as --fresh, build the images aside, move them in, prove.
#include "disks_command.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <system_error>

#include <unistd.h>

#include "cli_report.h"
#include "core/archive_lines.h"
#include "core/command_walk.h"
#include "core/notice_files.h"
#include "core/shell_command.h"
#include "core/path_text.h"
#include "core_text.h"
#include "core/path_rules.h"
#include "disk_paths.h"
#include "disk_room.h"
#include "disk_set.h"
#include "disk_walk.h"
#include "dos_patterns.h"
#include "floppy_images.h"
#include "host_files.h"
#include "host_process.h"
#include "installer_image.h"
#include "line_ends.h"
#include "notice_check.h"
#include "pack.h"
#include "proof_outcome.h"
#include "proof_plan.h"
#include "proof_verdict.h"
#include "scratch_folder.h"
#include "zephpack_cli.h"

namespace fs = std::filesystem;

namespace {

// A variable set to nothing counts as unset, so `ZEPHPACK_PROVER=` still gives the built-in
// default rather than an empty path.
std::string Getenv(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// Splits the list at its commas and keeps the order, which is the order of the proof runs. One
// unknown name empties the result and fills `problem`, so a caller can take an empty list as the
// sign of an error.
std::vector<std::string> Emulators(const std::string& list, std::string& problem) {
    std::vector<std::string> names;
    size_t start = 0;
    // `<=` lets the empty piece after a trailing comma through: "dosbox," gives "dosbox" and then
    // "", which is refused as a name. An empty list is refused the same way.
    for (size_t end; start <= list.size(); start = end + 1) {
        end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string name = list.substr(start, end - start);
        if (name != "dosbox" && name != "dosbox-x" && name != "freedos") {
            problem = "--prove-on: \"" + name + "\" is none of dosbox, dosbox-x, freedos";
            return {};
        }
        names.push_back(name);
    }
    return names;
}

// A --changes PATH as a path from C:'s root, under the destination `directory` unless it
// begins with a backslash; false with the reason for a part DOS could not hold.
bool ChangedPath(const std::string& given, const std::string& directory, std::string& path, std::string& why) {
    std::string text = given;
    // Slashes are turned first, so that "data/x.dat" and "data\x.dat" name the same file and "/x"
    // counts as a path from the root.
    std::replace(text.begin(), text.end(), '/', '\\');
    bool fromRoot = !text.empty() && text[0] == '\\';
    path = fromRoot ? "" : directory;
    // The leading backslash is stepped over, since it would otherwise yield an empty first part.
    // With `directory` "WIDGET", "data/x.dat" is taken as WIDGET, DATA, X.DAT, while "\x.dat" is
    // X.DAT alone.
    size_t start = fromRoot ? 1 : 0;
    for (size_t end; start <= text.size(); start = end + 1) {
        end = text.find('\\', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        if (!ValidDosName(part, why)) {
            why = "\"" + part + "\" is not a DOS file name: " + why;
            return false;
        }
        // On a refusal `path` is left with the parts joined so far, so it means something only
        // after a true return.
        path = Joined(path, DosUpper(part));
    }
    return true;
}

// Each file that does not fit named with the lines that copy it, so that the fix is found from
// either side.
void NameCopyingLines(std::vector<Problem>& fit, const DiskSet& set, const DiskAnalysis& analysis,
                      const std::string& configName) {
    // A problem is tied to its entry by the text ShownEntry gives, the same text BuildImages puts
    // into the problem's `file`. A change to how one side shows an entry would lose the line
    // numbers without an error.
    for (Problem& p : fit)
        for (const Disk& disk : set.disks)
            for (const DiskEntry& e : disk.entries) {
                if (ShownEntry(e) != p.file) continue;
                // Both walks are searched, since a file may be copied on one kind of destination
                // and not on the other. A line met in both is named once: the colon before the
                // number and the blank after it keep 12 from being found in 112 or 120.
                std::string lines;
                for (const DiskWalk* walk : {&analysis.fixed, &analysis.removable})
                    for (const auto& [path, arrival] : walk->arrivals)
                        if (arrival.disk == disk.number && arrival.from == e.path &&
                            lines.find(":" + std::to_string(arrival.line) + " ") == std::string::npos)
                            lines += " " + configName + ":" + std::to_string(arrival.line) + " ";
                // The last blank is cut off here; it was there for the search above.
                if (!lines.empty()) p.text += "; copied at" + lines.substr(0, lines.size() - 1);
            }
}

// Runs the prover once per emulator, each run judged here against the walk.
int Prove(const ProofPlan& plan, const DiskWalk& walk, const std::vector<std::string>& emulators,
          const std::vector<std::string>& changed, const std::string& lister, std::ostream& out, std::ostream& err) {
    // The caller passes an empty `lister` when the installer bypasses the notice, as there are no
    // keys to know then.
    if (!lister.empty()) {
        out << "zephpack: cannot prove: the notice shows README.SIF through " << lister
            << " on disk 1, whose keys the proof does not know\n";
        return kToolRefused;
    }
    // A step with disk 0 asks for no disk and is let through. This is settled before Python or the
    // prover is looked for, because no emulator could make up for a missing prompt.
    for (const DiskStep& step : walk.steps)
        if (step.disk && !step.prompted) {
            out << "zephpack: cannot prove: line " << step.line << ": no PAUSE asks the user for disk " << step.disk
                << ", so the proof cannot tell when to put it in\n";
            return kToolRefused;
        }
    std::string python = FindProgram("python3");
    if (python.empty()) {
        err << "zephpack: --prove needs python3 (apt-get install python3)\n";
        return kToolFileError;
    }
    std::string prover = Getenv("ZEPHPACK_PROVER", ZEPHPACK_PROVER_DEFAULT);
    if (!fs::is_regular_file(prover)) {
        err << "zephpack: --prove: the disk prover " << prover << " is not there (set ZEPHPACK_PROVER to it)\n";
        return kToolFileError;
    }
    ScratchFolder scratch(fs::temp_directory_path());
    std::string planFile = (scratch.path / "plan.json").string(), error;
    // The folder is tested before the write: with an empty `scratch.path`, `planFile` would be a
    // bare "plan.json" in the current directory.
    if (scratch.path.empty() || !WriteHostFile(planFile, ProofPlanJson(plan, walk), error)) {
        err << "zephpack: --prove: cannot write the plan: " << error << "\n";
        return kToolFileError;
    }
    // The first setting keeps Python from leaving its bytecode cache beside the prover's sources.
    std::vector<std::string> environment = {"PYTHONDONTWRITEBYTECODE=1",
                                            "TESTKIT_BIN=" + Getenv("TESTKIT_BIN", ZEPHPACK_TESTKIT_DEFAULT)};
    bool failed = false;
    size_t ran = 0;
    for (const std::string& emulator : emulators) {
        std::string outcomeFile = (scratch.path / (emulator + ".outcome")).string(), bytes, problem;
        out.flush();  // the prover writes to the same standard output
        ProcessResult proved = RunProgram({python, prover, planFile, emulator, outcomeFile}, environment, false);
        // A Python that does not start ends the whole proof, since the next emulator would be run
        // through the same one.
        if (!proved.started) {
            err << "zephpack: --prove: " << python << " could not be started\n";
            return kToolFileError;
        }
        ProofOutcome outcome;
        // The outcome is read only after exit code 0. `problem` is filled by the parsing step
        // alone, which is how the message below tells an unreadable outcome from one that was
        // never left.
        if (proved.code != 0 || !ReadHostFile(outcomeFile, bytes, error) ||
            !ReadProofOutcome(bytes, outcome, problem)) {
            err << "zephpack: --prove: the disk prover on " << emulator << " ended with exit code " << proved.code
                << (problem.empty() ? " and left no outcome" : ": its outcome is unreadable: " + problem) << "\n";
            // The remaining emulators still run, so that one call reports on each of them, but the
            // result can no longer be a success.
            failed = true;
            continue;
        }
        // A skipped emulator counts neither as a failure nor as a run. With one skipped and one
        // proved the set passes; with every one skipped it is refused after the loop.
        if (outcome.status == ProofOutcome::Status::Skipped) {
            out << outcome.name << ": skipped: " << outcome.why << "\n";
            continue;
        }
        ++ran;
        ProofVerdict verdict = JudgeProof(walk, changed, outcome);
        out << verdict.report;
        // One verdict against the set decides the result, whatever the other emulators showed.
        failed |= !verdict.proved;
    }
    // A proof that no emulator could run has proved nothing.
    if (!ran && !failed) {
        err << "zephpack: --prove: the set is not proved: no emulator asked for could install it\n";
        return kToolRefused;
    }
    return failed ? kToolRefused : kToolOk;
}

}  // namespace

// Goes from the cheap checks to the costly ones: the options, the two input files, the disk
// folders, the configuration with the disks, the room, the images, and last the proof. The images
// are built in a scratch folder and moved when the whole set is made, so a refusal before that
// leaves the images already in OUTDIR as they were. Exit codes keep apart a wrong call
// (kToolUsage), a file or tool that failed (kToolFileError) and a package that was turned down
// (kToolRefused).
int RunDisks(const Options& o, std::ostream& out, std::ostream& err) {
    const std::string folder = o.operands[0];
    auto usage = [&](const std::string& problem) {
        err << "zephpack: " << problem << "\n" << UsageOf(*FindSubcommand("disks"));
        return kToolUsage;
    };
    if (o.output.empty()) return usage("disks needs -o OUTDIR, the folder for the images");
    int kb = FloppyKb(o.size);
    if (!kb) return usage("--size " + o.size + ": a DOS floppy holds 360, 720, 1200 or 1440 KB");
    std::string label, why, problem;
    // Tried with disk 1 before any file is read, to catch a bad prefix early. The number of disks
    // is not known yet, so the label is tried again for each disk below.
    if (!DiskLabel(o.label, 1, label, why)) return usage("--label " + o.label + ": " + why);
    std::vector<std::string> emulators = Emulators(o.proveOn, problem);
    // `problem` comes from the emulator list and matters only when a proof is asked for.
    if (o.prove && emulators.empty()) return usage(problem);
    if (!o.changes.empty() && !o.prove) return usage("--changes tells the proof which files change: it needs --prove");
    for (const std::string& given : o.changes) {
        std::string path;
        // The destination directory is not known until the installer is packed, so this pass is
        // for the names alone and drops `path`. The paths are made again, under the real
        // directory, just before the proof.
        if (!ChangedPath(given, "", path, why)) return usage("--changes " + given + ": " + why);
    }

    const std::string configName = (fs::path(folder) / "ZEPHINST.CFG").string();
    const std::string installerName = o.installer.empty() ? (fs::path(folder) / kInstallerName).string() : o.installer;
    std::string config, installer, shipped;
    if (!ReadInput(configName, config, err) || !ReadInput(installerName, installer, err)) return kToolFileError;
    if (o.crlf) config = WithCrLf(config);
    if (!ShippedProgram(installer, shipped, why)) {
        err << "zephpack: " << installerName << ": " << why << "\n";
        return kToolRefused;
    }

    DiskSet set;
    std::vector<Problem> folderProblems;
    ReadDiskSet(folder, set, folderProblems);
    set.label = o.label;  // INSERT asks for the disks by these labels
    if (!set.disks.empty()) {
        // Looked for before AddInstaller runs, so that what is found here came from the user's
        // folder.
        if (const DiskEntry* own = set.Find(1, kInstallerName))
            folderProblems.push_back(
                {0, 0, true,
                 "disk 1 gets the packed installer as ZEPHINST.EXE: take this one out of the folder "
                 "(the installer as shipped goes beside ZEPHINST.CFG, or is named with --installer)",
                 own->host});
        for (const Disk& disk : set.disks) {
            // A longer number can push a label over the limit: with DOS's 11 characters, a
            // ten-letter prefix fits as disk 9 but not as disk 10.
            if (!DiskLabel(o.label, disk.number, label, why)) return usage("--label " + o.label + ": " + why);
            if (const DiskEntry* own = set.Find(disk.number, AsString(kLabelFileName)))
                folderProblems.push_back({0, 0, true,
                                          "every disk gets a " + AsString(kLabelFileName) +
                                              " of zephpack's, holding its label: take this one out of the folder",
                                          own->host});
        }
        // Images made inside a disk folder would be that disk's files the next time.
        std::error_code ignored;
        // The output folder may not exist yet, which weakly_canonical allows; it also resolves
        // links and "..", so that two spellings of one folder compare equal.
        fs::path into = fs::weakly_canonical(fs::absolute(o.output, ignored), ignored);
        for (const Disk& disk : set.disks) {
            fs::path folderPath = fs::weakly_canonical(fs::absolute(disk.folder, ignored), ignored);
            // Compared part by part, not as text: an output in DISK10 is not taken to lie in
            // DISK1. Reaching the end of `folderPath` means the output is the disk's folder or
            // lies below it.
            auto mismatch = std::mismatch(folderPath.begin(), folderPath.end(), into.begin(), into.end());
            if (mismatch.first == folderPath.end())
                return usage("-o " + o.output + " lies in " + disk.folder +
                             ": the images would be files of that disk the next time");
        }
    }
    // Packed first (nothing is written), so that disk 1 is checked with the installer's real size.
    // Every problem is reported, the folder's and check's, before anything refuses.
    PackResult packed = PackInstaller(shipped, config);
    // When packing failed, the shipped size stands in, so that the check can still run and report
    // its errors before the packing failure is reported further down.
    AddInstaller(set, packed.saved ? packed.installer.size() : shipped.size());
    std::vector<Problem> problems;
    DiskAnalysis analysis;
    CheckOptions base;
    InstallerImage shippedImage;
    ReadInstallerImage(shipped, shippedImage);
    base.unpacks = shippedImage.unpacks;  // checked for the installer the set is made with
    base.disks = set.disks.empty() ? nullptr : &set;
    base.analysis = &analysis;
    if (!Checked(o, configName, config, problems, err, base)) return kToolUsage;
    // Joined before Report, so that its counts cover both kinds; the folder's errors are then
    // subtracted to say how many are the configuration's. Three errors with one from the folder
    // leave two.
    problems.insert(problems.end(), folderProblems.begin(), folderProblems.end());
    Counts counts = Report(configName, problems, err);
    size_t folderErrors = static_cast<size_t>(std::count_if(folderProblems.begin(), folderProblems.end(),
                                                            [](const Problem& p) { return p.error; }));
    size_t configErrors = counts.errors - folderErrors;
    // Any problem with the folders refuses the set, a warning too, and --force does not lift it.
    // Errors in the configuration are judged separately below, where --force does count.
    if (!folderProblems.empty()) {
        err << "zephpack: no disk images made: " << Plural(folderProblems.size(), "problem") << " in " << folder
            << (configErrors ? " and " + Plural(configErrors, "error") + " in " + configName : "") << "; "
            << o.output << " is unchanged\n";
        return kToolRefused;
    }
    if (Fails(counts, o) && !o.force) {
        err << "zephpack: no disk images made: " << Failures(counts, o) << " in " << configName
            << " (--force makes them anyway); " << o.output << " is unchanged\n";
        return kToolRefused;
    }
    if (!packed.saved) {
        err << "zephpack: " << packed.message << "\n";
        return kToolRefused;
    }

    std::error_code error;
    // Made absolute because a plain name such as "out" has an empty parent_path, and the scratch
    // folder is made in that parent.
    fs::path target = fs::absolute(o.output, error);
    fs::create_directories(target.parent_path(), error);
    // Beside the output rather than in the system's temporary folder, because the finished images
    // are renamed into place and a rename does not cross file systems.
    ScratchFolder scratch(target.parent_path());
    if (scratch.path.empty()) {
        err << "zephpack: cannot make a folder beside " << o.output << " to build the images in\n";
        return kToolFileError;
    }
    // Weighed first, so that what does not fit is named whatever mtools says; then the images
    // measure it again as they take each file.
    std::vector<BuiltImage> built;
    std::vector<Problem> fit = WeighDisks(set, kb).problems;
    std::string failure;
    // The images are built only if the weighing found nothing. BuildImages adds what it finds to
    // the same `fit`, so both ways end in one report.
    bool whole = fit.empty() && BuildImages(set, packed.installer, kb, o.label, scratch.path.string(), built, fit,
                                            failure);
    // Asked before `whole`, which is false in both cases: `failure` means that a tool or a host
    // file let the build down, `fit` that files of the package cannot go onto the disks.
    if (!failure.empty()) {
        err << "zephpack: " << failure << "\n";
        return kToolFileError;
    }
    if (!whole) {
        NameCopyingLines(fit, set, analysis, configName);
        Report(configName, fit, err);
        err << "zephpack: no disk images made: " << Plural(fit.size(), "file") << " that the disks cannot take; "
            << o.output << " is unchanged\n";
        return kToolRefused;
    }

    fs::create_directories(target, error);
    // The folder itself is tested rather than `error`, so one that was there before is accepted
    // and a plain file of that name is not.
    if (!fs::is_directory(target)) {
        err << "zephpack: cannot make the folder " << o.output << "\n";
        return kToolFileError;
    }
    ProofPlan plan;
    for (const BuiltImage& image : built) {
        fs::path into = target / fs::path(image.path).filename();
        // An image of the same name from an earlier build is replaced by the rename.
        fs::rename(image.path, into, error);
        if (error) {
            err << "zephpack: cannot move " << image.path << " to " << into.string() << ": " << error.message() << "\n";
            return kToolFileError;
        }
        // Kept in the order the images were built, and as absolute paths, while the line printed
        // below shows the path as the user gave it.
        plan.images.push_back(into.string());
        out << (fs::path(o.output) / into.filename()).string() << ": " << kb << " KB, label " << image.label << ", "
            << Plural(image.files, "file") << " (" << image.bytes << " bytes), " << image.free << " bytes free\n";
    }
    // An image left from a build with more disks would pass for a part of this set.
    for (size_t n = built.size() + 1; fs::exists(target / ("DISK" + std::to_string(n) + ".IMG")); ++n) {
        // The search stops at the first number without a file: after a build of three disks,
        // DISK4.IMG and DISK5.IMG go, but a DISK7.IMG stays if there is no DISK6.IMG.
        fs::remove(target / ("DISK" + std::to_string(n) + ".IMG"), error);
        out << "removed " << (fs::path(o.output) / ("DISK" + std::to_string(n) + ".IMG")).string()
            << ", left from a build with more disks\n";
    }
    if (!o.prove) return kToolOk;

    InstallerImage image;
    // Read from the packed installer, not the shipped one, since the destination and the notice
    // setting wanted here are the ones this set installs with.
    ReadInstallerImage(packed.installer, image);
    PathText offered{};
    if (image.usable && DefaultDestination(image.slots[kDestinationSlot], 'C', offered.e())) {
        std::string directory = AsString(DestinationDirectory(offered));
        // Cuts off the drive and its backslash: "C:\WIDGET" becomes "WIDGET", and the bare root
        // "C:\", three characters long, becomes "". Without a usable destination the directory
        // stays empty, and relative --changes paths start at the root.
        plan.directory = directory.size() > 3 ? DosUpper(directory.substr(3)) : "";
    }
    plan.config = configName;
    plan.bypass = image.fields.bypassNotice;
    plan.kb = kb;
    std::vector<std::string> changed;
    for (const std::string& given : o.changes) {
        std::string path;
        ChangedPath(given, plan.directory, path, why);  // its names were checked above
        changed.push_back(path);
    }
    // The destination was expanded for drive C, so the walk for a fixed destination is the one the
    // proof is judged against.
    return Prove(plan, analysis.fixed, emulators, changed, plan.bypass ? "" : NoticeLister(set), out, err);
}
