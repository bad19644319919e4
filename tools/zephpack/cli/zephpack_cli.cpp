// zephpack's command line: pack, show, check, run, disks and screens (each with --help), and --version.
#include "zephpack_cli.h"

#include <cstdio>
#include <ostream>

#include "check.h"
#include "cli_options.h"
#include "cli_checks.h"
#include "cli_report.h"
#include "archive_split.h"
#include "disks_command.h"
#include "disk_room.h"
#include "disk_set.h"
#include "floppy_images.h"
#include "dry_run.h"
#include "host_files.h"
#include "installer_image.h"
#include "line_ends.h"
#include "pack.h"
#include "path_fields.h"
#include "screens_command.h"
#include "show.h"
#include "core/author_sequence.h"
#include "core/command_walk.h"
#include "core/package_layout.h"
#include "core_text.h"
#include "core/shell_command.h"
#include "core/path_rules.h"

namespace {

// Runs one zephpack command from its arguments to an exit code. RunZephpack settles help, version,
// options and the operand count, then hands the options to one handler; pack, show, check and run
// are handled here, disks and screens elsewhere. The handlers here read their input whole, decode
// or check it, and return a kTool code. Pack and check share the checker and the problem counts,
// so both judge a ConfigurationFile by the same rules; pack alone writes a file, as its last step.
constexpr const char* kVersion = "zephpack 1.1 (ZephInstall, ZEPH INSTALL version 1.1)";

// Returns the exit code as well as printing, so a caller can end with one return. The full usage
// is the default; once the subcommand is known, RunZephpack passes that subcommand's own usage
// instead.
int Usage(std::ostream& err, const std::string& problem, const std::string& usage = FullUsage()) {
    err << "zephpack: " << problem << "\n" << usage;
    return kToolUsage;
}

int Pack(const Options& o, std::ostream& out, std::ostream& err) {
    // Without -o the installer is saved in place, so the messages below speak of it as unchanged
    // when packing stops early.
    const std::string& target = o.output.empty() ? o.operands[0] : o.output;
    if (o.output == "-") return Usage(err, "-o needs a file name: the installer does not go to standard output");
    std::string installer, config;
    if (!ReadInput(o.operands[0], installer, err) || !ReadInput(o.operands[1], config, err)) return kToolFileError;
    // A ConfigurationFile given first would be checked as the installer's bytes and the other way round.
    InstallerImage first, second;
    ReadInstallerImage(installer, first);
    ReadInstallerImage(config, second);
    // Only a clear swap is caught: a first file with no record and a second with one. Two
    // installers, or two files without a record, go on to the checks and the packer.
    if (!first.hasRecord && second.hasRecord)
        return Usage(err, o.operands[0] + " and " + o.operands[1] + " look swapped: " + o.operands[1] +
                              " is an installer; the installer comes first (zephpack pack INSTALLER CONFIG)");
    // Converted before the check, so that the checker and the packer see the same bytes.
    if (o.crlf) config = WithCrLf(config);
    // From here on the installer is the program without its saved blocks, while `first` still
    // describes the file as it was given.
    if (o.fresh) {
        std::string shipped, error;
        if (!ShippedProgram(installer, shipped, error)) {
            err << "zephpack: --fresh: " << o.operands[0] << ": " << error << "\n";
            return kToolRefused;
        }
        installer = shipped;
    }
    std::vector<Problem> problems;
    CheckOptions base;
    base.unpacks = first.unpacks;  // checked for the installer it is packed into
    if (!Checked(o, o.operands[1], config, problems, err, base)) return kToolUsage;
    Counts counts = Report(o.operands[1], problems, err);
    // The counts fail or pass by the options given; --force skips this stop but not the report
    // above it, and the packer can still refuse.
    if (Fails(counts, o) && !o.force) {
        err << "zephpack: not packed: " << Failures(counts, o) << " in " << Shown(o.operands[1])
            << " (--force packs anyway); " << target << (o.output.empty() ? " is unchanged\n" : " is not written\n");
        return kToolRefused;
    }
    PackResult result = PackInstaller(installer, config);
    // The progress is printed even when the save is refused, so the refusal follows the steps that
    // led to it.
    for (const std::string& line : result.progress) out << line << "\n";
    // Every save in place adds its block behind the earlier ones, which are never read again.
    InstallerImage packed;
    // A refused save is decoded from the installer it was tried on, because the hint below needs
    // that file's shipped length. With 20000 bytes shipped and 26000 in the file, the hint names
    // 6000 bytes of earlier blocks.
    ReadInstallerImage(result.saved ? result.installer : installer, packed);
    if (!result.saved) {
        err << "zephpack: " << result.message << "\n";
        if (result.message == AsString(kTooLargeMessage) && packed.knowsShippedLength &&
            installer.size() > packed.shippedLength)
            err << "zephpack: " << installer.size() - packed.shippedLength << " bytes of earlier saves' blocks are in "
                << o.operands[0] << "; --fresh packs onto the installer as shipped and drops them\n";
        return kToolRefused;
    }
    // The room left is what the next save in place can still use: a result of 30000 bytes leaves
    // 2767 of 32767.
    if (packed.staleBytes)
        err << "zephpack: " << packed.staleBytes << " bytes of earlier blocks stay in " << target << " ("
            << kMaxInstallerLength - result.installer.size() << " of 32767 bytes left); --fresh packs onto the "
            << "installer as shipped and drops them\n";
    std::string error;
    if (!WriteHostFile(target, result.installer, error)) {
        err << "zephpack: " << error << (o.output.empty() ? " (the installer is unchanged)\n" : "\n");
        return kToolFileError;
    }
    return kToolOk;
}

int Show(const Options& o, std::ostream& out, std::ostream& err) {
    std::string bytes;
    if (!ReadInput(o.operands[0], bytes, err)) return kToolFileError;
    InstallerImage image;
    ReadInstallerImage(bytes, image);
    if (o.config) {
        // RecoverConfiguration indexes the first three block lines without looking at the count,
        // so this test must come before it.
        if (!image.usable || image.blockLines.size() < 3 || image.blockLines[0].empty() ||
            image.blockLines[1].empty() || image.blockLines[2].empty()) {
            err << "zephpack: " << o.operands[0] << " holds no package a save wrote"
                << (image.problem.empty() ? "" : ": " + image.problem) << "\n";
            return kToolRefused;
        }
        out << RecoverConfiguration(image);
        return kToolOk;
    }
    out << DescribeInstaller(image, o.operands[0]);
    // The description is printed for an unusable installer too; only the exit code tells the two
    // apart.
    return image.usable ? kToolOk : kToolRefused;
}

// The size of the installer beside a package folder's disks (FOLDER/ZEPHINST.EXE) once `config`
// is packed onto it, as disks packs it; 0 when there is none to pack.
uint64_t PackedSizeBeside(const std::string& folder, const std::string& config) {
    std::string installer, shipped, error;
    // An unreadable file and one with no shipped program both give 0, and the reason is dropped.
    if (!ReadHostFile(folder + "/" + kInstallerName, installer, error) || !ShippedProgram(installer, shipped, error))
        return 0;
    PackResult packed = PackInstaller(shipped, config);
    // A configuration that cannot be packed still leaves the shipped program's size, so the disks
    // can be weighed while the checker reports what is wrong with it.
    return packed.saved ? packed.installer.size() : shipped.size();
}

int Check(const Options& o, std::ostream& out, std::ostream& err) {
    std::string config;
    if (!ReadInput(o.operands[0], config, err)) return kToolFileError;
    if (o.crlf) config = WithCrLf(config);
    std::vector<Problem> problems, folderProblems;
    CheckOptions base;
    DiskSet disks;
    if (!o.disks.empty()) {
        // The result is not tested: the problems are kept for the report, and the check goes on
        // with the disks that were read.
        ReadDiskSet(o.disks, disks, folderProblems);
        disks.label = o.label;  // what INSERT asks for
        // The installer takes room on disk 1, so it is added before the disks are weighed.
        if (!disks.Find(1, kInstallerName)) AddInstaller(disks, PackedSizeBeside(o.disks, config));
        SplitLargeArchives(disks, FloppyKb(o.size), folderProblems);
        // The checker gets a pointer to the local set, after the archives are split. It stays null
        // when no disk was read, which also skips the weighing below.
        if (!disks.disks.empty()) base.disks = &disks;
    }
    if (!Checked(o, o.operands[0], config, problems, err, base)) return kToolUsage;
    if (base.disks) {
        std::vector<Problem> fit = WeighDisks(disks, FloppyKb(o.size)).problems;
        folderProblems.insert(folderProblems.end(), fit.begin(), fit.end());
    }
    problems.insert(problems.end(), folderProblems.begin(), folderProblems.end());
    Counts counts = Report(o.operands[0], problems, out);
    out << Shown(o.operands[0]) << ": " << Summary(counts) << "\n";
    return Fails(counts, o) ? kToolRefused : kToolOk;
}

// The enumerator's value is the index, so this table must keep the order and length of DryStep.
// Two of its steps share the word "if".
const char* StepName(DryStep step) {
    static const char* const kNames[] = {"run", "prompt", "if", "if", "skipped", "ends", "empty", "stop"};
    return kNames[static_cast<int>(step)];
}

int Run(const Options& o, std::ostream& out, std::ostream& err) {
    std::string bytes;
    if (!ReadInput(o.operands[0], bytes, err)) return kToolFileError;
    InstallerImage image;
    ReadInstallerImage(bytes, image);
    if (!image.usable) {
        err << "zephpack: " << o.operands[0] << ": install mode ends with \"Invalid Installation File\": "
            << image.problem << "\n";
        return kToolRefused;
    }
    PathText source{}, destination{};
    std::string error;
    // The source is settled first because a default destination is built with its first character,
    // the drive.
    if (!TypedSource(o.source, source, error)) return Usage(err, "--source: " + error);
    if (o.destination.empty()) {
        if (!DefaultDestination(image.lines[kDestinationSlot], source.p[0], destination.e())) {
            err << "zephpack: install mode ends with \"Invalid Installation File\": no directory after @DEST@\n";
            return kToolRefused;
        }
    } else if (!TypedDestination(o.destination, destination, error)) {
        return Usage(err, "--dest: " + error);
    }
    std::string dest = FieldText(destination);
    std::string drive(1, destination.p[0]);
    out << "dry run of " << o.operands[0] << ": nothing is run\n";
    out << "source       " << FieldText(source) << "\n";
    out << "destination  " << dest << " (" << (o.floppy ? "removable" : "fixed") << " disk, drive " << drive << ")\n";
    out << "free space   at least " << image.fields.requiredSize << " bytes on drive " << drive << "\n";
    View directory = DestinationDirectory(destination);
    if (directory.n)
        out << "directory    " << std::string(directory.p, directory.n) << " is made and entered unless it exists\n";
    DryRun run = WalkCommands(image, source, destination, o.floppy);
    char number[16];
    for (const DryLine& line : run.lines) {
        // The width is a minimum: command 7 gives three spaces, the 7 and two more spaces. The
        // largest 32-bit number takes 12 characters and the closing zero, which fits in 16.
        std::snprintf(number, sizeof number, "%4u  ", line.command);
        out << number;
        std::string name = StepName(line.step);
        // The longest step name has seven letters, so eight columns keep a space before the text.
        name.resize(8, ' ');
        out << name << line.text;
        if (!line.note.empty()) out << "   [" << line.note << "]";
        out << "\n";
    }
    out << "end   " << run.finalMessage << " (exit code " << run.exitCode << ")\n";
    // The installer's own exit code appears only in the text; any code but 0 becomes kToolRefused.
    return run.exitCode == 0 ? kToolOk : kToolRefused;
}

}  // namespace

