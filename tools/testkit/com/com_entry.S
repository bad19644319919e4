// Entry of a .COM test tool: clean registers for the compiled code, then ComMain.
    .code16
    .section .text.com_entry, "ax"
    .globl _start
_start:
    andl $0xFFFF, %esp      // compiled code uses ESP; its upper half must be zero
    cld
    calll ComMain           // never returns: the tool ends through INT 21h
    movw $0x4C01, %ax
    int $0x21

    .section .note.GNU-stack, "", @progbits
