// Reads the disk prover's outcome file: length-prefixed records, so that any byte of a file passes.
#include "proof_outcome.h"

// Walks the bytes record by record: finds the header's line end, takes the size from its last
// word, cuts out that many bytes and files them by kind. Since the value is taken by length, it
// may hold line ends of its own. A repeated single-valued record replaces the earlier one. When
// the answer is false, the outcome may be partly filled.
bool ReadProofOutcome(const std::string& bytes, ProofOutcome& outcome, std::string& problem) {
    outcome = ProofOutcome{};
    bool status = false;
    for (size_t at = 0; at < bytes.size();) {
        size_t end = bytes.find('\n', at);
        std::string header = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t first = header.find(' '), last = header.rfind(' ');
        // The first and last blank must differ, so a NAME may hold blanks itself. The size has 1
        // to 9 digits, which keeps stoul from overflowing.
        if (end == std::string::npos || first == std::string::npos || first == last ||
            header.find_first_not_of("0123456789", last + 1) != std::string::npos || last + 1 == header.size() ||
            header.size() - last > 10) {
            problem = "a record header is not KIND NAME SIZE: \"" + header + "\"";
            return false;
        }
        std::string kind = header.substr(0, first), name = header.substr(first + 1, last - first - 1);
        size_t size = std::stoul(header.substr(last + 1));
        // The length is tested first, so the byte after the value is read only when it exists.
        if (end + 1 + size + 1 > bytes.size() || bytes[end + 1 + size] != '\n') {
            problem = "the record " + kind + " " + name + " is cut short";
            return false;
        }
        std::string value = bytes.substr(end + 1, size);
        // For "name - 6", a line end, "DOSBox" and a line end, the header ends at 8 and the next
        // record begins at 8 + 1 + 6 + 1 = 16.
        at = end + 1 + size + 1;
        if (kind == "status" && (value == "ran" || value == "skipped")) {
            outcome.status = value == "ran" ? ProofOutcome::Status::Ran : ProofOutcome::Status::Skipped;
            status = true;
        } else if (kind == "name") {
            outcome.name = value;
        } else if (kind == "why") {
            outcome.why = value;
        } else if (kind == "finished") {
            outcome.finished = value == "1";
        } else if (kind == "describe") {
            outcome.describe = value;
        } else if (kind == "unsound") {
            // The disk stands in NAME; the record's value is not used.
            outcome.unsound.push_back(name);
        } else if (kind == "file" && name.rfind("C:", 0) == 0) {
            outcome.destination[name.substr(2)] = value;
        } else if (kind == "file" && name.rfind("DISK", 0) == 0 && name.find(':') != std::string::npos) {
            size_t colon = name.find(':');
            std::string digits = name.substr(4, colon - 4);
            // At most four digits, so a damaged number cannot make the list below longer than 9999
            // disks. Zero is refused because the index is the number less one.
            if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos ||
                std::stoul(digits) == 0) {
                problem = "a file of no disk: " + name;
                return false;
            }
            size_t number = std::stoul(digits);
            // Disks may come in any order: DISK2 first makes two entries, the first with no files
            // until a DISK1 record comes.
            if (outcome.disks.size() < number) outcome.disks.resize(number);
            outcome.disks[number - 1][name.substr(colon + 1)] = value;
        } else {
            problem = "an unknown record " + kind + " " + name;
            return false;
        }
    }
    if (!status) problem = "no status record";
    return status;
}
