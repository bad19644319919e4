// DOSBox probe of the real-mode platform: runs one group of DOS services named on its command
// line and prints what they gave, one "name=value" line each, for the host script to compare.
#include "core/text.h"
#include "platform/console.h"
#include "platform/dos/dos_call.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "startup/run_loop.h"

namespace {
// One output line is built here by the Put functions, then printed and emptied by Line. An escaped
// byte takes three characters, so 400 fills up sooner than it looks.
Text<400> out;

// A line cut short here fails the host's comparison of the whole output.
void Put(View v) { (void)Append(out.e(), v); }
void PutNumber(uint32_t value) {
    // The largest 32-bit value, 4294967295, takes ten digits, so eleven places hold any result.
    char digits[11];
    Put(View{digits, FormatUnsigned(digits, value)});
}
void PutHex(uint16_t value) {
    // Four digits come out, highest first and with leading zeros: 0x001E gives "001E".
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) (void)AppendChar(out.e(), kHex[(value >> shift) & 15]);
}
// Bytes below 20h and above 7Eh as \xx, so line ends show in the output.
void PutEscaped(View v) {
    for (uint16_t i = 0; i < v.n; ++i) {
        // Unsigned first: as a negative char, a byte above 7Fh would fail the range test
        // differently and give a wrong index from c >> 4.
        uint8_t c = static_cast<uint8_t>(v.p[i]);
        // The backslash is escaped as well, so it cannot be taken for the start of an escape:
        // "C:\X" prints as "C:\5CX".
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            (void)AppendChar(out.e(), static_cast<char>(c));
            continue;
        }
        (void)AppendChar(out.e(), '\\');
        static constexpr char kHex[] = "0123456789ABCDEF";
        (void)AppendChar(out.e(), kHex[c >> 4]);
        (void)AppendChar(out.e(), kHex[c & 15]);
    }
}
void Line() {
    PrintLine(out);
    out.Clear();
}
// Expects `out` to be empty, or the pending text would land before the name. The value is worked
// out before the call, so whatever a service prints itself appears above its "name=value" line. A
// bool prints as 0 or 1.
void Named(View name, uint32_t value) {
    Put(name);
    Put(Lit("="));
    PutNumber(value);
    Line();
}

// Every line of a file through ReadLine / AtEndOfFile, into a text of the given capacity.
void ReadLines(View name, Edit line) {
    Put(Lit("file="));
    Put(name);
    Put(Lit(" open="));
    PutNumber(OpenFile(name, 1, FileMode::Input));
    Line();
    // The guard ends the loop after 20 lines even if the end of the file is never reported, so a
    // fault shows as wrong output and not as a hang.
    for (uint16_t guard = 0; guard < 20 && !AtEndOfFile(1); ++guard) {
        LineResult result = ReadLine(1, line);
        Put(result == LineResult::TooLong ? Lit("long ") : Lit("line "));
        PutNumber(*line.n);
        Put(Lit(":"));
        PutEscaped(line.v());
        Line();
    }
    Put(Lit("end"));
    Line();
    // Frees file number 1, which the next call opens again.
    CloseAllFiles();
}

