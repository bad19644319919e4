// The subcommand table with each one's options and usage, and the parsing of one command line.
#include "cli_options.h"

namespace {

const Subcommand kSubcommands[] = {
    {"pack", "-o --fresh --crlf --force --source --dest --strict --accept ", 2, "pack [options] INSTALLER CONFIG",
     "store CONFIG (\"-\": standard input) into INSTALLER as ZEPHINST /C does, unless check finds errors",
     "  the checks of zephpack check run first: an error refuses the pack and writes nothing;\n"
     "  errors and warnings go to standard error as FILE:LINE:COLUMN: error: ...\n"
     "  -o OUT         write the packed installer to OUT; INSTALLER stays as it is\n"
     "  --fresh        start from INSTALLER as shipped (the program its MZ header gives): the\n"
     "                 blocks of earlier saves are dropped\n"
     "  --crlf         read lines that end in LF alone as lines that end in CR LF\n"
     "  --force        pack in spite of errors: the bytes ZEPHINST /C would write\n"
     "  --source PATH, --dest PATH, --strict, --accept LINE:CODE\n"
     "                 as for check (--strict: a warning refuses the pack too)\n"},
    {"show", "--config ", 1, "show [--config] INSTALLER",
     "the settings and the stored lines, numbered as in the ConfigurationFile",
     "  --config       print the stored package as a ConfigurationFile instead\n"},
    {"check", "--source --dest --crlf --disks --size --label --strict --accept ", 1,
     "check [--source PATH] [--dest PATH] [--crlf] [--disks FOLDER [--size KB] [--label TEXT]] [--strict]\n"
     "                [--accept LINE:CODE] CONFIG",
     "every problem in CONFIG (\"-\": standard input) at once, with line and column",
     "  --source PATH  the source the macros expand to (A:\\ unless given)\n"
     "  --dest PATH    the destination (the source drive and the @DEST@ directory unless given)\n"
     "  --crlf         read lines that end in LF alone as lines that end in CR LF\n"
     "  --disks FOLDER the package's disks are FOLDER's DISK1, DISK2, ...: every @SRC@ path is\n"
     "                 looked for on the disk in the source drive at its line (a PAUSE after an\n"
     "                 ECHO that names \"disk 2\" puts disk 2 in; so does a line REM DISK 2, and\n"
     "                 INSERT DISK2), every UNPACK archive read and unpacked as the installer\n"
     "                 does it, each disk weighed against the floppy of --size (disk 1 with\n"
     "                 FOLDER/ZEPHINST.EXE packed, as disks makes it), and @SIZE@ against the\n"
     "                 bytes the commands copy and unpack\n"
     "  --label TEXT   the disks' labels as disks --label makes them, TEXT1, TEXT2, ... (DISK)\n"
     "  --size KB      the floppies the disks are made for (360, 720, 1200, 1440: the default):\n"
     "                 what each disk must fit, and what a removable destination is taken to be\n"
     "                 for @SIZE@\n"
     "  --strict       any warning fails too (exit code 1)\n"
     "  --accept LINE:CODE\n"
     "                 accept the warning printed with [CODE] on that line (for a disk folder's\n"
     "                 or file's, its name: DISK2:unasked-disk); again for more. The side file\n"
     "                 beside CONFIG, its name with .ACK (ZEPHINST.ACK), holds more, one a line;\n"
     "                 neither changes what is packed\n"},
    {"disks", "-o --size --installer --label --crlf --force --source --dest --strict --accept --prove --prove-on --changes ",
     1,
     "disks FOLDER -o OUTDIR [--size 360|720|1200|1440] [options]",
     "floppy images of a package: FOLDER's DISK1, DISK2, ... as OUTDIR/DISK1.IMG, DISK2.IMG, ...",
     "  FOLDER holds ZEPHINST.CFG, one folder per disk (DISK1, DISK2, ...) and, unless --installer\n"
     "  names it, ZEPHINST.EXE as shipped. The configuration is checked as check --disks FOLDER\n"
     "  does (an error refuses, as for pack) and packed onto the installer as pack --fresh does; the\n"
     "  packed installer goes first onto disk 1 as ZEPHINST.EXE. Each image is a DOS floppy (FAT12)\n"
     "  labelled DISK1, DISK2, ... holding its folder's files and folders; a file that does not fit\n"
     "  is named with the room left. A folder NAME.ZIP becomes that ZIP archive; one larger than\n"
     "  the room left on its disk is split: NAME.Z01 fills that room, NAME.Z02 ... NAME.ZIP each a\n"
     "  new disk after the others, and one line UNPACK @SRC@NAME.ZIP unpacks it from them all.\n"
     "  Nothing in OUTDIR changes unless every image is made.\n"
     "  -o OUTDIR       where the images go (made when missing)\n"
     "  --size KB       360, 720, 1200 or 1440 (the default)\n"
     "  --installer EXE the installer as shipped, instead of FOLDER/ZEPHINST.EXE\n"
     "  --label TEXT    the labels' first part: TEXT1, TEXT2, ... (DISK unless given)\n"
     "  --crlf, --force, --source PATH, --dest PATH, --strict, --accept LINE:CODE\n"
     "                  as for pack (FOLDER/ZEPHINST.ACK is the side file)\n"
     "  --prove         then install from the images with the DOS test kit, on DOSBox and on\n"
     "                  FreeDOS in QEMU, changing disks at the package's prompts, and compare the\n"
     "                  files that arrive with the files the commands copy (needs python3)\n"
     "  --prove-on LIST the same on the emulators listed: dosbox, dosbox-x (DOSBox-X, which reads\n"
     "                  the images' labels itself), freedos, as in dosbox,dosbox-x,freedos\n"
     "                  A file the commands copy must arrive as it is on its disk: one missing,\n"
     "                  joined from several, or different fails the proof (exit code 1); so does\n"
     "                  a proof that no emulator could run (FreeDOS needs its boot floppy)\n"
     "  --changes PATH  the commands are meant to change PATH (as written after @DEST@:\n"
     "                  STARFALL.CFG, DATA\\X.DAT; \\X from the drive's root), as ECHO ... >>@DEST@X\n"
     "                  does: the proof shows how it differs from its source, and fails if it does\n"
     "                  not; once per file\n"},
    {"run", "--source --dest --floppy ", 1, "run INSTALLER [--source PATH] [--dest PATH] [--floppy]",
     "dry run: the commands the installer would hand to COMMAND.COM; nothing is run",
     "  --source PATH  the source as typed into the installer's field (A:\\ unless given)\n"
     "  --dest PATH    the destination (the source drive and the @DEST@ directory unless given)\n"
     "  --floppy       the destination is a removable disk: IF FLP blocks run, IF HD blocks are skipped\n"},
    {"screens", "--dest --floppy --free --notice --date --png --disks ", 1,
     "screens INSTALLER [--dest PATH] [--floppy] [--png DIR] [--disks FOLDER] [options]",
     "the package's own screens, drawn by the installer itself on a simulated PC: no DOS needed",
     "  one installation from A:\\ZEPHINST.EXE, each screen as the user sees it at a key wait: the\n"
     "  notice, the installation screen, every prompt (\"Disk requires ...\", \"Change disk in drive\n"
     "  ...\", PAUSE, a refused path) and the screen it ends on; 80x25 rows of text, then the same\n"
     "  rows as attribute letters with their legend, and the cursor. The keys: Enter at the notice\n"
     "  and in the field, Escape at a refusal. The install commands are not run (as for run):\n"
     "  only ECHO, CLS, COPY FILE CON and PAUSE show what they would. README.SIF, ZEPHREAD,\n"
     "  L.COM and L.EXE beside INSTALLER go beside it on A: (a lister's own screens are not drawn),\n"
     "  and so do the *.ZIP archives beside it, which the UNPACK lines unpack.\n"
     "  --disks FOLDER  A: holds the package's disks instead, FOLDER's DISK1, DISK2, ... as disks\n"
     "                  takes them: disk 1's notice files and every disk's archives, a *.ZIP\n"
     "                  folder made into its archive\n"
     "  --dest PATH     typed over the destination the installer offers (taken as offered unless given)\n"
     "  --floppy        the destination drive is removable: IF FLP blocks and CHGDRV prompts run\n"
     "  --free BYTES    free bytes on the destination drive (100000000 unless given); less than\n"
     "                  @SIZE@ shows the free-space prompt, answered once the disk has the room\n"
     "  --notice FILE   FILE is shown as the ZEPHREAD notice, whatever lies beside INSTALLER\n"
     "  --date DATE     YYYY-MM-DD, the date of the installation screen (today unless given)\n"
     "  --png DIR       each screen also as DIR/NN-NAME.png, 640x400 in the VGA font\n"
     "  exit code 0 when the installation completes, 1 when it ends otherwise\n"},
};

// Begins with a line break, so the notes stand apart by one blank line from the text before them,
// which ends its own last line in both FullUsage and UsageOf.
constexpr const char* kNotes =
    "\n"
    "PATH is a path as typed into the installer's fields (A:\\, C:\\WIDGET\\).\n"
    "exit codes: 0 done, 1 refused (or errors found, warnings with --strict, or the installation\n"
    "            would fail), 2 wrong command line, 3 a file could not be read or written\n";

// Whether the subcommand's row lists the option as a whole word. The blanks around both strings
// keep one option from matching inside a longer one: " --prove " is not found in " --prove-on ",
// nor " -o " in that same word.
bool Takes(const Subcommand& subcommand, const std::string& option) {
    // The row's string already ends in a blank, so only the front needs one. Without it the first
    // option of a row, such as -o of pack, would never be found.
    return (" " + std::string(subcommand.options)).find(" " + option + " ") != std::string::npos;
}

}  // namespace

