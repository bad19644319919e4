// The subcommand table with each one's options and usage, and the parsing of one command line.
#include "cli_options.h"

namespace {

// One table drives both the parsing and the help texts. A row holds the name, the options
// accepted, the number of operands, the synopsis, the summary and the option details.
// FindSubcommand hands out a pointer to a row, ParseOptions judges each option against that row,
// and FullUsage and UsageOf print from it. A new option needs its name in the row as well as its
// assignment in ParseOptions. The blank that ends each option list is part of the format, because
// Takes looks for names with a blank on both sides.
const Subcommand kSubcommands[] = {
    {"pack", "-o --fresh --crlf --force --source --dest ", 2, "pack [options] INSTALLER CONFIG",
     "store CONFIG (\"-\": standard input) into INSTALLER as ZEPHINST /C does, unless check finds errors",
     "  the checks of zephpack check run first: an error refuses the pack and writes nothing;\n"
     "  errors and warnings go to standard error as FILE:LINE:COLUMN: error: ...\n"
     "  -o OUT         write the packed installer to OUT; INSTALLER stays as it is\n"
     "  --fresh        start from INSTALLER as shipped (the program its MZ header gives): the\n"
     "                 blocks of earlier saves are dropped\n"
     "  --crlf         read lines that end in LF alone as lines that end in CR LF\n"
     "  --force        pack in spite of errors: the bytes ZEPHINST /C would write\n"
     "  --source PATH, --dest PATH\n"
     "                 the paths the checks expand the macros to, as for check\n"},
    {"show", "--config ", 1, "show [--config] INSTALLER",
     "the settings and the stored lines, numbered as in the ConfigurationFile",
     "  --config       print the stored package as a ConfigurationFile instead\n"},
    {"check", "--source --dest --crlf ", 1, "check [--source PATH] [--dest PATH] [--crlf] CONFIG",
     "every problem in CONFIG (\"-\": standard input) at once, with line and column",
     "  --source PATH  the source the macros expand to (A:\\ unless given)\n"
     "  --dest PATH    the destination (the source drive and the @DEST@ directory unless given)\n"
     "  --crlf         read lines that end in LF alone as lines that end in CR LF\n"},
    {"run", "--source --dest --floppy ", 1, "run INSTALLER [--source PATH] [--dest PATH] [--floppy]",
     "dry run: the commands the installer would hand to COMMAND.COM; nothing is run",
     "  --source PATH  the source as typed into the installer's field (A:\\ unless given)\n"
     "  --dest PATH    the destination (the source drive and the @DEST@ directory unless given)\n"
     "  --floppy       the destination is a removable disk: IF FLP blocks run, IF HD blocks are skipped\n"},
};

constexpr const char* kNotes =
    "\n"
    "PATH is a path as typed into the installer's fields (A:\\, C:\\WIDGET\\).\n"
    "exit codes: 0 done, 1 refused (or errors found, or the installation would fail),\n"
    "            2 wrong command line, 3 a file could not be read or written\n";

bool Takes(const Subcommand& subcommand, const std::string& option) {
    // The added blanks make this a match of whole words: "--des" is not found in "--dest ",
    // although it begins that name.
    return (" " + std::string(subcommand.options)).find(" " + option + " ") != std::string::npos;
}

}  // namespace

// The pointer leads into the static table, so it stays valid and the caller must not free it; null
// means that no row has exactly this name.
const Subcommand* FindSubcommand(const std::string& name) {
    for (const Subcommand& s : kSubcommands)
        if (name == s.name) return &s;
    return nullptr;
}

std::string FullUsage() {
    std::string text;
    // The first row starts with "usage: " and later ones with seven blanks, which lines the
    // synopses up.
    for (const Subcommand& s : kSubcommands)
        text += std::string(text.empty() ? "usage: " : "       ") + "zephpack " + s.synopsis + "\n" +
                "           " + s.summary + "\n";
    text += "       zephpack --help | --version | SUBCOMMAND --help (its options)\n";
    return text + kNotes;
}

std::string UsageOf(const Subcommand& s) {
    return std::string("usage: zephpack ") + s.synopsis + "\n  " + s.summary + "\n" + s.details + kNotes;
}

bool ParseOptions(const std::vector<std::string>& args, const Subcommand& subcommand, Options& options,
                  std::string& problem) {
    // Starts at 1 because args[0] is the subcommand. On a false return the options may already be
    // partly filled in.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Parsing goes on after a help request, so an unknown option further along still
            // fails.
            options.help = true;
            continue;
        }
        if (a.size() < 2 || a[0] != '-') {
            options.operands.push_back(a);  // "-" is standard input
            continue;
        }
        // An option that belongs to another subcommand is refused here too: show does not take
        // --crlf.
        if (!Takes(subcommand, a)) {
            problem = "unknown option " + a + " for " + args[0];
            return false;
        }
        bool takesValue = a == "--source" || a == "--dest" || a == "-o";
        // The bounds test that the ++i steps below rely on. The next argument is taken as it
        // stands, so "-o -" stores "-", which Pack then refuses.
        if (takesValue && i + 1 >= args.size()) {
            problem = a + (a == "-o" ? " needs a file name" : " needs a path");
            return false;
        }
        if (a == "--source") options.source = args[++i];
        if (a == "--dest") options.destination = args[++i];
        if (a == "-o") options.output = args[++i];
        // Or-ed in, so that a later argument does not clear a flag set earlier.
        options.floppy |= a == "--floppy";
        options.config |= a == "--config";
        options.crlf |= a == "--crlf";
        options.force |= a == "--force";
        options.fresh |= a == "--fresh";
    }
    return true;
}
