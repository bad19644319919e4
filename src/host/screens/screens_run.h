// The package's own screens: one installation run on the simulated PC, driven by a table of keys,
// each screen taken at the key wait it shows, and the screen the run ends on.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One screen as the run showed it: the cells (character, attribute) row by row, and the cursor.
struct Screen {
    std::string name;  // what the screen is: "notice", "installation screen", ..., "end"
    std::string keys;  // what the run is given at this wait, in words ("Enter"); empty at the end
    std::string note;  // what the screen leaves out, when anything
    uint16_t rows = 25, columns = 80;
    std::vector<uint8_t> cells;  // rows x columns pairs: character, attribute
    uint16_t cursorRow = 1, cursorColumn = 1;  // 1-based
    bool cursorVisible = false;
    uint8_t cursorTop = 6, cursorBottom = 7;  // the cursor's scan lines
    uint8_t Character(uint16_t row, uint16_t column) const { return cells[((row - 1u) * columns + column - 1u) * 2]; }
    uint8_t Attribute(uint16_t row, uint16_t column) const {
        return cells[((row - 1u) * columns + column - 1u) * 2 + 1];
    }
    std::string Row(uint16_t row) const;         // the characters of one row
    std::string Attributes(uint16_t row) const;  // the attribute bytes of one row
};

struct ScreensRequest {
    std::string installer;  // the installer's bytes, as on the distribution disk
    // Files put beside it, as the notice looks for them: README.SIF, ZEPHREAD, L.COM, L.EXE.
    std::vector<std::pair<std::string, std::string>> besideFiles;
    std::string destination;  // typed over the offered destination; empty: the offered one is taken
    bool floppy = false;      // the destination drive is removable (else fixed)
    uint32_t freeBytes = 100'000'000;  // on the destination drive
    uint16_t year = 1997;
    uint8_t month = 3, day = 5;
    std::filesystem::path work;  // an empty folder for the simulated drives
};

struct ScreensResult {
    std::vector<Screen> screens;  // in the order shown; the last one is the end
    int exitCode = -1;            // the installer's; -1 when the run was stopped
    std::string finalMessage;     // the message it ended with
    std::string problem;          // why the run was stopped before its end, or empty
};

// The weekday (0 Sunday) of a date of the Gregorian calendar.
uint8_t Weekday(uint16_t year, uint8_t month, uint8_t day);
// Runs the installer once from A:\ZEPHINST.EXE with the request's files, destination and disks.
ScreensResult RenderScreens(const ScreensRequest& request);
