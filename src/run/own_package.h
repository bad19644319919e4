// Reading the package back from the installer's own file into the run: the record at start-up,
// the CommandBlock in install mode.
#pragma once

// Opens the installer's own file, reads the record, closes. Ends the run with
// "Invalid Installation File" when the signature is missing; otherwise fills
// run.blockLength, run.bypassNotice, run.requiredSize and run.requiredSizeText.
void DecodeSettingsRecord();

// Reads the current CommandBlock (the BlockLength bytes before the file's last byte)
// into the arena and fills run.commandLines with its non-empty lines.
// Ends the run with "Invalid Installation File" when there are fewer than three lines,
// slot 3 lacks "@DEST@", or the block holds more lines than the table.
void ReadPackage();
// Once the install commands run, no early code runs again (start-up and the dialogue are over): the
// block moves down over that code, which goes back to DOS, and CommandLines are told its new place.
void GiveBackDialogueCode();
