// The one register-level interrupt call of the DOS platform, and the critical-error handler.
// Called from compiled code (regparm 3, a near call: near_calls.py makes every call to it one,
// so it returns with a 16-bit RET); keeps DS = ES = SS, DF = 0 and ESP
// for the caller, also across INT 21h 4B00h, which may trash every register under DOS 2 and 3.

    .code16

// void DosInterrupt(uint8_t number /*eax*/, RegisterRecord* r /*edx*/, uint32_t es /*ecx, 0 = DS*/)
// With bit 16 of ECX set, DS is that segment too while the interrupt runs (a buffer outside the
// program's segment, in DS:DX); DS is the program's again when it returns.
    .section .text.DosInterrupt, "ax"
    .globl DosInterrupt
DosInterrupt:
#ifdef ZEPH_PAINTED_STACK
    // The painted build reports the deepest stack use just before the program ends (AH=4Ch).
    // BX goes where EBX is pushed below: the report costs no depth of its own on other calls.
    cmp     $0x21, %al
    jne     .Lnot_exit
    push    %bx
    mov     %dx, %bx
    cmpb    $0x4C, 1(%bx)
    pop     %bx
    jne     .Lnot_exit
    pushl   %eax
    pushl   %ecx
    pushl   %edx
    movl    %edx, %eax                  // the record, which the report keeps as it was
    calll   ReportStackUse
    popl    %edx
    popl    %ecx
    popl    %eax
.Lnot_exit:
#endif
    pushl   %ebp
    pushl   %ebx
    pushl   %esi
    pushl   %edi
    pushl   %edx
    movb    %al, .Lnumber               // the INT instruction's operand (CS = DS)
    jmp     .Lflushed                   // let the patched byte reach the prefetch queue
.Lflushed:
    test    %cx, %cx
    jnz     .Lhave_es
    mov     %ds, %cx
.Lhave_es:
    mov     %cx, %es
    movl    %esp, %cs:.Lsaved_esp
    mov     %ss, %cs:.Lsaved_ss
    mov     %dx, %di
    mov     0(%di), %ax
    mov     2(%di), %bx
    mov     4(%di), %cx
    mov     6(%di), %dx
    mov     8(%di), %bp
    mov     10(%di), %si
    mov     12(%di), %di
    testl   $0x10000, %ecx              // the upper half of ECX: the record filled only CX
    jz      .Lown_ds
    push    %es
    pop     %ds
.Lown_ds:
    .byte   0xCD                        // INT n
.Lnumber:
    .byte   0x21
    mov     %cs:.Lsaved_ss, %ss         // MOV SS holds off interrupts for the next instruction
    movl    %cs:.Lsaved_esp, %esp
    pushf
    push    %di
    push    %cs
    pop     %ds
    push    %cs
    pop     %es
    movl    4(%esp), %edi               // the record
    mov     %ax, 0(%di)
    mov     %bx, 2(%di)
    mov     %cx, 4(%di)
    mov     %dx, 6(%di)
    mov     %bp, 8(%di)
    mov     %si, 10(%di)
    pop     %ax
    mov     %ax, 12(%di)
    pop     %ax
    mov     %ax, 14(%di)
    cld
    popl    %edx
    popl    %edi
    popl    %esi
    popl    %ebx
    popl    %ebp
    ret

    .type   savedStack, @object         // data, not code, for the check of the linked calls
savedStack:
.Lsaved_esp:
    .long   0
.Lsaved_ss:
    .word   0
    .size   savedStack, . - savedStack

// INT 24h while the critical-error trap is installed: note DOS's error code (DI low byte)
// and ask DOS to fail the call (AL = 3).
    .section .text.CriticalErrorHandler, "ax"
    .globl CriticalErrorHandler
CriticalErrorHandler:
    push    %di
    and     $0x00FF, %di
    mov     %di, %cs:criticalErrorCell
    pop     %di
    mov     $3, %al
    iret

    .section .note.GNU-stack, "", @progbits
