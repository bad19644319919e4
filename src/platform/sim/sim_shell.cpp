// The command interpreter on the simulated PC: COMSPEC lookup, the child's command tail, and
// a small COMMAND.COM that plays ECHO (to a file too), CLS and COPY <file> CON; the rest goes to
// sim.onShell.
#include "platform/console.h"
#include "platform/dos_services.h"
#include "platform/sim/sim_internal.h"

constexpr char kCtrlZ = 0x1A;

static std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

static std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// COPY <name> CON, with or without >NUL: the file goes to the console up to its ^Z.
static bool PlayCopy(std::string arguments) {
    bool quiet = false;
    size_t redirect = arguments.find('>');
    if (redirect != std::string::npos) {
        if (Upper(Trim(arguments.substr(redirect + 1))) != "NUL") return false;
        quiet = true;
        arguments = arguments.substr(0, redirect);
    }
    arguments = Trim(arguments);
    size_t blank = arguments.find(' ');
    if (blank == std::string::npos || Upper(Trim(arguments.substr(blank + 1))) != "CON") return false;
    std::string source = arguments.substr(0, blank);
    bool found = false;
    std::string bytes = SimHostContents(sim.HostPath(source), found);
    if (!found) {
        if (!quiet) SimConsoleOut("File not found - " + source + "\r\n        0 file(s) copied\r\n");
        return true;
    }
    SimConsoleOut(std::string_view(bytes).substr(0, bytes.find(kCtrlZ)));
    if (!quiet) SimConsoleOut("        1 file(s) copied\r\n");
    return true;
}

// ECHO TEXT >FILE or >>FILE: the redirection is taken out of the line and the rest, with its line
// end, goes to the file (made, replaced or added to; NUL takes it away); the screen gets nothing.
static bool PlayRedirectedEcho(std::string_view rest) {
    size_t redirect = rest.find('>');
    if (redirect == std::string_view::npos) return false;
    bool append = rest.substr(redirect, 2) == ">>";
    std::string name = Trim(std::string(rest.substr(redirect + (append ? 2 : 1))));
    std::string text = std::string(rest.substr(1, redirect - 1)) + "\r\n";  // after ECHO's delimiter
    if (Upper(name) == "NUL") return true;
    std::filesystem::path path = sim.HostPath(name);
    SimHostKind kind = path.empty() ? SimHostKind::Directory : SimHostKindOf(path);
    // A name that is a directory, or in none: nothing is written.
    if (kind == SimHostKind::Directory || (kind == SimHostKind::None && !SimHostCreateFile(path))) return true;
    if (!append) SimHostResize(path, 0);
    SimHostWrite(path, append ? SimHostSize(path) : 0, text.data(), text.size());
    return true;
}

// A command reaches the disk of every drive it names ("B:"); false when one of them had
// been changed behind DOS's buffers.
static bool ReachNamedDrives(std::string_view command) {
    bool sound = true;
    for (size_t colon = command.find(':'); colon != std::string_view::npos; colon = command.find(':', colon + 1)) {
        char letter = colon ? command[colon - 1] : 0;
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        if (SimDrive* drive = SimDriveOf(letter)) sound = SimTouchDisk(*drive) && sound;
    }
    return sound;
}

// What the interpreter runs: the command up to its first CR. Read in place, as every message
// of every run is echoed through here.
static void Play(std::string_view line) {
    std::string_view text = line.substr(0, line.find('\r'));
    size_t start = text.find_first_not_of(' ');
    std::string_view command = start == std::string_view::npos ? "" : text.substr(start);
    size_t verbEnd = command.find_first_of(" .\t/");
    std::string verb = Upper(std::string(command.substr(0, verbEnd)));
    std::string_view rest = verbEnd == std::string_view::npos ? "" : command.substr(verbEnd);
    if (verb == "ECHO") {
        // One delimiter after ECHO is eaten; "ECHO" alone reports the echo state.
        if (PlayRedirectedEcho(rest)) return;
        if (rest.empty()) {
            SimConsoleOut("ECHO is on\r\n");
        } else {
            SimConsoleOut(rest.substr(1));
            SimConsoleOut("\r\n");
        }
        return;
    }
    if (verb == "CLS" && rest.find_first_not_of(' ') == std::string_view::npos) {
        ClearWindow(1, 1, sim.rows, sim.columns, 7);
        MoveCursor(1, 1);
        return;
    }
    if (verb == "COPY" && PlayCopy(std::string(rest))) return;
    if (!ReachNamedDrives(text)) return;  // DOS failed the command on a stale disk
    if (sim.onShell) sim.onShell(std::string(text));  // a copy: the callback may run more commands
}

bool RunShellCommand(View command) {
    if (command.n > kMaxShellCommandLength) return false;
    if (sim.windowHeld) ++sim.shellsWithWindowHeld;
    if (sim.arenaGrown) ++sim.shellsWithArenaGrown;
    const std::string key = "COMSPEC=";
    const std::string* comspec = nullptr;
    for (const std::string& entry : sim.environment)
        if (entry.compare(0, key.size(), key) == 0) {
            comspec = &entry;
            break;
        }
    if (!comspec) return false;
    // Each text built in one piece: every message of every run comes through here.
    std::string text = SimString(command), tail, event;
    if (text.empty()) {
        tail = std::string(1, '\0') + "\r";
    } else {
        tail.reserve(text.size() + 6);
        tail.append(1, static_cast<char>(text.size() + 4)).append(" /C ").append(text).append("\r");
    }
    event.reserve(text.size() + 6);
    event.append("shell:").append(text);
    sim.events.push_back(std::move(event));
    sim.shell.push_back(SimShellCall{std::move(text), std::move(tail)});
    Play(sim.shell.back().command);  // read before onShell only, which may run more commands
    return true;
}
