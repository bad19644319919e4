/* Memory and file layout of a ZephInstall real-mode program: the MZ header written here,
   then one tiny-model segment (CS = DS = SS) holding code, data, BSS, the fixed stack, the early
   code (what runs only before the install commands) and the arena, and at its end author mode's
   own BSS. */
OUTPUT_FORMAT(elf32-i386)  /* turned into the flat file by objcopy -O binary; gc needs ELF */
OUTPUT_ARCH(i386)
ENTRY(_start)

/* HEADER_BYTES, RECORD_OFFSET, UNPACK_AREA_BYTES and LARGEST_BLOCK_BYTES stand in the C++ too
   (kHeaderBytes, kRecordOffset and kLargestFittingBlock in core/package_layout.h, kUnpackAreaBytes
   in platform/memory.h): link_constants.cpp
   hands those to the link, and the ASSERTs below fail the build unless they agree. */
HEADER_BYTES = 3072;            /* 192 paragraphs */
RECORD_OFFSET = 2882;           /* the SettingsRecord: "QV" and 14 zero bytes */
RECORD_BYTES = 16;
HEADER_CODE_OFFSET = 32;        /* the first paragraph behind the header's fields */
STACK_BYTES = 720;              /* deepest use measured 536 bytes (docs/hardening.md), a quarter unused */
SEGMENT_BYTES = 0x10000;
MIN_ARENA_BYTES = 1024;         /* the arena must hold at least this much */
UNPACK_AREA_BYTES = 27648;      /* UNPACK's buffers */
LARGEST_BLOCK_BYTES = 11280;    /* the largest command block whose lines all fit as stored */

