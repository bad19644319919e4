// Program entry: refuse CPUs before the 386, set up the tiny model, give memory back, run.
// DOS enters with CS:IP from the header, DS = ES = PSP. Compiled code expects
// DS = ES = SS = CS, DF = 0 and the upper half of ESP zero.

    .code16
    .section .entry, "ax"
    .globl _start
_start:
    // 386 or later? Plain 8086 instructions only until this is known.
    // An 8086/186 keeps FLAGS bits 12-15 set; a 286 in real mode keeps bits 12-14 clear.
    pushf
    pop     %ax
    and     $0x0FFF, %ax
    push    %ax
    popf
    pushf
    pop     %ax
    and     $0xF000, %ax
    cmp     $0xF000, %ax
    je      .Lno386
    or      $0x7000, %ax
    push    %ax
    popf
    pushf
    pop     %ax
    test    $0x7000, %ax
    jz      .Lno386

    // The block DOS gave must span the PSP and the whole 64 KB segment.
    mov     %ds, %bx                    // PSP segment
    mov     %ds:2, %ax                  // first segment after the block
    sub     %bx, %ax
    cmp     $PROGRAM_PARAGRAPHS, %ax
    jb      .Lno_memory

    // Tiny model: DS = ES = SS = CS, our own stack.
    mov     %cs, %ax
    mov     %ax, %ds
    mov     %ax, %es
    // The code that runs only before the install commands, and its strings: DOS loaded them behind
    // the data, where the BSS and the stack begin, and they belong behind the stack. Moved there from
    // their end down (the two places may overlap) while the stack is still the one the header
    // gives, clear of both: what the loader and the interrupts push below SP lands on neither.
    std
    mov     $__early_stored_last, %si
    mov     $__early_moved_last, %di
    mov     $__early_moved_bytes, %cx
    rep movsb
    cli
    mov     %ax, %ss
    movl    $__stack_top, %esp
    sti
    cld

    // Zero BSS (the stack and the arena need no clearing).
    mov     $__bss_start, %di
    mov     $__bss_end, %cx
    sub     %di, %cx
    xor     %al, %al
    rep stosb
#ifdef ZEPH_PAINTED_STACK
    // The painted build: every stack word holds the paint until the program first uses it
    // (checked/stack_report.cpp finds how deep it went). Nothing is on the stack yet.
    mov     $__stack_bottom, %di
    mov     $__stack_top, %cx
    sub     %di, %cx
    shr     %cx
    mov     $STACK_PAINT, %ax
    rep stosw
#endif
    mov     %bx, pspSegment
    mov     %cs, programSegment

    // Keep the PSP and the 64 KB segment; everything behind goes back to DOS.
    mov     %bx, %es
    mov     $PROGRAM_PARAGRAPHS, %bx
    mov     $0x4A, %ah
    int     $0x21
    push    %ds
    pop     %es
    jc      .Lno_memory

    mov     $0x30, %ah
    int     $0x21
    mov     %ax, dosVersionWord

    xorl    %eax, %eax
    xorl    %ebx, %ebx
    xorl    %ecx, %ecx
    xorl    %edx, %edx
    xorl    %esi, %esi
    xorl    %edi, %edi
    xorl    %ebp, %ebp
    calll   _Z12RunInstallerv           // RunInstaller()
    mov     $0x4C02, %ax
    int     $0x21

.Lno386:
    mov     $.Lno386_text, %dx
    jmp     .Lrefuse
.Lno_memory:
    mov     $.Lno_memory_text, %dx
.Lrefuse:
    push    %cs
    pop     %ds
    mov     $0x09, %ah
    int     $0x21
    mov     $0x4C02, %ax
    int     $0x21

    .type   refusalTexts, @object       // data, not code, for the check of the linked calls
refusalTexts:
.Lno386_text:
    .ascii  "ZEPH INSTALL needs an 80386 or later processor.\r\n$"
.Lno_memory_text:
    .ascii  "ZEPH INSTALL: not enough memory.\r\n$"
    .size   refusalTexts, . - refusalTexts

    // PSP (16 paragraphs) and the 64 KB segment.
    .set    PROGRAM_PARAGRAPHS, 0x1010
#ifdef ZEPH_PAINTED_STACK
    .set    STACK_PAINT, 0x5AA5             // as kStackPaint in checked/stack_report.cpp
#endif

    .section .note.GNU-stack, "", @progbits
