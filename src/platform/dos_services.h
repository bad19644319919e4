// DOS services: files, directories, drives, the command interpreter and the process.
// Implemented twice: src/platform/dos (INT 21h, INT 24h) and src/platform/sim (simulated PC).
// None of these stops the run; a DOS failure leaves the effect undone, and the
// results below say what the logic may test.
#pragma once
#include <stdint.h>

#include "core/dos_names.h"
#include "core/shell_command.h"
#include "core/text.h"

// Every name handed to DOS (at most kMaxDosNameLength characters) is copied with its NUL into a
// buffer of this size.
constexpr uint16_t kNameBufferSize = kMaxDosNameLength + 1;
constexpr uint8_t kMaxFileNumber = 15;

// Checked: read only, with every call on the file (open, seek, read, close) under the
// critical-error trap (the files UNPACK reads).
enum class FileMode : uint8_t { Input, Direct, Checked };

// Major x 100 + minor, taken once at program start (330 for 3.30).
uint16_t DosVersion();
// Today's date as mm-dd-yyyy (10 characters).
void DateText(Text<10>& out);
// Today's day of the week, 0 for Sunday to 6 for Saturday.
uint8_t Weekday();
// The command line after the program name, leading blanks and tabs removed.
void CommandTail(Text<127>& out);
// Fills the buffer as the path, NUL, NUL, then spaces; returns the path's length
// (0 when DOS cannot tell, or when the path and its two NULs would not fit).
uint16_t GetOwnProgramPath(char* buffer, uint16_t length);
// A find-first with attributes 27h. False for names of kNameBufferSize or more.
bool FileExists(View name);

// Files are numbered 1 to kMaxFileNumber. Positions are 1-based (1 is offset 0).
// OpenFile: Input reads, Direct reads and writes (creating the file when missing).
bool OpenFile(View name, uint8_t number, FileMode mode);
bool AtEndOfFile(uint8_t number);
enum class LineResult : uint8_t { Ok, TooLong };
// The next line without its line end (CR, CR LF; ^Z and the end of the file end it).
// A line longer than the text's capacity is consumed whole and reported TooLong.
LineResult ReadLine(uint8_t number, Edit line);
// True when AtEndOfFile or ReadLine on this number met a DOS read error since it was
// opened: such an error reads as the end of the file, so a reader asks before trusting it.
bool ReadFailed(uint8_t number);
uint32_t FileLength(uint8_t number);  // 0 on any error; the file position is unchanged
// Read or write `count` bytes at a position; return how many were transferred.
// A short read fills only the front of the buffer and leaves the rest alone.
uint16_t ReadAt(uint8_t number, uint32_t position, char* buffer, uint16_t count);
uint16_t WriteAt(uint8_t number, uint32_t position, const char* buffer, uint16_t count);
// Cuts the file so that it ends just before `position` (DOS: a write of 0 bytes there).
bool TruncateAt(uint8_t number, uint32_t position);
void CloseAllFiles();

// The files UNPACK writes. Each of these, and every call on a file opened Checked or made by
// CreateFile (CloseAllFiles' close included), runs under the critical-error trap: a write-protected disk, a drive that
// fails or a name DOS refuses makes it fail, without DOS's prompt over the screen.
// Makes the file, or cuts an existing one to nothing, open for writing as `number`.
bool CreateFile(View name, uint8_t number);
// Gives the file made by CreateFile a date and time as DOS keeps them (INT 21h AX=5701h), which
// the close keeps when nothing was written after it.
void SetFileTime(uint8_t number, uint16_t date, uint16_t time);
// True when DOS closed the file without an error (the last sectors are written at the close).
bool CloseFile(uint8_t number);
bool DeleteFile(View name);
// The volume label of the disk in the drive (find-first with attribute 08h), without the dot
// DOS shows after its eighth character; empty when the disk has none. False (the label empty)
// when the drive cannot be read: no disk in it, a disk DOS cannot read, or no such drive.
bool VolumeLabel(uint16_t drive, Edit label);

// Both run under the critical-error trap (as DriveInfo and ProbeDirectory do): a write-protected
// disk or a drive that fails makes them fail, without DOS's prompt over the screen.
void MakeDirectory(View path);
// True when the directory is now the current directory of its drive.
bool ChangeDirectory(View path);

// Writes DOS's disk buffers out and drops them (INT 21h AH=0Dh). A kernel that has not yet
// noticed a floppy change would otherwise go on with the old disk's FAT and directory
// sectors and write them onto the new one; after a reset every drive is read afresh. Under the
// critical-error trap: what it writes out may be bound for a disk that has left its drive.
void ResetDisks();

// Runs COMSPEC with " /C " + command and waits for it to end. Refuses (returns
// false, runs nothing) a command longer than kMaxShellCommandLength, so the tail's
// count byte never wraps. True when the interpreter was started.
bool RunShellCommand(View command);

[[noreturn]] void ExitToDos(uint8_t code);

// Drive numbers count from 1 for A: (0 is the current drive).
// The directory text must already be at least 64 characters long; the current
// directory of the drive is written into its storage, ending in NUL, and its
// length is not changed. free/total are written only when the result is 0.
uint16_t DriveInfo(uint16_t drive, Edit directory, uint32_t& freeBytes, uint32_t& totalBytes);
// What DOS says of a drive (IOCTL 4408h): a removable disk, a fixed one, or no such drive.
enum class DriveKind : uint8_t { Removable, Fixed, Invalid };
DriveKind DriveKindOf(uint16_t drive);
// 0 when the path names an existing directory; 258 for an ordinary file;
// 256 + the DOS error code, or a critical-error code, otherwise.
uint16_t ProbeDirectory(View path);
