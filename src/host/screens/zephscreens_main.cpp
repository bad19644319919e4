// zephscreens: a package's own screens, from one run of the installer on the simulated PC, as
// text and PNG pictures. zephpack screens runs it; it can be run on its own too.
#include <cctype>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "host/screens/screen_png.h"
#include "host/screens/screen_text.h"
#include "host/screens/screens_run.h"

namespace fs = std::filesystem;

namespace {

// As zephpack's.
enum : int { kOk = 0, kRefused = 1, kUsage = 2, kFileError = 3 };

// Printed on standard output for --help only; a wrong command line gets the one-line message of
// Usage instead. The exit codes listed at its end are the values of the enum above, and the
// 100000000 bytes are the default of ScreensRequest::freeBytes, so a change in one place needs the
// other too.
constexpr const char* kUsageText =
    "usage: zephscreens INSTALLER [--dest PATH] [--floppy] [--free BYTES] [--notice FILE]\n"
    "                   [--date YYYY-MM-DD] [--png DIR] [--beside FOLDER]\n"
    "  the package's own screens, as one installation from A:\\ZEPHINST.EXE shows them: the notice,\n"
    "  the installation screen, every prompt the run waits at, and the screen it ends on\n"
    "  --dest PATH     typed over the destination the installer offers (which is taken unless given)\n"
    "  --floppy        the destination drive is removable: IF FLP blocks and CHGDRV prompts run\n"
    "  --free BYTES    free space on the destination drive (100000000 unless given): less than\n"
    "                  @SIZE@ shows the \"Disk requires\" prompt\n"
    "  --notice FILE   FILE is the ZEPHREAD notice; otherwise README.SIF, ZEPHREAD, L.COM and L.EXE\n"
    "                  beside INSTALLER go beside it on A:, as do the *.ZIP archives (and split parts *.Z01 ...) beside it\n"
    "  --date DATE     the date the installation screen shows (today unless given)\n"
    "  --png DIR       also each screen as DIR/NN-NAME.png (640x400, the VGA font)\n"
    "  --beside FOLDER the files beside the installer on A: are FOLDER's, not those of INSTALLER's\n"
    "                  own folder (zephpack screens --disks puts the disks' files there)\n"
    "exit codes: 0 the installation completes, 1 it ends otherwise or the run was stopped,\n"
    "            2 wrong command line, 3 a file could not be read or written\n";

// Kept in capitals, since BesideFiles compares them with host names already put through Upper.
constexpr const char* kBesideNames[] = {"README.SIF", "ZEPHREAD", "L.COM", "L.EXE"};

// The options that do not go into the ScreensRequest. An empty string means the option was not
// given.
struct Arguments {
    std::string installer, png, notice, beside;
    bool help = false;
};

// Returns kUsage so that Parse can report a problem and leave in one statement.
int Usage(const std::string& problem) {
    std::cerr << "zephscreens: " << problem << " (--help: the options)\n";
    return kUsage;
}

// Replaces what `bytes` held. An empty file is a success with no bytes; false means it could not
// be opened or the reading broke off.
bool ReadHost(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Refuses the empty string, signs and blanks, so the callers can hand the text to std::stoi or
// std::stoull without an exception for a missing number.
bool Digits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Writes to the request only after every check has passed: a refused date leaves it as it was.
bool ParseDate(const std::string& text, ScreensRequest& request) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !Digits(text.substr(0, 4)) ||
        !Digits(text.substr(5, 2)) || !Digits(text.substr(8, 2)))
        return false;
    int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(5, 2)), day = std::stoi(text.substr(8, 2));
    // February has 29 here so that the table lets a leap day through; the test on `leap` below
    // then refuses it in other years. 2000-02-29 passes by the rule of 400, 1999-02-29 does not.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    // The years DOS keeps.
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
        (month == 2 && day == 29 && !leap))
        return false;
    request.year = static_cast<uint16_t>(year);
    request.month = static_cast<uint8_t>(month);
    request.day = static_cast<uint8_t>(day);
    return true;
}

// The local date, not UTC. tm counts years from 1900 and months from 0, hence the two additions.
void Today(ScreensRequest& request) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    request.year = static_cast<uint16_t>(local.tm_year + 1900);
    request.month = static_cast<uint8_t>(local.tm_mon + 1);
    request.day = static_cast<uint8_t>(local.tm_mday);
}

// "installation screen" -> "installation-screen".
std::string FileNamePart(const std::string& name) {
    std::string part;
    for (char c : name) part += c == ' ' ? '-' : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return part;
}

