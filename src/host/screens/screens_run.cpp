// RenderScreens: the installer run on the simulated PC with a key for every wait, from one table,
// and the screen taken at each wait before its key is given.
#include "host/screens/screens_run.h"

#include <fstream>

#include "core/bytes.h"
#include "platform/memory.h"
#include "platform/sim/sim_internal.h"
#include "platform/sim/sim_pc.h"

namespace {

// The waits the run can show, as the user tells them apart on the screen.
enum class Wait : uint8_t { Notice, Destination, Typed, Retry, FreeSpace, DiskChange, Insert, Unpack, Other };

struct KeyWait {
    Wait wait;
    const char* name;   // what the screen is
    const char* words;  // the keys given, as the report names them
    const char* keys;   // the keys given: one character each
};

// The keys of the whole run: the destination typed (when one is given) comes before the
// Enter in its field, and a free-space prompt is answered once the disk has been given room.
constexpr KeyWait kKeyWaits[] = {
    {Wait::Notice, "notice", "Enter", "\r"},
    {Wait::Destination, "installation screen", "Enter", "\r"},
    {Wait::Typed, "destination typed", "Enter", "\r"},
    {Wait::Retry, "refused", "Escape: the run ends here", "\x1b"},
    {Wait::FreeSpace, "free space", "Enter, once the destination disk has the room", "\r"},
    {Wait::DiskChange, "disk change", "Enter", "\r"},
    {Wait::Insert, "insert disk", "Enter, with the disk of that label in the drive", "\r"},
    {Wait::Unpack, "unpack failed", "Escape: the run ends here", "\x1b"},
    {Wait::Other, "key wait", "Enter", "\r"},
};

const KeyWait& KeysOf(Wait wait) {
    for (const KeyWait& k : kKeyWaits)
        if (k.wait == wait) return k;
    return kKeyWaits[sizeof kKeyWaits / sizeof kKeyWaits[0] - 1];
}

// Scan codes of the field editor's cursor keys.
constexpr uint8_t kRightCode = 77;
constexpr uint16_t kFieldRow = 10, kFieldColumn = 5, kFieldLength = 65;
constexpr uint8_t kBlankMarker = 177;  // a blank in a field being edited
// More waits than any package shows: the run is going round in a loop.
constexpr size_t kMostScreens = 64;
constexpr uint32_t kRoomyDisk = 100'000'000;

struct Stop {
    std::string problem;
};

bool Contains(const std::string& row, const char* text) { return row.find(text) != std::string::npos; }

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

Screen Capture(const std::string& name, const std::string& words) {
    Screen screen;
    screen.name = name;
    screen.keys = words;
    screen.rows = sim.rows;
    screen.columns = sim.columns;
    for (uint16_t row = 0; row < sim.rows; ++row)
        for (uint16_t column = 0; column < sim.columns; ++column)
            for (int plane = 0; plane < 2; ++plane) {
                size_t at = row * 160u + column * 2u + static_cast<size_t>(plane);
                screen.cells.push_back(at < sim.video.size() ? sim.video[at] : 0);
            }
    screen.cursorRow = sim.cursorRow;
    screen.cursorColumn = sim.cursorColumn;
    screen.cursorVisible = sim.CursorVisible();
    screen.cursorTop = static_cast<uint8_t>(sim.cursorShape >> 8 & 0x1F);
    screen.cursorBottom = static_cast<uint8_t>(sim.cursorShape & 0x1F);
    return screen;
}

// The keys that put `destination` into the field in place of what it holds: to its end, back
// over all of it (the colon stays), then the text; the cursor skips the colon, so it is not typed.
std::vector<std::string> TypingKeys(const std::string& destination) {
    std::vector<std::string> keys(kFieldLength - 2, std::string{'\0', static_cast<char>(kRightCode)});
    keys.insert(keys.end(), kFieldLength - 2, "\b");
    for (size_t i = 0; i < destination.size(); ++i)
        if (i != 1 || destination[1] != ':') keys.push_back(std::string(1, destination[i]));
    return keys;
}

class Driver {
public:
    Driver(const ScreensRequest& request, ScreensResult& result) : request_(request), result_(result) {}

    void OnWait() {
        Wait wait = Recognise();
        const KeyWait& k = KeysOf(wait);
        if (result_.screens.size() >= kMostScreens)
            throw Stop{"the run waits at \"" + std::string(k.name) + "\" again and again: stopped after " +
                       std::to_string(kMostScreens) + " screens"};
        if (wait == Wait::Typed) CheckTyped();
        bool typing = wait == Wait::Destination && !request_.destination.empty();
        result_.screens.push_back(Capture(k.name, typing ? "the destination typed over the offered one" : k.words));
        if (wait == Wait::Notice && !notRun_.empty()) result_.screens.back().note = notRun_;
        if (wait == Wait::FreeSpace) {
            SimDrive* drive = SimDriveOf(DestinationLetter());
            if (drive) drive->freeBytes = drive->totalBytes = kRoomyDisk;
        }
        if (wait == Wait::Insert) {  // the disk asked for goes in: the drive gets its label
            SimDrive* drive = SimDriveOf(insertDrive_);
            if (drive) drive->label = insertLabel_;
        }
        if (typing) {
            typed_ = true;
            for (const std::string& key : TypingKeys(request_.destination)) sim.keys.push_back(key);
            return;
        }
        sim.PushKeys(k.keys);
    }