// The name must match exactly, case included. The result points into the constant table, so it
// stays valid for the whole run and the caller must not free it.
const Subcommand* FindSubcommand(const std::string& name) {
    // Bound by reference because the address is returned; a copy would be gone when the loop ends.
    for (const Subcommand& s : kSubcommands)
        if (name == s.name) return &s;
    return nullptr;
}

// Built from the table, so a new row shows up here without a change. Synopses are copied as they
// stand, which is why a synopsis of two lines, like that of check, carries the indentation of its
// second line itself.
std::string FullUsage() {
    std::string text;
    // The text is empty only at the first row, which gets "usage: "; later rows get seven blanks,
    // the same width, so that every "zephpack" starts in the same column.
    for (const Subcommand& s : kSubcommands)
        text += std::string(text.empty() ? "usage: " : "       ") + "zephpack " + s.synopsis + "\n" +
                "           " + s.summary + "\n";
    text += "       zephpack --help | --version | SUBCOMMAND --help (its options)\n";
    return text + kNotes;
}

// Details are added without a line break after them, so each row's details must end in one;
// otherwise the last option and the notes would run together.
std::string UsageOf(const Subcommand& s) {
    return std::string("usage: zephpack ") + s.synopsis + "\n  " + s.summary + "\n" + s.details + kNotes;
}

