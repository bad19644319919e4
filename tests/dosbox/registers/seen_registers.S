// The INT 60h handler of the register probe: keeps AX..DI as the call left them.
    .code16
    .section .text.SeenHandler, "ax"
    .globl SeenHandler
SeenHandler:
    mov     %ax, %cs:seen
    mov     %bx, %cs:seen+2
    mov     %cx, %cs:seen+4
    mov     %dx, %cs:seen+6
    mov     %bp, %cs:seen+8
    mov     %si, %cs:seen+10
    mov     %di, %cs:seen+12
    iret

    .section .note.GNU-stack, "", @progbits
