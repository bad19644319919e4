// The source and destination entry as steps of the run loop: check, edit, set up, edit.
// Going back and forth between the fields returns to the loop each time, never nests.
#include "core/package_layout.h"
#include "core/path_rules.h"
#include "dialogue/dialogue_layout.h"
#include "dialogue/dialogue_prompts.h"
#include "dialogue/path_field_editor.h"
#include "dialogue/screen_area.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "run/end_run.h"
#include "dialogue/installation_screen.h"
#include "dialogue/source_destination.h"
#include "run/run_state.h"
#include "platform/memory.h"

namespace {


// The moves between the field and the accepted paths: one copy, called from four places.
BEFORE_COMMANDS __attribute__((noinline)) void CopyPath(PathText& to, const PathText& from) { to = from; }

// Drive numbers count from 1 for A; 0 when the character is no drive letter.
BEFORE_COMMANDS uint16_t DriveNumber(char letter) {
    uint16_t n = static_cast<uint16_t>(static_cast<uint8_t>(letter) - 64);
    return n >= 1 && n <= 26 ? n : 0;
}

// The refusal message, then the retry prompt (which blanks rows 9 and 10). No message is
// longer than "Invalid Destination", the one that can follow another on the same screen.
BEFORE_COMMANDS void Refuse(View message) {
    WriteOnScreen(message, kMessageRow, kLeftColumn, Ink::Title);
    AskRetry();
}

BEFORE_COMMANDS ExitKey EditField(uint16_t row) {
    run.editPosition = 1;
    CursorOn();
    return EditPathField(row, kLeftColumn);
}

// Removable or fixed, and whether the drive may be used at all.
BEFORE_COMMANDS bool ClassifyDestination() {
    char letter = run.destinationPath.p[0];
    if (run.dosMajor > 2) {
        uint16_t drive = DriveNumber(letter);
        if (!drive) return false;  // no DOS call for a blank, a digit or any other non-letter
        DriveKind kind = DriveKindOf(drive);
        if (kind == DriveKind::Invalid) return false;
        run.destinationRemovable = kind == DriveKind::Removable;
    } else {
        // DOS 2 has no such call: the user is asked, whatever the character is.
        run.destinationRemovable = AskFloppy(letter);
    }
    return DriveNumber(letter) && run.destinationPath.p[1] == ':';
}

}  // namespace

BEFORE_COMMANDS Step CheckSource() {
    CopyPath(run.sourcePath, run.pathField);  // the whole text is copied
    // Only the colon is tested: neither the drive letter nor the directory.
    if (run.sourcePath.p[1] != ':') {
        Refuse(Lit("Invalid Source"));
        return Step::EditSource;
    }
    return Step::SetUpDestination;
}

BEFORE_COMMANDS Step EditSource() {
    if (EditField(kSourceRow) == ExitKey::Up) {
        Beep();  // there is no field above the source
        return Step::EditSource;
    }
    return Step::CheckSource;
}

// The keys of the destination field on the bottom row.
BEFORE_COMMANDS static void DrawDestinationHint() {
    BlankOnScreen(run.screenRows, 1, run.screenColumns, Ink::Hint);
    WriteOnScreen(Lit("ENTER=Accept, UP=Edit Source"), run.screenRows, kLeftColumn, Ink::Hint);
}

BEFORE_COMMANDS Step SetUpDestination() {
    WriteOnScreen(Lit("Destination Drive and Path"), kDestinationLabelRow, kLeftColumn, Ink::Title);
    DrawDestinationHint();

    // The package's directory behind the source drive; it must fit behind "X:".
    if (!DefaultDestination(run.commandLines[kDestinationSlot], run.sourcePath.p[0], run.pathField.e()))
        EndRun(Final::InvalidInstallationFile);
    return Step::EditDestination;
}

BEFORE_COMMANDS Step EditDestination() {
    if (EditField(kDestinationRow) == ExitKey::Up) {
        // What was typed here is dropped; the set-up builds it anew from the source.
        CopyPath(run.pathField, run.sourcePath);
        return Step::EditSource;
    }
    CopyPath(run.destinationPath, run.pathField);
    if (!ClassifyDestination()) {
        Refuse(Lit("Invalid Destination"));  // the field keeps the text typed
        return Step::EditDestination;
    }
    return Step::RunCommands;
}

// No command has run: the screen again as the user left it (the free-space prompt may have
// cleared it), the refusal and the retry prompt, then the destination field with its text.
BEFORE_COMMANDS Step ReportDestinationNotMade() {
    ShowInstallationScreen();
    WriteOnScreen(run.sourcePath, kSourceRow, kLeftColumn, Ink::Field);
    DrawDestinationHint();
    CopyPath(run.pathField, run.destinationPath);
    Refuse(Lit("Directory Not Made"));
    return Step::EditDestination;
}
