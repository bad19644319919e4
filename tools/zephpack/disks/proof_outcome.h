// What one emulator's installation left, as the disk prover writes it for zephpack to judge.
#pragma once
#include <map>
#include <string>
#include <vector>

// Files by DOS path from the drive's root ("WIDGET\DATA\PARTS.DAT"), their bytes.
using DriveFiles = std::map<std::string, std::string>;

struct ProofOutcome {
    enum class Status { Ran, Skipped } status = Status::Ran;
    std::string name;        // the emulator's name as reports give it: "DOSBox", "DOSBox-X", "FreeDOS"
    std::string why;         // Skipped: the reason ("the FreeDOS boot floppy ... is missing")
    bool finished = false;   // the installation ended, with exit code 0
    std::string describe;    // the run in words, for one that did not finish
    std::vector<std::string> unsound;  // disk images dosfsck finds unsound after the installation
    DriveFiles destination;            // C:
    std::vector<DriveFiles> disks;     // each image as it was made, DISK1 first
};

// The outcome file: records of a header line "KIND NAME SIZE" and SIZE bytes, then a line end;
// KIND is status, name, why, finished, describe, unsound (NAME the disk) or file (NAME "C:PATH"
// or "DISKn:PATH"). NAME is "-" where it names nothing. False with the problem in words.
bool ReadProofOutcome(const std::string& bytes, ProofOutcome& outcome, std::string& problem);
