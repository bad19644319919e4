// The stored lines and their expansions shared by the pure and the whole-run expansion tests.
#pragma once

// Values of the table: the source and destination as typed (padded to 65 when used).
constexpr const char* kCaseSource = "A:\\";
constexpr const char* kCaseDestination = "D:\\ACME\\";
constexpr char kCaseDrive = 'D';

struct ExpansionCase {
    const char* line;
    const char* expanded;  // nullptr: the run ends with "Invalid Installation Command"
};

static constexpr ExpansionCase kExpansionCases[] = {
    {"COPY @SRC@*.* @DEST@", "COPY A:\\*.* D:\\ACME"},
    {"MD @DEST@ >NUL", "MD D:\\ACME >NUL"},
    {"CD @DEST@>NUL", "CD D:\\ACME>NUL"},
    {"MD @DEST@  >NUL", "MD D:\\ACME\\  >NUL"},
    {"COPY @SRCFILES@*.TXT @DESTINATION@", "COPY A:\\*.TXT D:\\ACME"},
    {"DIR @DEST@\\", "DIR D:\\ACME\\"},
    {"@DRV@:", "D:"},
    {"@SRC@", "A:"},
    {"ECHO @DRV@ >NUL", "ECHO D >NUL"},
    {"   ", ""},
    {"ECHO A@B", nullptr},
    {"COPY @SRC X", nullptr},
    {"COPY @SOURCE@ X", nullptr},
};
static_assert(sizeof kExpansionCases / sizeof kExpansionCases[0] == 13, "the thirteen rows");
