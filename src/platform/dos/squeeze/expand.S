// The expander: the squeezed ZEPHINST.EXE's entry. Moves itself past the expanded image (no lower
// than the bottom of the program's stack) and the stream up under it, expands the stream from there
// to offset 0 (tools/squeeze/squeezed_image.h gives the format), then enters the program at _start
// with what DOS handed over. Besides the stack DOS hands over it writes nothing the program does
// not write itself at start, and it runs in
// the segment's first 32 KB, where no near jump or call can wrap around the segment's end (QEMU
// runs one that does 64 KB off: its last jump, to _start, did so from the segment's top).
// 8086 instructions only: it runs before the program's check for a 386.
//
// squeeze.py assembles it for each program with these values (--defsym):
//   STREAM_BYTES   the stream's length: the expander's offset in the image
//   STREAM_WORDS   the words the stream is moved in, rounded up
//   HOME           where the expander runs: past the image, no lower than __stack_bottom
//   EXPANDER_WORDS the words of the expander, rounded up
//   TOP            where the stream is moved to: HOME less 2 x STREAM_WORDS
//   CALL_SCAN      the bytes the calls pass looks at (squeeze.py counts them as it marks the calls)
//   START          the program's entry, _start
//   IMAGE_BYTES    the image's length (for the test build, -DDUMP_IMAGE, alone)
// Every immediate is 16 bits wide, so the size does not depend on them.

    .code16
    .arch   i8086
    .text
    .globl  expand
expand:
    // DOS enters with DS = ES = PSP, AX its verdict on the command line's drives, SS:SP from
    // the header: __entry_stack, clear of the image, the expander and the early code's places.
    push    %ax
    push    %ds
    push    %cs
    pop     %ds
    push    %cs
    pop     %es
    cld
    mov     $STREAM_BYTES, %si
    mov     $HOME, %di
    mov     $EXPANDER_WORDS, %cx
    rep movsw
    .byte   0xE9                        // JMP near to the copy
    .word   (HOME + (home - expand)) - (STREAM_BYTES + (1f - expand))
1:
home:
    // The stream up under the expander: backwards, as the two overlap.
    mov     $(STREAM_WORDS * 2 - 2), %si
    mov     $(HOME - 2), %di
    mov     $STREAM_WORDS, %cx
    std
    rep movsw
    cld
    mov     $TOP, %si
    xor     %di, %di

    // SI: the stream's next byte; DI: the image's next byte; DL: the bit byte, its lowest 1
    // marking the bits left; BP: minus the last offset.
    mov     $0x80, %dl
literal:
    movsb
next:
    call    bit
    jnc     literal
    call    number2
    dec     %cx
    dec     %cx
    jz      length                      // 2: the last offset again
    neg     %cl                         // minus (G2 - 2): the complement of the high byte
    jz      calls                       // 258: the end
    mov     %cl, %ah
    lodsb
    xchg    %ax, %bp
length:
    mov     $1, %cx
    call    number1
    cmp     $-1280, %bp                 // an offset past 1280 takes one more byte
    adc     $1, %cx
    push    %si
    lea     (%bp,%di), %si
    rep movsb
    pop     %si
    jmp     next

bit:
    add     %dl, %dl
    jnz     1f
    mov     (%si), %dl
    inc     %si
    adc     %dl, %dl
1:  ret

number2:
    mov     $1, %cx
2:  call    bit
    adc     %cx, %cx
number1:
    call    bit
    jc      2b
    ret

    // The calls: each marked word less its position, as squeeze.py marked them.
calls:
    xor     %di, %di
    mov     $CALL_SCAN, %cx
    mov     $0xE8, %al
3:  jcxz    4f
    repne scasb
    jne     4f
    sub     %di, (%di)
    scasw
    jmp     3b
4:
#ifdef DUMP_IMAGE
    // The test build: the image as expanded into IMAGE.BIN, then the end; DS is still the segment.
    mov     $0x3C00, %ax
    xor     %cx, %cx
    mov     $(HOME + (6f - expand)), %dx
    int     $0x21
    xchg    %ax, %bx
    mov     $0x4000, %ax
    mov     $IMAGE_BYTES, %cx
    xor     %dx, %dx
    int     $0x21
    mov     $0x3E00, %ax
    int     $0x21
    mov     $0x4C00, %ax
    int     $0x21
6:  .asciz  "IMAGE.BIN"
#else
    pop     %ds
    push    %ds
    pop     %es
    pop     %ax
    .byte   0xE9                        // JMP near to _start, from where this runs
    .word   START - (HOME + (5f - expand))
5:
#endif