    // The commands the simulated PC does not play: PAUSE waits for a key as COMMAND.COM's does;
    // a lister started for README.SIF before the notice is named on the notice.
    void OnShell(const std::string& command) {
        std::string verb = Upper(command.substr(0, command.find(' ')));
        if (verb == "PAUSE") {
            SimConsoleOut("Press any key to continue . . .");
            result_.screens.push_back(Capture("PAUSE", "a key"));
            SimConsoleOut("\r\n");
            return;
        }
        if (!shown_) notRun_ += (notRun_.empty() ? "not drawn here, the program's own screens: " : "; ") + command;
    }

    char DestinationLetter() const {
        char letter = request_.destination.empty() ? 'A' : Upper(request_.destination.substr(0, 1))[0];
        return letter >= 'A' && letter <= 'Z' ? letter : 0;
    }

private:
    Wait Recognise() {
        if (sim.Row(1).rfind("Disk requires ", 0) == 0) return Wait::FreeSpace;
        if (!sim.shell.empty() && sim.shell.back().command.rfind("ECHO Change disk in drive ", 0) == 0)
            return Wait::DiskChange;
        if (Contains(sim.Row(14), "[Enter] to retry, [Escape] to abort")) return Wait::Retry;
        // INSERT's prompt, or a file UNPACK could not write: the row above the installer's question.
        for (uint16_t row = sim.rows; row > 1; --row) {
            if (sim.Row(row).rfind("Press Enter when ready, or Escape to abort", 0) != 0) continue;
            std::string above = sim.Row(static_cast<uint16_t>(row - 1));
            size_t in = above.find(" in drive ");
            if (above.rfind("Insert disk ", 0) != 0 || in == std::string::npos || in + 10 >= above.size())
                return Wait::Unpack;
            insertLabel_ = above.substr(12, in - 12);
            insertDrive_ = above[in + 10];
            return Wait::Insert;
        }
        if (Contains(sim.Row(9), "Destination Drive and Path") && sim.cursorRow == kFieldRow) {
            shown_ = true;
            return typed_ ? Wait::Typed : Wait::Destination;
        }
        return shown_ ? Wait::Other : Wait::Notice;
    }

    // The field shows what it took of the typed text: a character it refuses, or one past its
    // end, would silently give another destination than the one asked for.
    void CheckTyped() const {
        std::string field = sim.Row(kFieldRow).substr(kFieldColumn - 1, kFieldLength);
        for (char& c : field)
            if (static_cast<uint8_t>(c) == kBlankMarker) c = ' ';
        field.erase(field.find_last_not_of(' ') + 1);
        if (field != Upper(request_.destination))
            throw Stop{"--dest " + request_.destination + ": the destination field holds \"" + field +
                       "\" once it is typed: it does not take that path as typed"};
    }

    const ScreensRequest& request_;
    ScreensResult& result_;
    bool typed_ = false;  // the destination has been typed into the field
    bool shown_ = false;  // the installation screen has been shown
    std::string insertLabel_;  // the label an INSERT prompt asks for, and its drive
    char insertDrive_ = 0;
    std::string notRun_;
};

void WriteHost(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

std::string Screen::Row(uint16_t row) const {
    std::string text;
    for (uint16_t column = 1; column <= columns; ++column) text += static_cast<char>(Character(row, column));
    return text;
}

std::string Screen::Attributes(uint16_t row) const {
    std::string bytes;
    for (uint16_t column = 1; column <= columns; ++column) bytes += static_cast<char>(Attribute(row, column));
    return bytes;
}

uint8_t Weekday(uint16_t year, uint8_t month, uint8_t day) {
    static constexpr int kMonthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = month < 3 ? year - 1 : year;
    return static_cast<uint8_t>((y + y / 4 - y / 100 + y / 400 + kMonthOffsets[(month - 1) % 12] + day) % 7);
}

ScreensResult RenderScreens(const ScreensRequest& request) {
    ScreensResult result;
    Driver driver(request, result);
    SimReset();
    sim.year = request.year;
    sim.month = request.month;
    sim.day = request.day;
    sim.weekday = Weekday(request.year, request.month, request.day);
    sim.AddDrive('A', request.work / "A", true);
    sim.currentDrive = 'A';
    sim.programPath = "A:\\ZEPHINST.EXE";
    WriteHost(sim.HostPath(sim.programPath), request.installer);
    // The screens are those of the file's package, whatever its header code holds: the bytes the
    // simulated PC reads of it are taken for the code as linked.
    HeaderCode code = HeaderCodePlace();
    if (request.installer.size() >= code.position - 1u + code.bytes)
        sim.headerCodeSum = RotatingSum(request.installer.data() + code.position - 1, code.bytes);
    for (const auto& [name, bytes] : request.besideFiles) WriteHost(sim.HostPath("A:\\" + name), bytes);
    if (char letter = driver.DestinationLetter()) {
        SimDrive& drive = letter == 'A' ? sim.drives.at('A') : sim.AddDrive(letter, request.work / std::string(1, letter));
        drive.removable = request.floppy;
        drive.freeBytes = request.freeBytes;
        drive.totalBytes = request.freeBytes > kRoomyDisk ? request.freeBytes : kRoomyDisk;
    }
    sim.idleLimit = 1000;
    sim.onWait = [&driver] { driver.OnWait(); };
    sim.onShell = [&driver](const std::string& command) { driver.OnShell(command); };
    try {
        result.exitCode = SimRun();
        result.finalMessage = sim.LastEcho();
        result.screens.push_back(Capture("end", ""));
    } catch (const Stop& stop) {
        result.problem = stop.problem;
    } catch (const SimHang&) {
        result.problem = "the run waits for a key that no entry of the key table gives";
    }
    sim.onWait = nullptr;
    sim.onShell = nullptr;
    return result;
}
