// zephpack disks: check with the disks, pack as --fresh, build the images aside, move them in, prove.
#include "disks_command.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>

#include "archive_split.h"
#include "cli_checks.h"
#include "cli_report.h"
#include "core/archive_lines.h"
#include "core/package_layout.h"
#include "core/path_rules.h"
#include "core/path_text.h"
#include "core_text.h"
#include "disk_room.h"
#include "disk_set.h"
#include "disk_walk.h"
#include "disks_proof.h"
#include "dos_patterns.h"
#include "floppy_images.h"
#include "installer_image.h"
#include "line_ends.h"
#include "notice_check.h"
#include "pack.h"
#include "proof_plan.h"
#include "scratch_folder.h"
#include "zephpack_cli.h"

namespace fs = std::filesystem;

namespace {

// Each file that does not fit named with the lines that copy it, so that the fix is found from
// either side.
void NameCopyingLines(std::vector<Problem>& fit, const DiskSet& set, const DiskAnalysis& analysis,
                      const std::string& configName) {
    for (Problem& p : fit)
        for (const Disk& disk : set.disks)
            for (const DiskEntry& e : disk.entries) {
                if (ShownEntry(e) != p.file) continue;
                std::string lines;
                for (const DiskWalk* walk : {&analysis.fixed, &analysis.removable})
                    for (const auto& [path, arrival] : walk->arrivals)
                        if (arrival.disk == disk.number && arrival.from == e.path &&
                            lines.find(":" + std::to_string(arrival.line) + " ") == std::string::npos)
                            lines += " " + configName + ":" + std::to_string(arrival.line) + " ";
                if (!lines.empty()) p.text += "; copied at" + lines.substr(0, lines.size() - 1);
            }
}

// One run of zephpack disks, step by step: each step gives kGoOn, or the exit code to end with.
class DisksRun {
public:
    DisksRun(const Options& o, std::ostream& out, std::ostream& err)
        : o_(o), out_(out), err_(err), folder_(o.operands[0]) {}

    int Run() {
        using Step = int (DisksRun::*)();
        for (Step step : {&DisksRun::TakeOptions, &DisksRun::ReadInputs, &DisksRun::ReadFolder, &DisksRun::CheckAll,
                          &DisksRun::MakeImages, &DisksRun::MoveImages})
            if (int code = (this->*step)(); code != kGoOn) return code;
        return o_.prove ? ProveSet() : kToolOk;
    }

private:
    static constexpr int kGoOn = -1;

    int Usage(const std::string& problem) {
        err_ << "zephpack: " << problem << "\n" << UsageOf(*FindSubcommand("disks"));
        return kToolUsage;
    }

    // The options that need no file: -o, --size, --label, --prove-on and --changes.
    int TakeOptions() {
        if (o_.output.empty()) return Usage("disks needs -o OUTDIR, the folder for the images");
        kb_ = FloppyKb(o_.size);
        if (!kb_) return Usage("--size " + o_.size + ": a DOS floppy holds 360, 720, 1200 or 1440 KB");
        std::string label, why, problem;
        if (!DiskLabel(o_.label, 1, label, why)) return Usage("--label " + o_.label + ": " + why);
        emulators_ = Emulators(o_.proveOn, problem);
        if (o_.prove && emulators_.empty()) return Usage(problem);
        if (!o_.changes.empty() && !o_.prove)
            return Usage("--changes tells the proof which files change: it needs --prove");
        for (const std::string& given : o_.changes) {
            std::string path;
            if (!ChangedPath(given, "", path, why)) return Usage("--changes " + given + ": " + why);
        }
        return kGoOn;
    }

    // ZEPHINST.CFG and the installer as shipped.
    int ReadInputs() {
        configName_ = (fs::path(folder_) / "ZEPHINST.CFG").string();
        const std::string installerName =
            o_.installer.empty() ? (fs::path(folder_) / kInstallerName).string() : o_.installer;
        std::string installer, why;
        if (!ReadInput(configName_, config_, err_) || !ReadInput(installerName, installer, err_))
            return kToolFileError;
        if (o_.crlf) config_ = WithCrLf(config_);
        if (!ShippedProgram(installer, shipped_, why)) {
            err_ << "zephpack: " << installerName << ": " << why << "\n";
            return kToolRefused;
        }
        return kGoOn;
    }

