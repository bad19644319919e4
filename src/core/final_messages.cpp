// The texts a run can end with and their exit codes: shared by the end of the run and the host tools.
#include "core/final_messages.h"

// Indexed by Final, each text ended by '|'.
static constexpr View kFinalTexts = Lit(
    "Installation Complete|Installation Aborted|Invalid Installation File|Invalid Command Option|"
    "Installation file Not Found|Reequires DOS 2.x and up|Invalid Installation Command|");
static constexpr ExitCode kFinalCodes[] = {
    ExitCode::Success, ExitCode::Cancelled, ExitCode::Failed, ExitCode::Failed,
    ExitCode::Failed,  ExitCode::Failed,    ExitCode::Failed,
};
static_assert(NameCount(kFinalTexts) == static_cast<unsigned>(Final::InvalidInstallationCommand) + 1 &&
                  sizeof kFinalCodes == NameCount(kFinalTexts),
              "one text and one code for every FinalMessage");

// Indexed by MissingItem; each ends in the blank that separates it from "in", then '|'.
static constexpr View kMissingItems =
    Lit("Author |Title |Drive Type |Required Size |Destination |Bypass Option |");
static_assert(NameCount(kMissingItems) == static_cast<unsigned>(MissingItem::Bypass) + 1,
              "one text for every MissingItem");

View FinalText(Final message) { return NameAt(kFinalTexts, static_cast<uint8_t>(message)); }

View MissingItemText(MissingItem item) { return NameAt(kMissingItems, static_cast<uint8_t>(item)); }

ExitCode FinalCode(Final message) { return kFinalCodes[static_cast<uint8_t>(message)]; }

bool MissingMessage(MissingItem item, Edit out) {
    constexpr View kMissing = Lit("Missing "), kIn = Lit("in Installation File");
    View name = MissingItemText(item);
    *out.n = 0;
    if (kMissing.n + name.n + kIn.n > out.cap) return false;
    char* end = Put(Put(Put(out.p, kMissing), name), kIn);
    *out.n = static_cast<uint16_t>(end - out.p);
    return true;
}
