// The simulated PC behind the host build: screen, keyboard, clock, drives, shell and process.
// Tests set it up, call SimRun, then read what the run left here.
#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/registers.h"

// One drive letter, mapped to a host folder that holds its root. Host file and
// directory names are upper case, as DOS shows them.
struct SimDrive {
    std::filesystem::path folder;
    bool removable = false;       // INT 21h 4408h answers AX=0 (removable) or 1 (fixed)
    bool ready = true;            // false: critical error 2 (drive not ready)
    bool writeProtected = false;  // writes, file creates and new directories fail
    uint32_t freeBytes = 10'000'000;  // shrinks as files grow; writes past it are short
    uint32_t totalBytes = 20'000'000;
    std::string currentDirectory;  // without drive and leading backslash, e.g. "ACME\\DATA"
    // DOS's buffers of this drive: the disk (folder) whose FAT and directory sectors they
    // hold, empty when none. A disk changed behind them is not noticed until ResetDisks;
    // until then every access fails and writes the old disk's sectors onto the new one.
    std::filesystem::path buffered;
    bool damaged = false;  // another disk's buffered sectors were written onto this one
    std::string label;     // the volume label VolumeLabel finds; empty: none
};

// What the interpreter was handed: the command text (after " /C ") and the tail bytes
// exactly as they would stand in the child's PSP at 80h (count byte, text, CR).
struct SimShellCall {
    std::string command;
    std::string tail;
};

struct SimPc {
    // Display.
    uint8_t adapterCode = 7;  // DisplayAdapterType; 1, 2, 4, 6, 8 are monochrome (text at B000h)
    uint8_t videoMode = 3;
    uint16_t columns = 80, rows = 25;
    std::vector<uint8_t> video;  // 32 KB of text video memory, page 0 at offset 0
    uint32_t writesOutsideScreen = 0;  // cells written past rows x columns
    uint16_t cursorRow = 1, cursorColumn = 1;  // 1-based
    uint16_t cursorShape = 0x0607;             // bit 5 of the start line hides it
    uint32_t videoResets = 0;                  // INT 10h AH=00h calls

    // Keyboard: each entry is one key text (one character, or NUL and the scan code).
    std::deque<std::string> keys;
    // PollKey calls in a row that found no key before the run counts as hung.
    uint32_t idleLimit = 100000;
    // Called when the program polls an empty keyboard, before the poll is counted: where a
    // driver looks at the screen the run waits at and gives it the next keys.
    std::function<void()> onWait;

    // Sound, time and what happened, in order ("bell", "shell:<command>", "key:<hex>").
    uint32_t bells = 0;
    uint32_t ticks = 0;
    std::vector<std::string> events;

    // DOS.
    uint16_t dosVersion = 500;
    uint16_t year = 1997;
    uint8_t month = 3, day = 5, weekday = 3;  // weekday 0 = Sunday
    std::map<char, SimDrive> drives;
    char currentDrive = 'A';
    std::vector<std::string> environment{"COMSPEC=C:\\COMMAND.COM"};
    std::string programPath = "A:\\ZEPHINST.EXE";  // the installer's own file, as DOS names it
    std::string commandTail;                       // as typed after the program name
    // Arena bytes a run starts with (ArenaCapacity before any ReserveArena); at most 65,536.
    uint32_t arenaBytes = 40000;
    // The RotatingSum start-up expects of the header code bytes it reads (HeaderCodePlace): that of
    // the installer file as it was made (the tests' fixture and zephscreens set it from the file
    // they install; 0 is that of zeros).
    uint16_t headerCodeSum = 0;

    // Disk changes: ChangeDisk puts another disk (folder) into a drive without DOS noticing.
    // ResetDisks counts here and drops every drive's buffers, unless a test turns it into
    // a call that does nothing, to show what the reset prevents.
    uint32_t diskResets = 0;
    bool diskResetsIgnored = false;
    // Called as each key is taken, with its text: where a test changes a disk at a prompt.
    std::function<void(const std::string& key)> onKey;

    // The command interpreter: every call, in order. Plays ECHO (into a file after > or >>), CLS and
    // COPY <file> CON on the screen and standard output; anything else runs onShell.
    std::vector<SimShellCall> shell;
    std::function<void(const std::string& command)> onShell;

    // The unpack window: held between TakeWindow and GiveBackWindow; a shell started while it
    // is held is counted here (the install commands would run without its 32 KB).
    bool windowHeld = false;
    uint32_t windowBytes = 0;  // 32 KB, or 64 KB for a split archive
    uint32_t windowTakes = 0;
    uint32_t shellsWithWindowHeld = 0;
    // The arena grown back to its whole length for UNPACK (GrowArena, until the next ReserveArena);
    // a shell started while it is grown is counted here (the install commands would run without it).
    bool arenaGrown = false;
    uint32_t arenaGrowths = 0;
    uint32_t shellsWithArenaGrown = 0;

    // The date and time SetFileTime gave each file (date << 16 | time, as DOS keeps them), by
    // host path; a file made or removed again has none.
    std::map<std::filesystem::path, uint32_t> fileTimes;

    // Standard output and the end of the run.
    std::string stdoutText;
    int exitCode = -1;

    // Faults, counted over the run's calls of each kind: -1 never, 0 the next one, N the
    // one after N more. A failed open opens nothing; a failed read or write transfers
    // `shortBytes` bytes.
    int failOpenAfter = -1;
    int failReadAfter = -1;
    int failWriteAfter = -1;
    int failLineReadAfter = -1;  // AtEndOfFile and ReadLine: the read fails, reads as the end
    int failMakeDirectoryAfter = -1;
    int failChangeDirectoryAfter = -1;
    int failCreateAfter = -1;  // CreateFile makes nothing
    int failWindowAfter = -1;  // TakeWindow finds no 32 KB free
    int failGrowArenaAfter = -1;  // GrowArena: DOS has not got the memory behind the program free
    uint16_t shortBytes = 0;
    bool faultsStay = false;  // once a countdown fires, every later call of its kind fails too

    // Helpers.
    SimDrive& AddDrive(char letter, const std::filesystem::path& folder, bool removable = false);
    void ChangeDisk(char letter, const std::filesystem::path& folder);
    // The host path of a DOS name (drive, current directory, upper-casing).
    std::filesystem::path HostPath(const std::string& dosName) const;
    std::string Row(uint16_t row) const;         // characters of one screen row (columns wide)
    std::string Attributes(uint16_t row) const;  // attribute bytes of one row
    std::vector<std::string> Screen() const;     // all rows as text
    // The text last handed to the interpreter's ECHO (at the end of a run, the FinalMessage);
    // empty when nothing was echoed.
    std::string LastEcho() const;
    // What SetFileTime gave the file of that DOS name (date << 16 | time); 0 when nothing.
    uint32_t FileTime(const std::string& dosName) const;
    bool CursorVisible() const { return (cursorShape & 0x2000) == 0; }
    void PushKeys(const std::string& ordinary);  // one key per character
    void PushExtended(uint8_t scanCode);
};

extern SimPc sim;

// Puts every value back to its default (no drives, empty screen in attribute 7).
void SimReset();

// The simulated PC's BIOS and DOS at register level: the INT 10h and INT 21h services the
// platform layer calls; every other function leaves the registers as they were.
void SimInterrupt(uint8_t number, RegisterRecord& registers);

// Runs the installer once on the simulated PC, from a fresh RunState, and returns
// its exit code. Throws SimHang when the program keeps polling an empty keyboard.
int SimRun();

struct SimExit {
    int code;
};
struct SimHang {};
