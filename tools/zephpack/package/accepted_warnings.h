// Warnings an author accepts on purpose, each on one line: --accept LINE:CODE and the side file
// beside the ConfigurationFile (ZEPHINST.ACK for ZEPHINST.CFG). zephpack alone reads them: nothing
// of them reaches the package, so the installer stores and runs the same lines either way.
#pragma once
#include <string>
#include <vector>

#include "problem.h"

struct Acceptance {
    std::string place;  // a line number, or the name of the disk file or folder the warning is about
    std::string code;   // the warning's code (warning_codes.h)
    std::string from;   // where it is written, for messages: "--accept 13:if-to-end", "ZEPHINST.ACK:2"
    bool used = false;
};

// "13:if-to-end" (or "DISK2:unasked-disk"); false with the reason for anything else, a code no
// warning has included.
bool ParseAcceptance(const std::string& text, Acceptance& acceptance, std::string& why);

// The side file of a ConfigurationFile: the same name with the extension .ACK (.ack beside a
// lower-case extension); empty for standard input.
std::string AcceptFileOf(const std::string& configName);

// The side file's entries, one a line: LINE:CODE, then optionally a blank and why. Empty lines and
// lines that begin with ";" or "#" are comments. A line it cannot take is an error of that file
// and line. A file that is not there holds no entries.
void ReadAcceptFile(const std::string& path, std::vector<Acceptance>& entries, std::vector<Problem>& problems);

// Marks each warning an entry names as accepted. An entry that names no warning of this run is a
// warning of its own, unless its code is one that only the disks give and `disks` is false.
void ApplyAcceptances(std::vector<Problem>& problems, std::vector<Acceptance>& entries, bool disks);
