// DOS file names as DOS reads them for zephpack: the 8.3 form in words, wildcards ? and *, and COPY's renaming patterns.
#pragma once
#include <string>

// Letters a to z upper-cased, nothing else (as DOS does).
std::string DosUpper(std::string name);

// Whether `name` (one path component) is a name DOS can hold on a disk: 1 to 8 characters, then
// optionally a dot and 1 to 3 more, of the characters DOS allows in names (no blank, no second
// dot, no wildcard). False with the reason in words.
bool ValidDosName(const std::string& name, std::string& why);

bool HasWildcards(const std::string& name);

// The 11 characters of a name as a directory entry holds it: the base padded to 8 with blanks,
// the extension to 3, upper-cased. A pattern is read as DOS parses one: each part cut to its
// length, a "*" filling the rest of its part with "?", what follows a "*" in its part ignored.
std::string FcbForm(const std::string& name);

// Whether a name matches a pattern, DOS's way: 11 characters compared, "?" matching any one
// (the padding blank too), case ignored. "*.*" matches every name, "*" only names without an
// extension, "README" only README.
bool DosMatches(const std::string& pattern, const std::string& name);

// The name COPY gives a file copied under a target that holds wildcards (COPY *.TXT *.BAK):
// each "?" of the target takes the source's character at that place.
std::string DosRename(const std::string& target, const std::string& name);

// The name DOS reads when a part is longer than 8.3 allows (SETUPFILE.EXE is SETUPFIL.EXE);
// the name itself when it fits.
std::string DosCut(const std::string& name);
