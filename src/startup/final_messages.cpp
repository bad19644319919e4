// The texts a run can end with and their exit codes: shared by the end of the run and the host tools.
#include "startup/end_run.h"

struct FinalEntry {
    View text;
    ExitCode code;
};

// Indexed by Final.
static constexpr FinalEntry kFinals[] = {
    {Lit("Installation Complete"), ExitCode::Success},
    {Lit("Installation Aborted"), ExitCode::Cancelled},
    {Lit("Invalid Installation File"), ExitCode::Failed},
    {Lit("Invalid Command Option"), ExitCode::Failed},
    {Lit("Installation file Not Found"), ExitCode::Failed},
    {Lit("Reequires DOS 2.x and up"), ExitCode::Failed},
    {Lit("Invalid Installation Command"), ExitCode::Failed},
};
static_assert(sizeof kFinals / sizeof kFinals[0] ==
                  static_cast<unsigned>(Final::InvalidInstallationCommand) + 1,
              "one text for every FinalMessage");

// Indexed by MissingItem; each ends in the blank that separates it from "in".
static constexpr View kMissingItems[] = {
    Lit("Author "),      Lit("Title "),       Lit("Drive Type "),
    Lit("Required Size "), Lit("Destination "), Lit("Bypass Option "),
};

View FinalText(Final message) { return kFinals[static_cast<uint8_t>(message)].text; }

View MissingItemText(MissingItem item) { return kMissingItems[static_cast<uint8_t>(item)]; }

ExitCode FinalCode(Final message) { return kFinals[static_cast<uint8_t>(message)].code; }

bool MissingMessage(MissingItem item, Edit out) {
    *out.n = 0;
    return Append(out, Lit("Missing ")) && Append(out, MissingItemText(item)) &&
           Append(out, Lit("in Installation File"));
}
