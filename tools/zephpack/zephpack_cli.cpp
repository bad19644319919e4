// zephpack's subcommands: pack, show, check, run, with --help and --version.
#include "zephpack_cli.h"

#include <cstdio>
#include <ostream>

#include "check.h"
#include "dry_run.h"
#include "host_files.h"
#include "installer_image.h"
#include "pack.h"
#include "path_fields.h"
#include "show.h"
#include "commands/command_plan.h"
#include "dialogue/default_destination.h"

namespace {

constexpr const char* kVersion = "zephpack 1.1 (ZephInstall, ZEPH INSTALL version 1.1)";

// Kept in step by hand with kSubcommands and ParseOptions: a new subcommand or option needs its
// line here too.
constexpr const char* kUsage =
    "usage: zephpack pack INSTALLER CONFIG   store CONFIG (\"-\": standard input) into INSTALLER, as ZEPHINST /C\n"
    "       zephpack show [--config] INSTALLER\n"
    "                                        the settings and stored lines; --config prints a ConfigurationFile\n"
    "       zephpack check [--source PATH] [--dest PATH] CONFIG\n"
    "                                        every problem in CONFIG, with line and column\n"
    "       zephpack run INSTALLER [--source PATH] [--dest PATH] [--floppy]\n"
    "                                        dry run: the commands the installer would hand to COMMAND.COM\n"
    "       zephpack --help | --version\n"
    "\n"
    "PATH is a path as typed into the installer's fields (A:\\, C:\\WIDGET\\). The source defaults to A:\\,\n"
    "the destination to the source drive and the package's @DEST@ directory; --floppy makes the\n"
    "destination a removable disk (IF FLP blocks run, IF HD blocks are skipped).\n"
    "\n"
    "exit codes: 0 done, 1 refused (or problems found, or the installation would fail),\n"
    "            2 wrong command line, 3 a file could not be read or written\n";

// An empty destination means that --dest was not given, and Run then works out the default from
// the package.
struct Options {
    std::vector<std::string> operands;
    std::string source = "A:\\";
    std::string destination;
    bool floppy = false;
    bool config = false;
};

// Returns the exit code so that a caller can print the problem and leave in one statement.
int Usage(std::ostream& err, const std::string& problem) {
    err << "zephpack: " << problem << "\n" << kUsage;
    return kToolUsage;
}

// Options allowed per subcommand; false with a message for anything else.
bool ParseOptions(const std::vector<std::string>& args, const std::string& allowed, Options& options,
                  std::string& problem) {
    // Starts at 1 because args[0] is the subcommand. Options and operands may come in any order,
    // and a repeated option keeps its last value.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool takesValue = a == "--source" || a == "--dest";
        bool known = takesValue || a == "--floppy" || a == "--config";
        // A lone "-" is an operand, the usage text's name for standard input; an empty argument is
        // one as well.
        if (a.size() > 1 && a[0] == '-' && a != "-") {
            // The search in allowed matches any part of it, so known must hold first: "--so"
            // occurs in "--source --dest" but is no option.
            if (!known || allowed.find(a) == std::string::npos) {
                problem = "unknown option " + a + " for " + args[0];
                return false;
            }
            if (takesValue && i + 1 >= args.size()) {
                problem = a + " needs a path";
                return false;
            }
            // ++i consumes the path, whatever it begins with, so a path that starts with "-" is
            // not read as an option. The reference a stays bound to the option's own argument, so
            // the comparisons below still test its name.
            if (a == "--source") options.source = args[++i];
            if (a == "--dest") options.destination = args[++i];
            if (a == "--floppy") options.floppy = true;
            if (a == "--config") options.config = true;
        } else {
            options.operands.push_back(a);
        }
    }
    return true;
}

// Prints the reason itself, so a caller only has to return kToolFileError.
bool ReadInput(const std::string& name, std::string& bytes, std::ostream& err) {
    std::string error;
    if (ReadHostFile(name, bytes, error)) return true;
    err << "zephpack: " << error << "\n";
    return false;
}

