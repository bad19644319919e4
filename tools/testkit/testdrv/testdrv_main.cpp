// Loader of the test driver: TESTDRV script folder\ reads the key script, hooks INT 16h and 10h, stays resident.
#include "com/com_print.h"
#include "com/dos_calls.h"
#include "key_script.h"
#include "resident_state.h"

namespace {

constexpr uint16_t kScriptTextCapacity = 16384;
char gScriptText[kScriptTextCapacity + 1];
KeyScript gScript;

[[noreturn]] void EndLine(const char* first, const char* second) {
    Print(first);
    Print(second);
    Print("\r\n");
    DosExit(1);
}

[[noreturn]] void Refuse(const char* first, const char* second = "") {
    Print("TESTDRV: ");
    EndLine(first, second);
}

// The next blank-separated word of the command tail, NUL-terminated in place.
char* NextWord(char*& at, char* end) {
    while (at < end && (*at == ' ' || *at == '\t')) ++at;
    char* word = at;
    while (at < end && *at != ' ' && *at != '\t') ++at;
    if (at < end) *at++ = 0;
    return word;
}

uint16_t ReadScript(const char* path) {
    uint16_t handle = DosOpen(path, 0);
    if (handle == kDosError) Refuse("cannot open the key script ", path);
    uint16_t length = DosRead(handle, gScriptText, kScriptTextCapacity + 1);
    DosClose(handle);
    if (length == kDosError) Refuse("cannot read the key script ", path);
    if (length > kScriptTextCapacity) Refuse("the key script is longer than 16384 bytes: ", path);
    return length;
}

// COMSPEC from the environment into gShell, for the DOS items.
void FindShell() {
    uint16_t environment = PeekWord(CodeSegment(), 0x2C);
    constexpr char kName[] = "COMSPEC=";
    for (uint16_t at = 0; PeekByte(environment, at);) {
        uint16_t i = 0;
        while (kName[i] && PeekByte(environment, uint16_t(at + i)) == uint8_t(kName[i])) ++i;
        if (!kName[i]) {
            uint16_t length = 0;
            for (char c; (c = char(PeekByte(environment, uint16_t(at + i + length)))); ++length) {
                if (length + 1 >= kFolderCapacity) Refuse("COMSPEC is longer than 63 characters");
                gShell[length] = c;
            }
            gShell[length] = 0;
            return;
        }
        while (PeekByte(environment, at)) ++at;
        ++at;
    }
    Refuse("no COMSPEC in the environment for the DOS items");
}

}  // namespace

extern "C" [[noreturn]] void ComMain() {
    // The command tail: length at 80h, text from 81h, CR after it; a .COM has DS = PSP.
    char* tail = reinterpret_cast<char*>(0x81);
    asm("" : "+r"(tail));  // a fixed address in the PSP, not an object gcc knows
    char* tailEnd = tail + PeekByte(CodeSegment(), 0x80);
    *tailEnd = 0;
    const char* scriptPath = NextWord(tail, tailEnd);
    const char* folder = NextWord(tail, tailEnd);
    if (!*scriptPath || !*folder || *NextWord(tail, tailEnd)) Refuse("usage: TESTDRV script-file output-folder\\");

    for (gFolderLength = 0; folder[gFolderLength]; ++gFolderLength) {
        if (gFolderLength + 1 >= kFolderCapacity) Refuse("the output folder name is longer than 62 characters");
        gFolder[gFolderLength] = folder[gFolderLength];
    }
    if (gFolder[gFolderLength - 1] != '\\') gFolder[gFolderLength++] = '\\';

    ScriptError error = ParseKeyScript(gScriptText, ReadScript(scriptPath), gScript);
    if (error.line) {
        Print("TESTDRV: line ");
        PrintNumber(error.line);
        EndLine(": ", error.reason);
    }

    char logPath[kFolderCapacity + sizeof kLogName];
    for (uint8_t i = 0; i < gFolderLength; ++i) logPath[i] = gFolder[i];
    for (uint8_t i = 0; i < sizeof kLogName; ++i) logPath[gFolderLength + i] = kLogName[i];
    uint16_t log = DosCreate(logPath);
    if (log == kDosError) Refuse("cannot create ", logPath);
    DosClose(log);

    // Kinds packed right behind the keys, then the texts: the resident copy is one run of 3
    // bytes per item and the texts.
    uint16_t count = gScript.count;
    uint8_t* kinds = reinterpret_cast<uint8_t*>(gScript.keys + count);
    for (uint16_t i = 0; i < count; ++i) kinds[i] = gScript.kinds[i];
    for (uint16_t i = 0; i < gScript.textBytes; ++i) kinds[count + i] = gScript.texts[i];
    uint16_t bytes = uint16_t(3 * count + gScript.textBytes);
    bool runsCommands = false;
    for (uint16_t i = 0; i < count; ++i) runsCommands |= gScript.kinds[i] == kDosItem;
    if (runsCommands) FindShell();
    uint16_t paragraphs = uint16_t((reinterpret_cast<uintptr_t>(__resident_end) + bytes + 15) >> 4);

    gItemCount = count;
    gOwnPsp = CodeSegment();
    gOldInt16 = DosGetVector(0x16);
    gOldInt10 = DosGetVector(0x10);
    DosSetVector(0x16, reinterpret_cast<const void*>(&Int16Entry));
    DosSetVector(0x10, reinterpret_cast<const void*>(&Int10Entry));

    // The environment is not needed once resident.
    DosFreeSegment(PeekWord(gOwnPsp, 0x2C));
    PokeWord(gOwnPsp, 0x2C, 0);

    Print("TESTDRV: ");
    PrintNumber(count);
    Print(" items, ");
    PrintNumber(uint32_t(paragraphs) * 16);
    Print(" bytes resident\r\n");
    GoResident(gScript.keys, __resident_end, bytes, paragraphs);
}