    // The disk folders, with what only disks refuses: an installer of the author's on disk 1, a
    // label file of the author's, a label DOS would not take, images made inside a disk folder
    // (they would be its files the next time).
    int ReadFolder() {
        ReadDiskSet(folder_, set_, folderProblems_);
        set_.label = o_.label;  // INSERT asks for the disks by these labels
        std::string label, why;
        if (const DiskEntry* own = set_.Find(1, kInstallerName))
            folderProblems_.push_back({0, 0, true,
                                       "disk 1 gets the packed installer as ZEPHINST.EXE: take this one out of the "
                                       "folder (the installer as shipped goes beside ZEPHINST.CFG, or is named "
                                       "with --installer)",
                                       own->host});
        for (const Disk& disk : set_.disks) {
            if (!DiskLabel(o_.label, disk.number, label, why)) return Usage("--label " + o_.label + ": " + why);
            if (const DiskEntry* own = set_.Find(disk.number, AsString(kLabelFileName)))
                folderProblems_.push_back({0, 0, true,
                                           "every disk gets a " + AsString(kLabelFileName) +
                                               " of zephpack's, holding its label: take this one out of the folder",
                                           own->host});
        }
        std::error_code ignored;
        fs::path into = fs::weakly_canonical(fs::absolute(o_.output, ignored), ignored);
        for (const Disk& disk : set_.disks) {
            fs::path folderPath = fs::weakly_canonical(fs::absolute(disk.folder, ignored), ignored);
            if (std::mismatch(folderPath.begin(), folderPath.end(), into.begin(), into.end()).first ==
                folderPath.end())
                return Usage("-o " + o_.output + " lies in " + disk.folder +
                             ": the images would be files of that disk the next time");
        }
        return kGoOn;
    }

    // Packed first (nothing is written), so that disk 1 is checked with the installer's real size;
    // every problem is reported, the folder's and check's, before anything refuses.
    int CheckAll() {
        packed_ = PackInstaller(shipped_, config_);
        AddInstaller(set_, packed_.saved ? packed_.installer.size() : shipped_.size());
        // An archive larger than its disk's room: parts onto as many more disks as it needs.
        SplitLargeArchives(set_, kb_, folderProblems_);
        std::vector<Problem> problems;
        CheckOptions base;
        InstallerImage shippedImage;
        ReadInstallerImage(shipped_, shippedImage);
        base.unpacks = shippedImage.unpacks;  // checked for the installer the set is made with
        base.disks = set_.disks.empty() ? nullptr : &set_;
        base.analysis = &analysis_;
        if (!Checked(o_, configName_, config_, problems, err_, base)) return kToolUsage;
        problems.insert(problems.end(), folderProblems_.begin(), folderProblems_.end());
        Counts counts = Report(configName_, problems, err_);
        if (!folderProblems_.empty()) {
            size_t folderErrors = static_cast<size_t>(std::count_if(
                folderProblems_.begin(), folderProblems_.end(), [](const Problem& p) { return p.error; }));
            size_t configErrors = counts.errors - folderErrors;
            err_ << "zephpack: no disk images made: " << Plural(folderProblems_.size(), "problem") << " in "
                 << folder_ << (configErrors ? " and " + Plural(configErrors, "error") + " in " + configName_ : "")
                 << "; " << o_.output << " is unchanged\n";
            return kToolRefused;
        }
        if (Fails(counts, o_) && !o_.force) {
            err_ << "zephpack: no disk images made: " << Failures(counts, o_) << " in " << configName_
                 << " (--force makes them anyway); " << o_.output << " is unchanged\n";
            return kToolRefused;
        }
        if (!packed_.saved) {
            err_ << "zephpack: " << packed_.message << "\n";
            return kToolRefused;
        }
        return kGoOn;
    }

