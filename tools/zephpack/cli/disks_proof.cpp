// zephpack disks --prove: the disk prover run per emulator, each installation judged here.
#include "disks_proof.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "disk_paths.h"
#include "dos_patterns.h"
#include "host_files.h"
#include "host_process.h"
#include "proof_outcome.h"
#include "proof_verdict.h"
#include "scratch_folder.h"
#include "zephpack_cli.h"

namespace fs = std::filesystem;

namespace {

std::string Getenv(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// The prover, its plan written, run once per emulator; each run judged here against the walk.
class Prover {
public:
    Prover(const DiskWalk& walk, const std::vector<std::string>& changed, std::ostream& out, std::ostream& err)
        : walk_(walk), changed_(changed), out_(out), err_(err) {}

    int Prove(const ProofPlan& plan, const std::vector<std::string>& emulators) {
        python_ = FindProgram("python3");
        if (python_.empty()) {
            err_ << "zephpack: --prove needs python3 (apt-get install python3)\n";
            return kToolFileError;
        }
        prover_ = Getenv("ZEPHPACK_PROVER", ZEPHPACK_PROVER_DEFAULT);
        if (!fs::is_regular_file(prover_)) {
            err_ << "zephpack: --prove: the disk prover " << prover_ << " is not there (set ZEPHPACK_PROVER to it)\n";
            return kToolFileError;
        }
        planFile_ = (scratch_.path / "plan.json").string();
        std::string error;
        if (scratch_.path.empty() || !WriteHostFile(planFile_, ProofPlanJson(plan, walk_), error)) {
            err_ << "zephpack: --prove: cannot write the plan: " << error << "\n";
            return kToolFileError;
        }
        for (const std::string& emulator : emulators)
            if (!On(emulator)) return kToolFileError;
        // A proof that no emulator could run has proved nothing.
        if (!ran_ && !failed_) {
            err_ << "zephpack: --prove: the set is not proved: no emulator asked for could install it\n";
            return kToolRefused;
        }
        return failed_ ? kToolRefused : kToolOk;
    }

private:
    // One emulator's installation and its verdict; false when the prover could not be started.
    bool On(const std::string& emulator) {
        const std::vector<std::string> environment = {
            "PYTHONDONTWRITEBYTECODE=1", "TESTKIT_BIN=" + Getenv("TESTKIT_BIN", ZEPHPACK_TESTKIT_DEFAULT)};
        std::string outcomeFile = (scratch_.path / (emulator + ".outcome")).string(), bytes, problem, error;
        out_.flush();  // the prover writes to the same standard output
        ProcessResult proved = RunProgram({python_, prover_, planFile_, emulator, outcomeFile}, environment, false);
        if (!proved.started) {
            err_ << "zephpack: --prove: " << python_ << " could not be started\n";
            return false;
        }
        ProofOutcome outcome;
        if (proved.code != 0 || !ReadHostFile(outcomeFile, bytes, error) ||
            !ReadProofOutcome(bytes, outcome, problem)) {
            err_ << "zephpack: --prove: the disk prover on " << emulator << " ended with exit code " << proved.code
                 << (problem.empty() ? " and left no outcome" : ": its outcome is unreadable: " + problem) << "\n";
            failed_ = true;
        } else if (outcome.status == ProofOutcome::Status::Skipped) {
            out_ << outcome.name << ": skipped: " << outcome.why << "\n";
        } else {
            ++ran_;
            ProofVerdict verdict = JudgeProof(walk_, changed_, outcome);
            out_ << verdict.report;
            failed_ |= !verdict.proved;
        }
        return true;
    }

    const DiskWalk& walk_;
    const std::vector<std::string>& changed_;
    std::ostream& out_;
    std::ostream& err_;
    ScratchFolder scratch_{fs::temp_directory_path()};
    std::string python_, prover_, planFile_;
    bool failed_ = false;
    size_t ran_ = 0;
};

}  // namespace

// The emulators of --prove-on ("dosbox,freedos"); empty with the problem for one the prover has not.
std::vector<std::string> Emulators(const std::string& list, std::string& problem) {
    std::vector<std::string> names;
    size_t start = 0;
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
    std::replace(text.begin(), text.end(), '/', '\\');
    bool fromRoot = !text.empty() && text[0] == '\\';
    path = fromRoot ? "" : directory;
    size_t start = fromRoot ? 1 : 0;
    for (size_t end; start <= text.size(); start = end + 1) {
        end = text.find('\\', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        if (!ValidDosName(part, why)) {
            why = "\"" + part + "\" is not a DOS file name: " + why;
            return false;
        }
        path = Joined(path, DosUpper(part));
    }
    return true;
}

// Why the set cannot be proved before an emulator runs (a lister's keys, a disk no PAUSE asks
// for), said on `out`; false when it can be.
bool CannotProve(const DiskWalk& walk, const std::string& lister, std::ostream& out) {
    if (!lister.empty()) {
        out << "zephpack: cannot prove: the notice shows README.SIF through " << lister
            << " on disk 1, whose keys the proof does not know\n";
        return true;
    }
    for (const DiskStep& step : walk.steps)
        if (step.disk && !step.prompted) {
            out << "zephpack: cannot prove: line " << step.line << ": no PAUSE asks the user for disk " << step.disk
                << ", so the proof cannot tell when to put it in\n";
            return true;
        }
    return false;
}

int ProveImages(const ProofPlan& plan, const DiskWalk& walk, const std::vector<std::string>& emulators,
                const std::vector<std::string>& changed, std::ostream& out, std::ostream& err) {
    return Prover(walk, changed, out, err).Prove(plan, emulators);
}
