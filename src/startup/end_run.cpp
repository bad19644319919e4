// The end of every run: video reset, the FinalMessage through the shell, bell, banner, cursor, exit.
#include "startup/end_run.h"

#include "platform/console.h"
#include "platform/dos_services.h"
#include "startup/run_state.h"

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

void EchoThroughShell(View text) {
    // Built aside first: the text may itself live in run.currentCommand.
    Text<kMaxShellCommandLength> line;
    line.n = 0;
    bool fits = Append(line.e(), Lit("ECHO ")) && Append(line.e(), text) &&
                Append(line.e(), Lit("\rEXIT"));
    if (!fits) return;  // never echo a cut message
    Assign(run.currentCommand.e(), line);
    RunShellCommand(run.currentCommand);
}

[[noreturn]] static void Leave(ExitCode code) {
    PrintLine(run.bannerText);
    CursorOn();
    ExitToDos(static_cast<uint8_t>(code));
}

void EndRunWith(View message, ExitCode code) {
    // Setting the mode it already has blanks the screen and homes the cursor.
    run.registers = RegisterRecord{};
    run.registers.ax = 0x0F00;
    CallInterrupt(0x10, run.registers);
    run.registers.ax = run.registers.ax & 0x00FF;
    CallInterrupt(0x10, run.registers);
    if (message.n) {
        EchoThroughShell(message);
        Beep();
    }
    Leave(code);
}

void EndRun(Final message) {
    const FinalEntry& entry = kFinals[static_cast<uint8_t>(message)];
    EndRunWith(entry.text, entry.code);
}

void EndRunMissing(MissingItem item) {
    Text<48> message;
    message.n = 0;
    Append(message.e(), Lit("Missing "));
    Append(message.e(), MissingItemText(item));
    Append(message.e(), Lit("in Installation File"));
    EndRunWith(message, ExitCode::Failed);
}

void EndRunQuiet() { Leave(ExitCode::Success); }
