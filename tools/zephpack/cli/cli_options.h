// zephpack's command line taken apart: the subcommands, the options each takes, their usage texts.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct Options {
    std::vector<std::string> operands;
    std::string source = "A:\\";
    std::string destination;
    std::string output;  // -o: the packed installer goes there, the input stays
    bool floppy = false;
    bool config = false;
    bool crlf = false;   // LF-only lines read as CR LF lines
    bool force = false;  // pack in spite of errors
    bool fresh = false;  // pack onto the installer as shipped
    bool help = false;
    std::string disks;      // check --disks: the package folder whose DISK1, DISK2, ... to look on
    std::string installer;  // disks --installer: the installer as shipped, when not FOLDER/ZEPHINST.EXE
    std::string size = "1440";     // disks --size, in KB (check --size: the floppies the set is for)
    std::string label = "DISK";    // disks --label: the volume labels' first part
    bool strict = false;            // check, pack, disks: a warning fails as an error does
    std::vector<std::string> accept;  // --accept LINE:CODE, each a warning accepted on purpose
    bool prove = false;            // disks --prove (or --prove-on)
    std::string proveOn = "dosbox,freedos";
    std::string free, notice, date, png;  // screens: --free BYTES, --notice FILE, --date DATE, --png DIR
    std::vector<std::string> changes;  // disks --changes: files the commands are meant to change
};

struct Subcommand {
    const char* name;
    const char* options;  // the options it takes, each followed by a blank
    size_t operands;
    const char* synopsis;  // "pack [options] INSTALLER CONFIG"
    const char* summary;   // one line on what it does
    const char* details;   // its options, one per line or two
};

// The subcommand of that name, or null.
const Subcommand* FindSubcommand(const std::string& name);
// Every subcommand's synopsis and summary, then the notes and exit codes: zephpack --help.
std::string FullUsage();
// One subcommand's synopsis, summary and options, then the notes and exit codes.
std::string UsageOf(const Subcommand& subcommand);
// args[0] is the subcommand's name. False with the problem in words; --help or -h sets `help`.
bool ParseOptions(const std::vector<std::string>& args, const Subcommand& subcommand, Options& options,
                  std::string& problem);
