// DOS and BIOS-data calls for the .COM test tools, always inlined so resident code never calls transient code.
#pragma once
#include <stdint.h>

#define DOS_INLINE static inline __attribute__((always_inline))

static const uint16_t kDosError = 0xFFFF;  // no handle and no byte count ever has this value

// AH = function; CF set means failure, reported as kDosError.
DOS_INLINE uint16_t DosHandleCall(uint16_t ax, uint16_t bx, uint16_t cx, const void* dx) {
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed), "+b"(bx), "+c"(cx) : "d"(dx) : "memory", "cc");
    return failed ? kDosError : ax;
}
DOS_INLINE uint16_t DosCreate(const char* name) { return DosHandleCall(0x3C00, 0, 0, name); }
DOS_INLINE uint16_t DosOpen(const char* name, uint8_t mode) { return DosHandleCall(0x3D00 | mode, 0, 0, name); }
DOS_INLINE uint16_t DosRead(uint16_t handle, void* buffer, uint16_t length) {
    return DosHandleCall(0x3F00, handle, length, buffer);
}
DOS_INLINE uint16_t DosWrite(uint16_t handle, const void* buffer, uint16_t length) {
    return DosHandleCall(0x4000, handle, length, buffer);
}
DOS_INLINE void DosClose(uint16_t handle) { DosHandleCall(0x3E00, handle, 0, 0); }

// Writes from another segment (video memory): DS is changed only around the call.
DOS_INLINE uint16_t DosWriteFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
    bool failed;
    uint16_t ax = 0x4000;
    asm volatile("pushw %%ds\n\tmov %w[seg], %%ds\n\tint $0x21\n\tpopw %%ds"
                 : "+a"(ax), "=@ccc"(failed)
                 : "b"(handle), "c"(length), "d"(offset), [seg] "r"(segment)
                 : "memory", "cc");
    return failed ? kDosError : ax;
}
DOS_INLINE void DosSeekEnd(uint16_t handle) {
    uint16_t ax = 0x4202, dx = 0;
    asm volatile("int $0x21" : "+a"(ax), "+d"(dx) : "b"(handle), "c"(0) : "memory", "cc");
}
DOS_INLINE uint16_t DosGetPsp() {
    uint16_t ax = 0x5100, bx;
    asm volatile("int $0x21" : "+a"(ax), "=b"(bx) : : "memory", "cc");
    return bx;
}
DOS_INLINE void DosSetPsp(uint16_t segment) {
    uint16_t ax = 0x5000;
    asm volatile("int $0x21" : "+a"(ax) : "b"(segment) : "memory", "cc");
}
// The current drive (0 = A:), and its current directory without drive and leading backslash.
DOS_INLINE uint8_t DosCurrentDrive() {
    uint16_t ax = 0x1900;
    asm volatile("int $0x21" : "+a"(ax) : : "memory", "cc");
    return uint8_t(ax);
}
DOS_INLINE void DosSetDrive(uint8_t drive) {
    uint16_t ax = 0x0E00;  // AL comes back with the number of drives
    asm volatile("int $0x21" : "+a"(ax) : "d"(drive) : "memory", "cc");
}
// The current directory of a drive (1 = A:); `directory` holds 64 bytes and stays empty when DOS
// refuses (a drive that is not there).
DOS_INLINE void DosCurrentDirectory(uint8_t drive, char* directory) {
    directory[0] = 0;
    uint16_t ax = 0x4700;
    asm volatile("int $0x21" : "+a"(ax) : "d"(drive), "S"(directory) : "memory", "cc");
}
DOS_INLINE void DosChangeDirectory(const char* path) {
    uint16_t ax = 0x3B00;
    asm volatile("int $0x21" : "+a"(ax) : "d"(path) : "memory", "cc");
}
// The disk transfer address as a far pointer (segment in the high word).
DOS_INLINE uint32_t DosGetDta() {
    uint16_t ax = 0x2F00, bx, es;
    asm volatile("pushw %%es\n\tint $0x21\n\tmov %%es, %w1\n\tpopw %%es" : "+a"(ax), "=r"(es), "=b"(bx) : : "memory", "cc");
    return (uint32_t(es) << 16) | bx;
}
DOS_INLINE void DosSetDta(uint32_t dta) {
    uint16_t ax = 0x1A00;
    asm volatile("pushw %%ds\n\tmov %w1, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : "+a"(ax) : "r"(uint16_t(dta >> 16)), "d"(uint16_t(dta)) : "memory", "cc");
}
[[noreturn]] DOS_INLINE void DosExit(uint8_t code) {
    asm volatile("int $0x21" : : "a"(0x4C00 | code) : "memory");
    __builtin_unreachable();
}

// Far pointer (segment in the high word) of an interrupt vector.
DOS_INLINE uint32_t DosGetVector(uint8_t number) {
    uint16_t ax = 0x3500 | number, bx, es;
    asm volatile("pushw %%es\n\tint $0x21\n\tmov %%es, %w1\n\tpopw %%es" : "+a"(ax), "=r"(es), "=b"(bx) : : "memory", "cc");
    return (uint32_t(es) << 16) | bx;
}
// Points the vector at an offset in this program's segment (DS).
DOS_INLINE void DosSetVector(uint8_t number, const void* handler) {
    asm volatile("int $0x21" : : "a"(0x2500 | number), "d"(handler) : "memory", "cc");
}
DOS_INLINE void DosFreeSegment(uint16_t segment) {
    uint16_t ax = 0x4900;
    asm volatile("pushw %%es\n\tmov %w1, %%es\n\tint $0x21\n\tpopw %%es" : "+a"(ax) : "r"(segment) : "memory", "cc");
}

// Offsets go in as 32-bit registers with the upper half zero (32-bit addressing works in real mode).
// Offsets go in as 32-bit registers with the upper half zero (32-bit addressing works in real mode).
DOS_INLINE uint8_t PeekByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("mov %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(value) : "r"(segment), "r"(uint32_t(offset)) : "memory");
    return value;
}
DOS_INLINE uint16_t PeekWord(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("mov %w1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(value) : "r"(segment), "r"(uint32_t(offset)) : "memory");
    return value;
}
DOS_INLINE void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("mov %w0, %%fs\n\tmovw %w2, %%fs:(%1)" : : "r"(segment), "r"(uint32_t(offset)), "r"(value) : "memory");
}
DOS_INLINE uint16_t CodeSegment() {
    uint16_t cs;
    asm("mov %%cs, %w0" : "=r"(cs));
    return cs;
}