void FileGroup() {
    static constexpr View kFiles[] = {Lit("CR.TXT"), Lit("CRLF.TXT"), Lit("LF.TXT"), Lit("CTRLZ.TXT"),
                                      Lit("CRZ.TXT"), Lit("BLOCK.TXT")};
    // Static, so that 300 characters of text stay off the stack.
    static Text<300> line;
    for (View name : kFiles) ReadLines(name, line.e());
    // With room for only four characters, longer lines of the same file meet the capacity limit.
    Text<4> small{};
    ReadLines(Lit("CRLF.TXT"), small.e());

    // By position: past the end, across the end, growing and cutting.
    Named(Lit("open_direct"), OpenFile(Lit("DATA.BIN"), 1, FileMode::Direct));
    Named(Lit("length"), FileLength(1));
    char buffer[16];
    // A known filling shows which bytes a read left alone.
    for (char& c : buffer) c = 'S';
    Named(Lit("read_past_end"), ReadAt(1, 2883, buffer, 16));
    Put(Lit("buffer="));
    PutEscaped(View{buffer, 16});
    Line();
    // The buffer is not filled again, so bytes this read does not reach still show what the
    // earlier step left there.
    Named(Lit("read_at_95"), ReadAt(1, 95, buffer, 16));
    Put(Lit("buffer="));
    PutEscaped(View{buffer, 16});
    Line();
    Named(Lit("read_at_0"), ReadAt(1, 0, buffer, 16));
    // Ten bytes from position 101 cover 101 to 110; the length is asked again after this and after
    // the cut, so the order of these steps matters.
    Named(Lit("write_at_101"), WriteAt(1, 101, "0123456789", 10));
    Named(Lit("length"), FileLength(1));
    Named(Lit("truncate_at_51"), TruncateAt(1, 51));
    Named(Lit("length"), FileLength(1));
    // Number 1 is still open here, which is what this call tests; it must stay ahead of
    // CloseAllFiles.
    Named(Lit("reopen_refused"), OpenFile(Lit("DATA.BIN"), 1, FileMode::Direct));
    Named(Lit("number_16_refused"), OpenFile(Lit("DATA.BIN"), 16, FileMode::Input));
    CloseAllFiles();
    Named(Lit("missing_input"), OpenFile(Lit("NOPE.BIN"), 2, FileMode::Input));
    Named(Lit("direct_creates"), OpenFile(Lit("NEW.BIN"), 2, FileMode::Direct));
    Named(Lit("new_length"), FileLength(2));
    CloseAllFiles();
    Named(Lit("exists_new"), FileExists(Lit("NEW.BIN")));
    Named(Lit("exists_wild"), FileExists(Lit("*.TXT")));
    Named(Lit("exists_missing"), FileExists(Lit("NOPE.XYZ")));
    Named(Lit("exists_directory"), FileExists(Lit("SUBDIR")));
}

void InfoGroup() {
    Named(Lit("version"), DosVersion());
    char path[80];
    uint16_t length = GetOwnProgramPath(path, sizeof path);
    Put(Lit("path="));
    PutEscaped(View{path, length});
    Line();
    // Checks the whole buffer: two zero bytes after the path, then blanks to the end. A path of 12
    // needs zeros at 12 and 13 and blanks from 14 to 79; one of 78 leaves no blanks to check.
    bool shape = path[length] == 0 && path[length + 1] == 0;
    for (uint16_t i = length + 2; i < sizeof path; ++i) shape = shape && path[i] == ' ';
    Named(Lit("path_buffer_ok"), shape);
    char tiny[6];
    uint16_t tinyLength = GetOwnProgramPath(tiny, sizeof tiny);
    Named(Lit("tiny_length"), tinyLength);
    Put(Lit("tiny="));
    // All six bytes are shown, not just the reported length, so what lies behind the path is
    // compared too.
    PutEscaped(View{tiny, sizeof tiny});
    Line();
    Text<127> tail{};
    CommandTail(tail);
    Put(Lit("tail="));
    PutEscaped(tail);
    Line();
    Text<10> date{};
    DateText(date);
    Put(Lit("date="));
    Put(date);
    Line();

    // Drives count from A = 1, so these are C and J.
    static constexpr uint16_t kDrives[] = {3, 10};
    for (uint16_t drive : kDrives) {
        Text<65> directory{};
        (void)Fill(directory.e(), ' ', 65);  // exactly its capacity
        // 7 is a marker: if it is still there afterwards, the call did not set the value.
        uint32_t freeBytes = 7, totalBytes = 7;
        uint16_t error = DriveInfo(drive, directory.e(), freeBytes, totalBytes);
        Put(Lit("drive="));
        PutNumber(drive);
        Put(Lit(" error="));
        PutNumber(error);
        Put(Lit(" free="));
        PutNumber(freeBytes);
        Put(Lit(" total_set="));
        PutNumber(totalBytes != 7);
        Put(Lit(" dir="));
        // The + 1 takes in the closing zero byte, so it shows as \00 at the end of the directory.
        PutEscaped(View{directory.p, static_cast<uint16_t>(FindChar(directory, '\0', 0) + 1)});
        Line();
    }
    static constexpr View kProbes[] = {Lit("C:\\SUBDIR"), Lit("C:\\CR.TXT"), Lit("C:\\NOPE"),
                                       Lit("C:\\NOPE\\DEEPER"), Lit("J:\\X")};
    for (View probe : kProbes) {
        Put(Lit("probe "));
        Put(probe);
        Put(Lit("="));
        PutNumber(ProbeDirectory(probe));
        Line();
    }
    MakeDirectory(Lit("C:\\MADE"));
    Named(Lit("made"), ProbeDirectory(Lit("C:\\MADE")));
    // The directory has to be made before it is entered; drive 0 below then asks for the current
    // drive, whose directory should now be this one.
    ChangeDirectory(Lit("C:\\MADE"));
    Text<65> directory{};
    (void)Fill(directory.e(), ' ', 65);  // exactly its capacity
    uint32_t freeBytes = 0, totalBytes = 0;
    DriveInfo(0, directory.e(), freeBytes, totalBytes);
    Put(Lit("current="));
    PutEscaped(View{directory.p, static_cast<uint16_t>(FindChar(directory, '\0', 0))});
    Line();
}