// Goes through the arguments from left to right, and options and operands may be mixed. A repeated
// option with a single value keeps the last one, while --accept and --changes collect theirs. On
// false, `options` already holds whatever stood before the bad argument. The number of operands is
// not compared with the subcommand's count here.
bool ParseOptions(const std::vector<std::string>& args, const Subcommand& subcommand, Options& options,
                  std::string& problem) {
    // Starts at 1 because args[0] is the subcommand's name, used below only in the message about
    // an unknown option. An empty list passes through without a step.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Tested before Takes because the rows do not list it. Parsing goes on afterwards, so an
        // unknown option behind --help still returns false, with `help` already set.
        if (a == "--help" || a == "-h") {
            options.help = true;
            continue;
        }
        // The length test comes first, so an empty argument becomes an operand without its first
        // character being looked at. A lone "-" is an operand too, but "--" has two characters and
        // goes on to the option test, where it is refused.
        if (a.size() < 2 || a[0] != '-') {
            options.operands.push_back(a);  // "-" is standard input
            continue;
        }
        // An option known to one subcommand is still refused for another: --png with pack gives
        // "unknown option --png for pack".
        if (!Takes(subcommand, a)) {
            problem = "unknown option " + a + " for " + args[0];
            return false;
        }
        // One list serves all subcommands, so an option takes a value everywhere or nowhere. It
        // must match the assignments below that read args[++i]: if one were left out here, that
        // option as the last argument would read past the end of args.
        bool takesValue = a == "--source" || a == "--dest" || a == "-o" || a == "--disks" || a == "--installer" ||
                          a == "--size" || a == "--label" || a == "--prove-on" || a == "--free" ||
                          a == "--notice" || a == "--date" || a == "--png" || a == "--accept" || a == "--changes";
        // With the arguments "pack" and "-o", i is 1 and i + 1 equals the size 2, so the value is
        // missing. Only its presence is tested: in "--dest --help" the second word becomes the
        // destination and does not ask for help.
        if (takesValue && i + 1 >= args.size()) {
            // The last branch, " needs a path", covers --source, --dest and --installer. An option
            // added to takesValue gets that wording too unless it has a branch of its own.
            problem = a + (a == "-o"                                     ? " needs a file name"
                           : a == "--size"                               ? " needs a size in KB"
                           : a == "--label" || a == "--prove-on" || a == "--free" || a == "--date"
                                                                         ? " needs a value"
                           : a == "--notice"                             ? " needs a file name"
                           : a == "--png"                                ? " needs a folder"
                           : a == "--accept"                             ? " needs LINE:CODE"
                           : a == "--changes"                            ? " needs a file's path"
                           : a == "--disks"                              ? " needs a folder"
                                                                         : " needs a path");
            return false;
        }
        // The index moves on to the value, but `a` stays bound to the option's own element, so the
        // comparisons that follow still see the option. The loop's ++i then steps over the value.
        if (a == "--source") options.source = args[++i];
        if (a == "--dest") options.destination = args[++i];
        if (a == "-o") options.output = args[++i];
        if (a == "--disks") options.disks = args[++i];
        if (a == "--installer") options.installer = args[++i];
        // Kept as text; Checked turns it into a number and refuses sizes that no floppy has.
        if (a == "--size") options.size = args[++i];
        if (a == "--label") options.label = args[++i];
        // The comma makes both assignments depend on the if, so --prove-on asks for the proof
        // without --prove. With --prove alone, the default list of both emulators stays.
        if (a == "--prove-on") options.proveOn = args[++i], options.prove = true;
        if (a == "--free") options.free = args[++i];
        if (a == "--notice") options.notice = args[++i];
        if (a == "--date") options.date = args[++i];
        if (a == "--png") options.png = args[++i];
        // Split into line and code only later, by Checked, which reports a malformed entry itself.
        if (a == "--accept") options.accept.push_back(args[++i]);
        // The flags are or-ed in because these lines run for each option: a plain assignment would
        // clear --strict again at the next one, as in "--strict --crlf".
        options.strict |= a == "--strict";
        if (a == "--changes") options.changes.push_back(args[++i]);
        options.prove |= a == "--prove";
        options.floppy |= a == "--floppy";
        options.config |= a == "--config";
        options.crlf |= a == "--crlf";
        options.force |= a == "--force";
        options.fresh |= a == "--fresh";
    }
    // True means that the options belong to the subcommand and have their values; whether the
    // values make sense is not tested here.
    return true;
}