// Returns -1 when the run may go on, otherwise the exit code to leave with: kUsage after a
// message, or kOk for --help. The fields of `a` and `request` are filled as the options come, so a
// repeated option keeps its last value.
int Parse(const std::vector<std::string>& args, Arguments& a, ScreensRequest& request) {
    bool dated = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Only noted here: the remaining arguments are still checked, and a wrong one after it
            // returns kUsage.
            a.help = true;
            continue;
        }
        if (arg == "--floppy") {
            request.floppy = true;
            continue;
        }
        // A lone "-" is shorter than two characters and so counts as the installer's name, not as
        // an option.
        if (arg.size() < 2 || arg[0] != '-') {
            if (!a.installer.empty()) return Usage("one INSTALLER only");
            a.installer = arg;
            continue;
        }
        if (arg != "--dest" && arg != "--free" && arg != "--notice" && arg != "--date" && arg != "--png" &&
            arg != "--beside")
            return Usage("unknown option " + arg);
        if (i + 1 >= args.size()) return Usage(arg + " needs a value");
        // The next argument is taken as the value whatever it looks like, even when it starts with
        // a dash; the index moves on so that it is not read again as an option.
        const std::string& value = args[++i];
        if (arg == "--dest") request.destination = value;
        if (arg == "--notice") a.notice = value;
        if (arg == "--png") a.png = value;
        if (arg == "--beside") a.beside = value;
        if (arg == "--free") {
            // The order matters: at most ten digits reach std::stoull, and 9999999999 fits in 64
            // bits, so it cannot throw. The last test then keeps the number within the 32 bits of
            // freeBytes: 4294967295 passes, 4294967296 is refused.
            if (!Digits(value) || value.size() > 10 || std::stoull(value) > 0xFFFFFFFFull)
                return Usage("--free " + value + ": the free bytes, in digits, at most 4294967295");
            request.freeBytes = static_cast<uint32_t>(std::stoull(value));
        }
        if (arg == "--date") {
            if (!ParseDate(value, request)) return Usage("--date " + value + ": a date YYYY-MM-DD from 1980 to 2099");
            dated = true;
        }
    }
    // Without --date the fixed default date of ScreensRequest is replaced too.
    if (!dated) Today(request);
    if (a.help) return kOk;
    if (a.installer.empty()) return Usage("no INSTALLER given");
    // An empty destination in the request means that the offered one is taken, so an empty value
    // given to --dest is refused here rather than read as that.
    if (request.destination.empty() && std::find(args.begin(), args.end(), "--dest") != args.end())
        return Usage("--dest needs a path");
    return -1;
}

// README.SIF, ZEPHREAD, L.COM, L.EXE and the *.ZIP archives beside the installer (or in --beside),
// whatever case the host names have.
int BesideFiles(const Arguments& a, ScreensRequest& request) {
    // An installer named without a folder has an empty parent path; the loop below then reads the
    // current folder.
    fs::path folder = a.beside.empty() ? fs::path(a.installer).parent_path() : fs::path(a.beside);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.empty() ? "." : folder, error)) {
        std::string name = Upper(entry.path().filename().string());
        for (const char* wanted : kBesideNames) {
            // With --notice the folder's own ZEPHREAD is left out, so that the only one put on A:
            // is the file named by the option, added at the end.
            if (name != wanted || !entry.is_regular_file() || (name == "ZEPHREAD" && !a.notice.empty())) continue;
            std::string bytes;
            if (!ReadHost(entry.path(), bytes)) {
                std::cerr << "zephscreens: " << entry.path().string() << ": cannot be read\n";
                return kFileError;
            }
            request.besideFiles.emplace_back(wanted, bytes);
        }
        // The archives the package's UNPACK lines take from the source disk, and a split archive's
        // parts (NAME.Z01 ...), which the installer reads on without a prompt when they are all there.
        const size_t n = name.size();
        // More than four characters, so a bare ".ZIP" is no archive. For "DATA.Z01" n is 8: ".Z"
        // is found at 4 and the digits at 6 and 7. The name is in capitals by now, so "data.z01"
        // matches as well. The casts are needed because isdigit is undefined for negative char
        // values.
        bool archive = n > 4 && (name.compare(n - 4, 4, ".ZIP") == 0 ||
                                 (name.compare(n - 4, 2, ".Z") == 0 && std::isdigit(static_cast<unsigned char>(name[n - 2])) &&
                                  std::isdigit(static_cast<unsigned char>(name[n - 1]))));
        if (!archive || !entry.is_regular_file()) continue;
        std::string bytes;
        if (!ReadHost(entry.path(), bytes)) {
            std::cerr << "zephscreens: " << entry.path().string() << ": cannot be read\n";
            return kFileError;
        }
        request.besideFiles.emplace_back(name, bytes);
    }
    if (!a.notice.empty()) {
        std::string bytes;
        if (!ReadHost(a.notice, bytes)) {
            std::cerr << "zephscreens: --notice " << a.notice << ": cannot be read\n";
            return kFileError;
        }
        request.besideFiles.emplace_back("ZEPHREAD", bytes);
    }
    return -1;
}

