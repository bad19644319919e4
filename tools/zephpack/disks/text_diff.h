// Two versions of a file side by side as a unified diff: what the proof shows for a changed file.
#pragma once
#include <string>

// The lines that differ between `before` and `after`, in hunks with three lines of context
// ("@@ -1,2 +1,3 @@", " kept", "-removed", "+added"), under "--- beforeName" and "+++ afterName";
// each line of the result begins with `indent`. Lines end at LF; a CR before the LF is not shown,
// any other control byte as ^X and a byte above 127 as \xNN. A file with a NUL byte is binary:
// its sizes and the first byte that differs are given instead. Empty when the two are equal.
std::string UnifiedDiff(const std::string& before, const std::string& after, const std::string& beforeName,
                        const std::string& afterName, const std::string& indent);