// The operands can be indexed without a test because RunZephpack has checked their number. The
// whole new installer is built in memory, and a refusal returns before the file is written.
int Pack(const Options& o, std::ostream& out, std::ostream& err) {
    std::string installer, config;
    if (!ReadInput(o.operands[0], installer, err) || !ReadInput(o.operands[1], config, err)) return kToolFileError;
    PackResult result = PackInstaller(installer, config);
    // Printed for a refused save too, so the lines show how far the sequence came before the
    // message.
    for (const std::string& line : result.progress) out << line << "\n";
    if (!result.saved) {
        err << "zephpack: " << result.message << "\n";
        return kToolRefused;
    }
    std::string error;
    if (!WriteHostFile(o.operands[0], result.installer, error)) {
        err << "zephpack: " << error << " (the installer is unchanged)\n";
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
        // The size is tested before the three lines are indexed. A package counts as written by a
        // save only if its first three block lines hold text.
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
    // An unusable installer is still described, and only the exit code tells a script about it.
    return image.usable ? kToolOk : kToolRefused;
}

int Check(const Options& o, std::ostream& out, std::ostream& err) {
    std::string config;
    if (!ReadInput(o.operands[0], config, err)) return kToolFileError;
    CheckOptions options;
    options.source = o.source;
    options.destination = o.destination;
    std::vector<Problem> problems = CheckConfiguration(config, options);
    size_t errors = 0, warnings = 0;
    for (const Problem& p : problems) {
        (p.error ? errors : warnings)++;
        if (p.line == 0) {
            err << "zephpack: " << p.text << "\n";
            return kToolUsage;
        }
        out << o.operands[0] << ":" << p.line << ":" << p.column << ": " << (p.error ? "error: " : "warning: ")
            << p.text << "\n";
    }
    out << o.operands[0] << ": " << errors << (errors == 1 ? " error, " : " errors, ") << warnings
        << (warnings == 1 ? " warning\n" : " warnings\n");
    // Warnings alone still exit with 0.
    return errors ? kToolRefused : kToolOk;
}

// Indexed by the value of DryStep, so the names must stay in the order of that enum, and a new
// step needs a new entry. Two of its steps print as "if".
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
    // Must come before the destination is settled, because the default takes its drive letter from
    // source.p[0], which TypedSource has filled in and upper-cased.
    if (!TypedSource(o.source, source, error)) return Usage(err, "--source: " + error);
    if (o.destination.empty()) {
        if (!DefaultDestination(image.slots[kDestinationSlot], source.p[0], destination.e())) {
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
    // Empty when the destination names no directory, and then the line about making one is left
    // out.
    View directory = DestinationDirectory(destination);
    if (directory.n)
        out << "directory    " << std::string(directory.p, directory.n) << " is made and entered unless it exists\n";
    DryRun run = WalkCommands(image, source, destination, o.floppy);
    // Room enough for any 32-bit number: ten digits, two blanks and the closing zero make 13.
    char number[16];
    for (const DryLine& line : run.lines) {
        std::snprintf(number, sizeof number, "%4u  ", line.command);
        out << number;
        std::string name = StepName(line.step);
        // Pads to a fixed column; the longest name, "skipped", has seven letters, so at least one
        // blank follows.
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

// Expects the arguments without the program's name, so args[0] is the command.
int RunZephpack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return Usage(err, "no command given");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return kToolOk;
    }
    if (command == "--version") {
        out << kVersion << "\n";
        return kToolOk;
    }
    // One row describes a subcommand: its name, the options ParseOptions may accept, the exact
    // number of files and the function that runs it.
    struct Subcommand {
        const char* name;
        const char* options;
        size_t operands;
        int (*handler)(const Options&, std::ostream&, std::ostream&);
    };
    static const Subcommand kSubcommands[] = {
        {"pack", "", 2, Pack},
        {"show", "--config", 1, Show},
        {"check", "--source --dest", 1, Check},
        {"run", "--source --dest --floppy", 1, Run},
    };
    for (const Subcommand& s : kSubcommands) {
        if (command != s.name) continue;
        Options options;
        std::string problem;
        if (!ParseOptions(args, s.options, options, problem)) return Usage(err, problem);
        // The handlers rely on this test, since they index operands without one of their own.
        if (options.operands.size() != s.operands)
            return Usage(err, command + " takes " + std::to_string(s.operands) +
                                  (s.operands == 1 ? " file" : " files"));
        return s.handler(options, out, err);
    }
    return Usage(err, "unknown command " + command);
}