// Returns -1 when every picture is written, else kFileError. `names` gets one path for each screen
// in the same order, which lets main pair them by index.
int WritePictures(const ScreensResult& result, const std::string& folder, std::vector<std::string>& names) {
    Glyphs glyphs;
    std::string problem;
    // Loaded before the folder is made, so a missing font leaves no empty folder behind.
    if (!LoadGlyphs(kConsoleFontFolder, glyphs, problem)) {
        std::cerr << "zephscreens: --png: " << problem << "\n";
        return kFileError;
    }
    std::error_code error;
    // The error is not looked at here: if the folder could not be made, opening the first picture
    // fails and is reported below.
    fs::create_directories(folder, error);
    for (size_t i = 0; i < result.screens.size(); ++i) {
        char number[24];
        // Counts from 1 like the number given to ScreenText, so the first notice becomes
        // "01-notice.png". The buffer holds the 20 digits of the largest 64-bit size_t, the dash
        // and the closing zero.
        std::snprintf(number, sizeof number, "%02zu-", i + 1);
        fs::path path = fs::path(folder) / (number + FileNamePart(result.screens[i].name) + ".png");
        std::string png = ScreenPng(result.screens[i], glyphs);
        std::ofstream out(path, std::ios::binary);
        out << png;
        // Closed before the test, since a write error may only show when the buffer is flushed.
        out.close();
        if (png.empty() || !out) {
            std::cerr << "zephscreens: --png: " << path.string() << ": cannot be written\n";
            return kFileError;
        }
        names.push_back(path.string());
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Arguments a;
    ScreensRequest request;
    if (int code = Parse(args, a, request); code >= 0) {
        if (a.help) std::cout << kUsageText;
        return code;
    }
    if (!ReadHost(a.installer, request.installer)) {
        std::cerr << "zephscreens: " << a.installer << ": cannot be read\n";
        return kFileError;
    }
    if (int code = BesideFiles(a, request); code >= 0) return code;

    std::string pattern = (fs::temp_directory_path() / "zephscreens-XXXXXX").string();
    // mkdtemp replaces the six X in the string's own buffer, so `pattern` holds the real folder
    // name afterwards.
    if (!mkdtemp(pattern.data())) {
        std::cerr << "zephscreens: no temporary folder for the simulated drives\n";
        return kFileError;
    }
    request.work = pattern;
    ScreensResult result = RenderScreens(request);
    std::error_code error;
    // The result holds the screens in memory, so the folder can go before anything is drawn or
    // printed. With the error code given, a failed removal does not end the program.
    fs::remove_all(request.work, error);

    std::vector<std::string> pictures;
    // Before the text, so that a picture that fails ends the program with nothing printed on
    // standard output.
    if (!a.png.empty())
        if (int code = WritePictures(result, a.png, pictures); code >= 0) return code;
    std::cout << "screens of " << a.installer << " on the simulated PC: the destination "
              << (request.destination.empty() ? "offered" : request.destination) << " on a "
              << (request.floppy ? "removable" : "fixed") << " disk with " << request.freeBytes
              << " bytes free; the install commands are not run (ECHO, CLS, COPY FILE CON and PAUSE are shown)\n";
    for (size_t i = 0; i < result.screens.size(); ++i) {
        std::cout << "\n" << ScreenText(result.screens[i], i + 1);
        if (i < pictures.size()) std::cout << "picture: " << pictures[i] << "\n";
    }
    // The screens taken up to the stop are already printed above, the last of them showing where
    // the run stood.
    if (!result.problem.empty()) {
        std::cerr << "zephscreens: " << result.problem << "\n";
        return kRefused;
    }
    std::cout << "\nend: " << result.finalMessage << " (exit code " << result.exitCode << ")\n";
    // The installer's own code is shown in the text only; any code but 0 becomes kRefused, so it
    // cannot be mistaken for kUsage or kFileError.
    return result.exitCode == 0 ? kOk : kRefused;
}
