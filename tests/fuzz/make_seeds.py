#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora into tests/fuzz/corpus/<target>/ (run once; the files are kept in git)."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
RECORD = 2882
SHIPPED = 3072  # the MZ header alone: the smallest file whose record lies where the installer reads it


def shipped():
    f = bytearray(SHIPPED)
    f[RECORD:RECORD + 2] = b"QV"
    f[-1] = 0x20
    return f


def configured(lines, bypass=0, drive_type=0, size=0):
    block = b"".join(line + b"\r" for line in lines)
    f = shipped()
    f[RECORD + 2:RECORD + 9] = bytes([len(block) >> 8, len(block) & 0xFF, bypass, drive_type,
                                      size >> 16 & 0xFF, size >> 8 & 0xFF, size & 0xFF])
    return bytes(f[:-1]) + block + b" "


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


HEADER = [b" ACME Tools", b" Widget Suite 2.0", b"@DEST@\\WIDGET\\"]
write("package_reader", "shipped", bytes(shipped()))
write("package_reader", "worked_example",
      configured(HEADER + [b"MD @DEST@DATA", b"", b"COPY @SRC@*.* @DEST@"], size=1500000))
write("package_reader", "header_only_bypass", configured(HEADER, bypass=1))
write("package_reader", "blocks_and_disks",
      configured(HEADER + [b"IF HD", b"COPY @SRC@HD.* @DEST@", b"END", b"IF FLP", b"CHGDRV",
                           b"COPY @SRC@FLP.* @DRV@:", b"END", b"ECHO @DRV@ >NUL"], bypass=1, size=13000000))
write("package_reader", "bad_macro", configured(HEADER + [b"ECHO A@B", b"COPY @SRC X"], bypass=1))

MACRO_LINES = [b"COPY @SRC@*.* @DEST@", b"MD @DEST@ >NUL", b"CD @DEST@>NUL", b"MD @DEST@  >NUL",
               b"COPY @SRCFILES@*.TXT @DESTINATION@", b"DIR @DEST@\\", b"@DRV@:", b"ECHO A@B",
               b"COPY @SRC X", b"   "]
for i, line in enumerate(MACRO_LINES):
    write("macro_expansion", "line%02d" % i, b"D\xff\x03\x08A:\\D:\\ACME\\" + line)

CONFIG = [b"@AUTHOR@ ACME Tools", b"@TITLE@ Widget Suite 2.0", b"@TYPE@HD", b"@SIZE@1500000",
          b"@DEST@\\WIDGET\\", b"@BYPASS@FALSE", b"MD @DEST@DATA", b"", b"COPY @SRC@*.* @DEST@"]
write("config_reader", "worked_example", b"".join(line + b"\r\n" for line in CONFIG))
write("config_reader", "cr_only_hex_size", b"\r".join(CONFIG[:3] + [b"@SIZE@&H100"] + CONFIG[4:]) + b"\r")
write("config_reader", "lf_only", b"\n".join(CONFIG) + b"\n")
write("config_reader", "ctrl_z_floppy_bypass",
      b"\r\n".join([CONFIG[0], CONFIG[1], b"@TYPE@flp", b"@SIZE@ -5", CONFIG[4], b"@BYPASS@true", b"CHGDRV",
                    b"\x1aIGNORED"]))
write("config_reader", "hundred_lines", b"\r\n".join(CONFIG[:6] + [b"C%d" % i for i in range(94)]) + b"\r\n")
write("config_reader", "six_lines", b"\r\n".join(CONFIG[:6]) + b"\r\n")
