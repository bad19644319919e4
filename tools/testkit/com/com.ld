/* Layout of the small .COM test tools: one segment, loaded at 100h, CS = DS = ES = SS.
   Resident code and data (objects named resident_*) come first, so a tool that stays
   resident keeps only the paragraphs up to __resident_end; the rest is freed. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .resident : {
        *(.text.com_entry)
        __resident_code = .;
        */resident_*.o(.text .text.* .rodata .rodata.* .data .data.* .bss .bss.* COMMON)
        . = ALIGN(16);
        __resident_end = .;
    }
    .transient : {
        *(.text .text.* .rodata .rodata.* .data .data.*)
        __image_end = .;
    }
    /* Transient buffers live behind the image, so they cost no file bytes and are not kept. */
    .bss (NOLOAD) : {
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) }
}
ASSERT(__bss_end <= 0xF000, "the tool no longer fits its segment with 4 KB of stack")
ASSERT(__image_end - 0x100 <= 0xFE00, "a .COM image must stay below 65,024 bytes")