SECTIONS
{
    .header 0 : AT(0)
    {
        SHORT(0x5A4D)                                           /* "MZ" */
        SHORT(__file_bytes % 512)                               /* bytes in the last page */
        SHORT((__file_bytes + 511) / 512)                       /* pages */
        SHORT(0)                                                /* no relocations */
        SHORT(HEADER_BYTES / 16)                                /* header paragraphs */
        SHORT((SEGMENT_BYTES - __image_bytes + 15) / 16)        /* min alloc: BSS, stack, arena */
        SHORT(0xFFFF)                                           /* max alloc; start-up shrinks the block */
        SHORT(0)                                                /* SS relative to the load segment */
        SHORT(__entry_stack)                                    /* SP */
        SHORT(0)                                                /* checksum */
        SHORT(_start)                                           /* IP */
        SHORT(0)                                                /* CS relative to the load segment */
        SHORT(30)                                               /* relocation table offset */
        SHORT(0)                                                /* overlay */
        . = HEADER_CODE_OFFSET;
    }
    /* The header's free space in front of the record holds the header code (below); the loader
       ignores every header byte, so the record and the code cost the file nothing. */
    .record RECORD_OFFSET : AT(RECORD_OFFSET)
    {
        BYTE(0x51) BYTE(0x56)                                   /* "QV" */
        . = RECORD_BYTES;
        . = HEADER_BYTES - RECORD_OFFSET;
    }

    /* The load image: offsets in the segment start at 0 with the entry code. */
    .text 0 : AT(HEADER_BYTES)
    {
        KEEP(*(.entry))
        *(.text .text.*)
    }
    .data : AT(HEADER_BYTES + ADDR(.data))
    {
        /* Every read-only section but gcc's unnamed string pool, .rodata.str1.1, which holds the
           strings of the early code (below); the named pools are those of the other functions. */
        *(.rodata .rodata.[!s]* .rodata.s[!t]* .rodata.st[!r]* .rodata.str[!1]* .rodata.str1[!.]*
          .rodata.str1.[!1]* .rodata.str1.1?*)
        *(.data .data.*)
        __init_array_start = .;
        *(.init_array .init_array.* .ctors .ctors.*)
        __init_array_end = .;
        /* RotatingSum of the header code's bytes: header_code_sum.py writes it in after the link. */
        __header_code_sum = .;
        SHORT(0)
    }
    /* Where DOS loads the early code and data. These symbols are absolute, so that check_calls.py
       takes none of them for a function of the code. */
    __early_stored = ABSOLUTE(.);

    .bss (NOLOAD) :
    {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        . = ALIGN(4);
        __bss_end = .;
    }
    .stack (NOLOAD) :
    {
        __stack_bottom = .;
        . += STACK_BYTES;
        __stack_top = .;
    }
    /* The early code, behind the stack: what runs only until the install commands begin, and its
       strings. The arena follows it, so that install mode can move its block down over it and
       give its memory back once the commands run (GiveBackEarlyCode). Three parts:
       - functions marked BEFORE_COMMANDS (src/platform/memory.h), and
       - the strings of the early code: gcc puts the literals of functions in a section of their
         own (these and the header code's) into its unnamed pool, and nothing else of this
         program's; early_refs.py fails the build when resident code or data refers to one.
         Both are stored in the load image behind the data, where DOS loads them, and moved here
         by entry.S before anything uses the BSS or the stack;
       - the header code, functions marked KEPT_IN_HEADER, which run only after start-up has read
         the record: stored in the header's free space, and read from the file to their place
         here by start-up (HeaderCodePlace); DOS loads no header byte. */
    .before_commands : AT(HEADER_BYTES + __early_stored)
    {
        *(before_commands before_commands.*)
    }
    .early_data : AT(LOADADDR(.before_commands) + SIZEOF(.before_commands))
    {
        *(.rodata.str1.1)
        /* The spare last byte of the file as shipped: the first package save overwrites it. */
        BYTE(0x20)
    }
    __early_code_start = ABSOLUTE(ADDR(.before_commands));  /* the first byte GiveBackEarlyCode gives back */
    __early_moved_bytes = ABSOLUTE(ADDR(.early_data) + SIZEOF(.early_data) - __early_code_start);
    __early_stored_last = ABSOLUTE(__early_stored + __early_moved_bytes - 1);
    __early_moved_last = ABSOLUTE(__early_code_start + __early_moved_bytes - 1);
    __image_bytes = __early_stored + __early_moved_bytes;
    __file_bytes = HEADER_BYTES + __image_bytes;

    .header_code ALIGN(16) : AT(HEADER_CODE_OFFSET)
    {
        *(header_code header_code.*)
    }
    __header_code_start = ADDR(.header_code);
    __header_code_bytes = SIZEOF(.header_code);
    __header_code_offset = HEADER_CODE_OFFSET;

    __arena_start = ALIGN(16);
    unpackArea = SEGMENT_BYTES - UNPACK_AREA_BYTES;  /* the arena's end, while GrowArena holds it */

    /* The segment's end, inside the unpack area: author mode's BSS (KEPT_FOR_AUTHOR), which
       nothing zeroes. Hazard: install mode's first ReserveArena gives these bytes back to DOS and
       UNPACK's buffers overwrite them, so nothing but author mode may use them; the arena stops
       in front of them. */
    .author_bss (SEGMENT_BYTES - SIZEOF(.author_bss)) & ~15 (NOLOAD) :
    {
        *(.author_bss .author_bss.*)
    }
    __arena_end = ADDR(.author_bss);   /* the arena's end until the first ReserveArena */
    /* The stack DOS hands over, until entry.S takes the program's own: clear of the load image,
       of both places of the early code and of the squeezed image's expander (squeeze.py), so
       that what the loader and the interrupts push below SP lands on none of them. */
    __entry_stack = __arena_end;
    __arena_bytes = __arena_end - __arena_start;

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.group) }

    ASSERT(DEFINED(CXX_HEADER_BYTES) && CXX_HEADER_BYTES == HEADER_BYTES, "HEADER_BYTES is not kHeaderBytes")
    ASSERT(DEFINED(CXX_RECORD_OFFSET) && CXX_RECORD_OFFSET == RECORD_OFFSET, "RECORD_OFFSET is not kRecordOffset")
    ASSERT(DEFINED(CXX_UNPACK_AREA_BYTES) && CXX_UNPACK_AREA_BYTES == UNPACK_AREA_BYTES,
           "UNPACK_AREA_BYTES is not kUnpackAreaBytes")
    ASSERT(DEFINED(CXX_LARGEST_BLOCK_BYTES) && CXX_LARGEST_BLOCK_BYTES == LARGEST_BLOCK_BYTES,
           "LARGEST_BLOCK_BYTES is not kLargestFittingBlock")
    ASSERT(SIZEOF(.header) == HEADER_CODE_OFFSET, "the MZ header's fields outgrew their place")
    ASSERT(RECORD_OFFSET + SIZEOF(.record) == HEADER_BYTES, "the header is not 3072 bytes")
    ASSERT(RECORD_OFFSET >= 30 && RECORD_OFFSET + RECORD_BYTES <= HEADER_BYTES, "the record is not in the header")
    ASSERT(HEADER_CODE_OFFSET + SIZEOF(.header_code) <= RECORD_OFFSET,
           "the header code outgrew the header's free space in front of the record: keep less there")
    ASSERT(__init_array_end == __init_array_start, "static constructors are not run on DOS")
    /* Every near call and jump reaches its target without wrapping around the segment's end:
       QEMU's TCG (the FreeDOS tests) runs a branch whose IP wraps 64 KB off (docs/hardening.md). */
    ASSERT(__header_code_start + SIZEOF(.header_code) <= 0x8000 && __early_code_start >= __stack_top,
           "the code reaches past the segment's first 32 KB: a near branch would wrap around its end")
    ASSERT(__arena_start + MIN_ARENA_BYTES <= SEGMENT_BYTES, "code, data, BSS and stack outgrew the 64 KB segment")
    /* UNPACK runs once the early code is given back: the block lies at its place then. */
    ASSERT(__early_code_start + LARGEST_BLOCK_BYTES <= unpackArea,
           "the largest command block would reach into the unpack area: UNPACK could never run beside it")
    ASSERT(__arena_start + LARGEST_BLOCK_BYTES <= __arena_end, "the largest command block does not fit the arena")
    ASSERT(__arena_end >= unpackArea, "author mode's BSS must lie in the unpack area, which install mode gives back")
    ASSERT(__arena_end >= __arena_start + MIN_ARENA_BYTES, "the arena in front of author mode's BSS is too small")
    ASSERT(__file_bytes <= 32767, "the installer file may not pass 32767 bytes")
}
