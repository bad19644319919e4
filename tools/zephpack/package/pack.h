// zephpack pack: what ZEPHINST /C does to its own file, on a host file.
#pragma once
#include <string>
#include <vector>

struct PackResult {
    bool saved = false;
    std::vector<std::string> progress;  // the lines author mode prints, in order
    std::string message;                // the message the run ends with when not saved
    std::string installer;              // the new installer bytes when saved
};

// Checks the installer, reads and checks the configuration, builds the block and places it
// over the installer's last byte, with the installer's own rules and messages.
PackResult PackInstaller(const std::string& installer, const std::string& config);