int RunZephpack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return Usage(err, "no command given");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << FullUsage();
        return kToolOk;
    }
    if (command == "--version") {
        out << kVersion << "\n";
        return kToolOk;
    }
    struct Handler {
        const char* name;
        int (*run)(const Options&, std::ostream&, std::ostream&);
    };
    static const Handler kHandlers[] = {{"pack", Pack}, {"show", Show}, {"check", Check}, {"run", Run},
                                        {"disks", RunDisks}, {"screens", RunScreens}};
    const Subcommand* subcommand = FindSubcommand(command);
    if (!subcommand) return Usage(err, "unknown command " + command);
    Options options;
    std::string problem;
    if (!ParseOptions(args, *subcommand, options, problem)) return Usage(err, problem, UsageOf(*subcommand));
    // Help is answered before the operands are counted, so "zephpack pack --help" needs no files.
    if (options.help) {
        out << UsageOf(*subcommand);
        return kToolOk;
    }
    // The handlers index their operands without a test and rely on this count.
    if (options.operands.size() != subcommand->operands)
        return Usage(err,
                     command + " takes " + std::to_string(subcommand->operands) +
                         (subcommand->operands == 1 ? " file" : " files"),
                     UsageOf(*subcommand));
    for (const Handler& h : kHandlers)
        if (command == h.name) return h.run(options, out, err);
    // Reached only by a subcommand that FindSubcommand knows and kHandlers lacks; a new one needs
    // an entry in both.
    return Usage(err, "unknown command " + command);
}
