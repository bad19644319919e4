// INT 16h and INT 10h entry stubs of the test driver: own stack, full registers saved, then the C++ handlers.
    .code16
    .text
    .globl gOldInt16, gOldInt10, gAnswered, Int16Entry, Int10Entry, GoResident, ExecProgram

gOldInt16:  .long 0
gOldInt10:  .long 0
savedSs:    .word 0
savedSp:    .word 0
busy:       .byte 0
gAnswered:  .byte 0
execSs:     .word 0
execSp:     .word 0

// Switch from the caller's stack to ours and save every register the compiled code may touch.
.macro ENTER_OWN_STACK
    movb $1, %cs:busy
    movw %ss, %cs:savedSs
    movw %sp, %cs:savedSp
    pushw %cs
    popw %ss                // interrupts stay off (INT cleared IF) until our stack is set
    movl $handlerStackTop, %esp
    pushal
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    pushw %cs
    popw %ds
    pushw %cs
    popw %es
    cld
.endm

.macro LEAVE_OWN_STACK
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popal
    movw %cs:savedSs, %ss
    movw %cs:savedSp, %sp
    movb $0, %cs:busy
.endm

Int16Entry:
    cmpb $0, %cs:busy
    jne chain16
    testb $0xEE, %ah        // only AH = 00h, 01h, 10h, 11h
    jnz chain16
    // A peek from segment F000h is the emulator's own code: DOSBox-X's DOS and shell ask whether
    // a key is waiting to check for Ctrl-C (after every program and as they write to the console)
    // and, over and over, before each key they read. While items are left it is told that one is
    // (AX = 0), and takes none: they wait for the read that follows (DOSBox's DOS reads without
    // asking first), or for the program's own key call, so a snapshot shows the screen then.
    testb $1, %ah
    jz 1f
    pushw %bp
    movw %sp, %bp
    cmpw $0xF000, 4(%bp)    // CS in the INT frame
    popw %bp
    jne 1f
    pushw %ax
    movw %cs:gNextItem, %ax
    cmpw %cs:gItemCount, %ax
    popw %ax
    jae chain16             // no item left: the BIOS answers
    xorw %ax, %ax
    jmp waiting
1:  ENTER_OWN_STACK
    movl %esp, %eax
    pushl %eax
    calll OnKeyboardCall
    addl $4, %esp
    LEAVE_OWN_STACK
    cmpb $0, %cs:gAnswered
    je chain16
waiting:
    pushw %bp               // ZF = 0 ("a key is waiting") in the FLAGS word that INT pushed
    movw %sp, %bp
    andw $0xFFBF, 6(%bp)
    popw %bp
    iret
chain16:
    ljmp *%cs:gOldInt16

Int10Entry:
    cmpw $0x0E07, %ax       // teletype output of the bell character
    jne chain10
    cmpb $0, %cs:busy
    jne chain10
    ENTER_OWN_STACK
    calll OnBell
    LEAVE_OWN_STACK
chain10:
    ljmp *%cs:gOldInt10

// ExecProgram(path, parameterBlock): DS:DX = path, ES:BX = block (DS = ES = CS here). A child
// started from inside a key call runs as an ordinary program would, so interrupts go on for it.
ExecProgram:
    movl 4(%esp), %edx
    movl 8(%esp), %ebx
    pushal
    pushfw
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    movw %ss, %cs:execSs
    movw %sp, %cs:execSp
    sti
    movw $0x4B00, %ax
    int $0x21
    cli
    movw %cs:execSs, %ss
    movw %cs:execSp, %sp
    movzwl %ax, %eax
    jnc 1f
    orl $0x10000, %eax
1:  movw %sp, %bp
    movl %eax, 8+2+28(%bp)  // into the saved EAX that popal gives back
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popfw
    popal
    retl

// GoResident(from, to, bytes, paragraphs): runs from the resident part because the copy
// overwrites the loader's code.
GoResident:
    movl 4(%esp), %esi
    movl 8(%esp), %edi
    movl 12(%esp), %ecx
    movl 16(%esp), %edx
    cld
    rep movsb
    movw $0x3100, %ax
    int $0x21

    .bss
    .balign 4
handlerStack:
    .skip 512
handlerStackTop:

    .section .note.GNU-stack, "", @progbits