void ShellGroup() {
    Named(Lit("shell"), RunShellCommand(Lit("ECHO shell-ok")));
    // This line appears only if control came back from the shell.
    Named(Lit("after_shell"), 1);
    Text<123> tooLong{};
    (void)Fill(tooLong.e(), 'X', 123);  // exactly its capacity
    Named(Lit("too_long"), RunShellCommand(tooLong));
    Text<122> longest{};
    (void)Fill(longest.e(), 'Y', 122);
    // ECHO and its blank cover the first five of the 122 characters, leaving 117 Y's to be echoed;
    // this command is one character shorter than the one before.
    Overlay(longest.e(), 0, Lit("ECHO "));
    Named(Lit("longest"), RunShellCommand(longest));
}

void VideoGroup() {
    Named(Lit("adapter"), DisplayAdapterType());
    VideoConfig config = VideoConfiguration();
    Named(Lit("mode"), config.mode);
    Named(Lit("columns"), config.columns);
    Named(Lit("rows"), config.rows);
    WriteText(Lit("AB"), 2, 3, 0x1E);
    // The byte at 0040:0063 is the low half of the video controller's port: B4h means 3B4h, a
    // monochrome display with its memory at B000h; otherwise colour memory at B800h is read.
    uint16_t segment = FarByte(0x40, 0x63) == 0xB4 ? 0xB000 : 0xB800;
    Put(Lit("cells="));
    // A row of 80 cells takes 160 bytes, so row 2, column 3 lies at 160 + 2 * 2. The low byte is
    // the character, the high byte the attribute: "A" in 1Eh reads 1E41.
    PutHex(FarWord(segment, 160 + 4));
    Put(Lit(" "));
    PutHex(FarWord(segment, 160 + 6));
    Line();
    WriteText(Lit("XY"), 3, 10, 0x1E);
    ClearWindow(2, 4, 3, 10, 0x70);  // column 10 of row 3 is blanked, column 11 is not
    // The four cells are two pairs across the window's edges: A in column 3 stays and B in column
    // 4 goes, then X in column 10 goes and Y in column 11 stays.
    Put(Lit("cleared="));
    PutHex(FarWord(segment, 160 + 4));
    Put(Lit(" "));
    PutHex(FarWord(segment, 160 + 6));
    Put(Lit(" "));
    PutHex(FarWord(segment, 2 * 160 + 18));
    Put(Lit(" "));
    PutHex(FarWord(segment, 2 * 160 + 20));
    Line();
    MoveCursor(5, 10);
    CursorOff();
    CursorState hidden = SaveCursor();
    CursorOn();
    CursorState shown = SaveCursor();
    Put(Lit("cursor="));
    PutHex(hidden.position);
    Put(Lit(" hidden="));
    // Bit 2000h of the shape hides the cursor; the low 13 bits hold its scan lines. Hiding must
    // keep those lines: 2607h and 0607h count as the same.
    PutNumber((hidden.shape & 0x2000) != 0);
    Put(Lit(" shown="));
    PutNumber((shown.shape & 0xE000) == 0);
    Put(Lit(" same_lines="));
    PutNumber((hidden.shape & 0x1FFF) == shown.shape);
    Line();
    // A negative count must come back too; "paused" prints only once it has.
    PauseTicks(-2);
    Named(Lit("paused"), 1);
    Named(Lit("no_key"), PollKey().n);
}

// Keeps `bytes` of arena, then lets the shell run the command (the memory benchmark).
void MemoryGroup(View bytes) {
    uint32_t value = 0;
    // Takes decimal digits only, as no character is checked: "204" goes 2, 20, 204. The value is
    // cut to 16 bits below, so it must not pass 65535.
    for (uint16_t i = 0; i < bytes.n; ++i) value = value * 10 + static_cast<uint8_t>(bytes.p[i] - '0');
    Named(Lit("capacity"), ArenaCapacity());
    Named(Lit("reserve"), ReserveArena(static_cast<uint16_t>(value)));
    Named(Lit("capacity"), ArenaCapacity());
    Named(Lit("shell"), RunShellCommand(Lit("MEM > MEMIN.TXT")));
    // The probe starts itself through the shell while the arena is held; FREE leads that copy to
    // ChildGroup, which reports the memory left to it.
    Named(Lit("shell"), RunShellCommand(Lit("PROBE FREE > FREEIN.TXT")));
}

