// ShowInstallationScreen: the fixed parts of the dialogue screen, drawn afresh on every entry.
#include "core/package_layout.h"
#include "run/own_package.h"
#include "dialogue/date_line.h"
#include "dialogue/dialogue_layout.h"
#include "dialogue/screen_area.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "run/end_run.h"
#include "dialogue/installation_screen.h"
#include "run/run_state.h"
#include "platform/memory.h"

namespace {

constexpr uint8_t kMonochromeTitle = 0x70, kColourTitle = 0x4F;

BEFORE_COMMANDS void DrawDateLine() {
    Text<10> date;  // DateText sets every byte and the length
    DateText(date);
    DateLineText line;
    BuildDateLine(Weekday(), date, line);
    WriteOnScreen(line, kDateRow, kDateColumn, Ink::Normal);
}

// The author text centred by integer division; where that would start left of
// column 1 (a screen not much wider than the text) it starts at column 1, cut at the edge.
BEFORE_COMMANDS void DrawTitleBar() {
    BlankOnScreen(kTitleBarRow, 1, run.screenColumns, Ink::Title);
    uint16_t columns = run.screenColumns, length = run.bannerText.n;
    uint16_t start = columns > length ? static_cast<uint16_t>((columns - length) >> 1) : 0;
    if (start < 1) start = 1;
    WriteOnScreen(run.bannerText, kTitleBarRow, start, Ink::Title);
}

}  // namespace

BEFORE_COMMANDS Step ShowInstallationScreen() {
    BlankScreen(Ink::Normal);
    run.titleAttribute = run.monochromeDisplay ? kMonochromeTitle : kColourTitle;
    DrawDateLine();

    ReadPackage();  // every entry re-reads the package
    if (!Assign(run.bannerText.e(), run.commandLines[kAuthorSlot]))
        EndRun(Final::InvalidInstallationFile);
    DrawTitleBar();

    View installing = Lit("Installing ");
    WriteOnScreen(installing, kTitleRow, kLeftColumn, Ink::Normal);
    WriteOnScreen(run.commandLines[kTitleSlot], kTitleRow,
                  static_cast<uint16_t>(kLeftColumn + installing.n), Ink::Normal);
    WriteOnScreen(Lit("Source Drive and Path"), kSourceLabelRow, kLeftColumn, Ink::Title);

    // The default source: the installer's own drive and directory, blanks behind.
    // The field is fixed at 65 characters: a longer directory shows its first 63.
    Edit field = run.pathField.e();
    static_assert(decltype(run.pathField)::capacity == kPathFieldLength, "the field holds its length");
    (void)Fill(field, ' ', kPathFieldLength);  // cannot fail: exactly the field's capacity
    static_assert(decltype(run.ownDrive)::capacity <= kPathFieldLength, "the drive always fits the field");
    Put(field.p, run.ownDrive);
    Overlay(field, 2, run.ownDirectory);
    WriteOnScreen(run.pathField, kSourceRow, kLeftColumn, Ink::Field);
    return Step::CheckSource;
}