    // The images in a scratch folder beside OUTDIR: the disks weighed first, so that what does not
    // fit is named whatever mtools says; then the images measure it again as they take each file.
    int MakeImages() {
        std::error_code error;
        target_ = fs::absolute(o_.output, error);
        fs::create_directories(target_.parent_path(), error);
        scratch_ = std::make_unique<ScratchFolder>(target_.parent_path());
        if (scratch_->path.empty()) {
            err_ << "zephpack: cannot make a folder beside " << o_.output << " to build the images in\n";
            return kToolFileError;
        }
        std::vector<Problem> fit = WeighDisks(set_, kb_).problems;
        std::string failure;
        bool whole = fit.empty() && BuildImages(set_, packed_.installer, kb_, o_.label, scratch_->path.string(),
                                                built_, fit, failure);
        if (!failure.empty()) {
            err_ << "zephpack: " << failure << "\n";
            return kToolFileError;
        }
        if (whole) return kGoOn;
        NameCopyingLines(fit, set_, analysis_, configName_);
        Report(configName_, fit, err_);
        err_ << "zephpack: no disk images made: " << Plural(fit.size(), "file") << " that the disks cannot take; "
             << o_.output << " is unchanged\n";
        return kToolRefused;
    }

    // Every image whole: into OUTDIR, and an image left there from a set with more disks removed
    // (it would pass for a part of this set).
    int MoveImages() {
        std::error_code error;
        fs::create_directories(target_, error);
        if (!fs::is_directory(target_)) {
            err_ << "zephpack: cannot make the folder " << o_.output << "\n";
            return kToolFileError;
        }
        for (const BuiltImage& image : built_) {
            fs::path into = target_ / fs::path(image.path).filename();
            fs::rename(image.path, into, error);
            if (error) {
                err_ << "zephpack: cannot move " << image.path << " to " << into.string() << ": " << error.message()
                     << "\n";
                return kToolFileError;
            }
            plan_.images.push_back(into.string());
            out_ << (fs::path(o_.output) / into.filename()).string() << ": " << kb_ << " KB, label " << image.label
                 << ", " << Plural(image.files, "file") << " (" << image.bytes << " bytes), " << image.free
                 << " bytes free\n";
        }
        for (size_t n = built_.size() + 1; fs::exists(target_ / ("DISK" + std::to_string(n) + ".IMG")); ++n) {
            fs::remove(target_ / ("DISK" + std::to_string(n) + ".IMG"), error);
            out_ << "removed " << (fs::path(o_.output) / ("DISK" + std::to_string(n) + ".IMG")).string()
                 << ", left from a build with more disks\n";
        }
        return kGoOn;
    }

    // The plan from the packed installer (the offered directory, the notice) and the walk.
    int ProveSet() {
        InstallerImage image;
        ReadInstallerImage(packed_.installer, image);
        PathText offered{};
        if (image.usable && DefaultDestination(image.lines[kDestinationSlot], 'C', offered.e())) {
            std::string directory = AsString(DestinationDirectory(offered));
            plan_.directory = directory.size() > 3 ? DosUpper(directory.substr(3)) : "";
        }
        plan_.config = configName_;
        plan_.bypass = image.fields.bypassNotice;
        plan_.kb = kb_;
        std::vector<std::string> changed;
        for (const std::string& given : o_.changes) {
            std::string path, why;
            ChangedPath(given, plan_.directory, path, why);  // its names were checked first
            changed.push_back(path);
        }
        if (CannotProve(analysis_.fixed, plan_.bypass ? "" : NoticeLister(set_), out_)) return kToolRefused;
        return ProveImages(plan_, analysis_.fixed, emulators_, changed, out_, err_);
    }

    const Options& o_;
    std::ostream& out_;
    std::ostream& err_;
    const std::string folder_;
    int kb_ = 0;
    std::vector<std::string> emulators_;
    std::string configName_, config_, shipped_;
    DiskSet set_;
    std::vector<Problem> folderProblems_;
    PackResult packed_;
    DiskAnalysis analysis_;
    fs::path target_;
    std::unique_ptr<ScratchFolder> scratch_;  // the images until they are moved
    std::vector<BuiltImage> built_;
    ProofPlan plan_;
};

}  // namespace

int RunDisks(const Options& o, std::ostream& out, std::ostream& err) { return DisksRun(o, out, err).Run(); }