// Started as COMSPEC: what the parent handed over. The memory DOS gave this program at load
// time (the largest block a program started now gets), the raw tail and the two default FCBs.
void ChildGroup() {
    // Word 2 of the PSP is the segment just past the program's memory. From 1000h to 9FFFh are
    // 8FFFh paragraphs, or 589808 bytes, hence the widening before the multiplication.
    Named(Lit("free_bytes"), static_cast<uint32_t>(FarWord(pspSegment, 2) - pspSegment) * 16);
    uint8_t count = FarByte(pspSegment, 0x80);
    Put(Lit("count="));
    PutNumber(count);
    Put(Lit(" tail="));
    // Going one past the count also shows the carriage return that closes the tail; the limit of
    // 127 keeps to the bytes 81h to FFh of the PSP.
    for (uint16_t i = 0; i <= count && i < 127; ++i) {
        char c = static_cast<char>(FarByte(pspSegment, static_cast<uint16_t>(0x81 + i)));
        PutEscaped(View{&c, 1});
    }
    static constexpr uint16_t kFcbs[] = {0x5C, 0x6C};
    for (uint16_t fcb : kFcbs) {
        Put(Lit(" fcb="));
        PutNumber(FarByte(pspSegment, fcb));
        Put(Lit(":"));
        // Byte 0 of an FCB is the drive, printed as a number above; the next 11 are the name and
        // extension, padded with no dot.
        for (uint16_t i = 1; i <= 11; ++i) {
            char c = static_cast<char>(FarByte(pspSegment, static_cast<uint16_t>(fcb + i)));
            PutEscaped(View{&c, 1});
        }
    }
    Line();
}

// VolumeLabel of each drive named (LABEL AB): whether the drive was read, and the label.
void LabelGroup(View letters) {
    for (uint16_t i = 0; i < letters.n; ++i) {
        Text<11> label{};
        Put(Lit("label "));
        Put(View{&letters.p[i], 1});
        Put(Lit(" read="));
        // Letters must be capitals for the subtraction to work: A gives 1, B gives 2.
        PutNumber(VolumeLabel(static_cast<uint16_t>(letters.p[i] - 'A' + 1), label.e()));
        Put(Lit(" text="));
        PutEscaped(label);
        Line();
    }
}

// With COMSPEC pointing at this probe: the tails RunShellCommand builds.
void TailGroup() {
    // A command with two file names, which can show in the child's FCBs, then an empty one, then
    // one with a carriage return inside.
    static constexpr View kCommands[] = {Lit("DIR C:FOO.TXT B.DAT"), Lit(""), Lit("X\rY")};
    for (View command : kCommands) Named(Lit("started"), RunShellCommand(command));
}
}  // namespace

void RunInstaller() {
    Text<127> tail{};
    CommandTail(tail);
    // Group names are matched on five characters, so INFO needs a blank after it. An empty tail or
    // one starting with /C goes to ChildGroup, not to the usage line, because a shell may be
    // started that way.
    View group = Slice(tail, 0, 5);
    if (Equals(group, Lit("FILES"))) FileGroup();
    else if (Equals(group, Lit("INFO "))) InfoGroup();
    else if (Equals(group, Lit("SHELL"))) ShellGroup();
    else if (Equals(group, Lit("VIDEO"))) VideoGroup();
    else if (StartsWith(tail, Lit("TAILS"))) TailGroup();
    else if (StartsWith(tail, Lit("FREE")) || StartsWith(tail, Lit("/C")) || !tail.n) ChildGroup();  // also as COMSPEC
    else if (Equals(group, Lit("LABEL"))) LabelGroup(TrimBlanks(From(tail, 5)));
    else if (Equals(group, Lit("MEMKB"))) MemoryGroup(TrimBlanks(From(tail, 5)));
    else PrintLine(Lit("usage: PROBE FILES | INFO ... | SHELL | VIDEO | LABEL drives | MEMKB bytes | FREE | TAILS"));
    // The exit code is 0 whatever the services gave; the result is in the printed lines. This
    // function must not return, so it ends here.
    ExitToDos(0);
}
