#!/usr/bin/env python3
"""Squeezes a linked ZephInstall program: its load image as a stream (tools/squeeze/squeezed_image.h
gives the format) with the expander (expand.S) behind it, the MZ header's loader fields set for them.

    squeeze.py --linked FILE --elf ELF --out EXE --cc CXX --objcopy OBJCOPY --nm NM
               --unsqueeze UNSQUEEZE [--dump-out EXE]
    squeeze.py --stream IN OUT      (the bare stream, for the tests)

The expander moves itself past the expanded image, no lower than the bottom of the program's stack,
and the stream up under it, and expands the stream from there to offset 0: besides the stack DOS
hands over it writes nothing the program does not write itself at start (its stack, or the early
code it moves behind the stack). The build fails unless every byte the expansion writes lies below
every stream byte not read yet (the margin, reckoned per token), the expander's new place lies past
the loaded image, leaves the stack room under SP and stays in the segment's first 32 KB, and the
host decoder gives back the linked image byte for byte.
--dump-out also writes the test build whose expander, in place of entering the program, writes the
expanded image to IMAGE.BIN.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HEADER_BYTES = 3072
SEGMENT_BYTES = 0x10000
FAR_OFFSET = 1280       # an offset past it takes one more byte of length
MAX_OFFSET = 65280      # (G2 - 3) * 256 + 255 + 1 with G2 below the end mark
END_MARK = 258
CALL = 0xE8
NICE = 64               # lengths tried one by one up to this; a longer match is taken whole
CHAIN = 2048            # earlier places of a pair looked at, the nearest first
STATES = 6              # last offsets kept per position by the parse
STACK_ROOM = 512        # stack bytes the expander leaves below SP, for itself and interrupt handlers
NEAR_REACH = 0x8000     # code below it reaches code below it without a wrap (QEMU runs a wrap 64 KB off)


def mark_calls(image):
    """The image with each call's word made absolute, and the bytes the expander's pass looks at."""
    marked = bytearray(image)
    looked = 0
    i = 0
    while i + 2 < len(marked):
        looked += 1
        if marked[i] == CALL:
            word = (marked[i + 1] | marked[i + 2] << 8) + i + 1
            marked[i + 1] = word & 0xFF
            marked[i + 2] = word >> 8 & 0xFF
            i += 3
        else:
            i += 1
    return bytes(marked), looked


class Matcher:
    """The earlier places of each byte pair, to find the matches at a position: (length, offset)
    pairs, each the nearest offset reaching that length."""

    def __init__(self, data):
        self.data = data
        self.heads = {}
        self.added = 0

    def add_until(self, end):
        while self.added < end:
            if self.added + 1 < len(self.data):
                self.heads.setdefault(self.data[self.added:self.added + 2], []).append(self.added)
            self.added += 1

    def at(self, i):
        data, found, best = self.data, [], 1
        self.add_until(i)
        limit = len(data) - i
        if limit < 2:
            return found
        for j in reversed(self.heads.get(data[i:i + 2], [])[-CHAIN:]):
            if i - j > MAX_OFFSET:
                break
            length = 2
            while length < limit and data[j + length] == data[i + length]:
                length += 1
            if length > best:
                found.append((length, i - j))
                best = length
                if length == limit:
                    break
        return found


def gamma1_bits(value):
    return 2 * value.bit_length() - 1


def gamma2_bits(value):
    return 2 * value.bit_length() - 2


def far(offset):
    return 1 if offset > FAR_OFFSET else 0


def match_bits(length, offset):
    code = length - 1 - far(offset)
    if code < 1:
        return None
    return 1 + gamma2_bits(((offset - 1) >> 8) + 3) + 8 + gamma1_bits(code)


def repeat_bits(length, offset):
    code = length - 1 - far(offset)
    if code < 1:
        return None
    return 1 + 2 + gamma1_bits(code)


def parse(data):
    """The cheapest tokens in bits: literals, matches and repeats of the last offset, the few
    best last offsets kept at every position. A match of NICE bytes or more is taken whole and
    the positions inside it are not tried (long runs stay linear). Gives ('L',), ('M', length,
    offset) and ('R', length)."""
    n = len(data)
    matcher = Matcher(data)
    states = [dict() for _ in range(n + 1)]
    states[1][0] = (8, None)  # the first byte is a literal without its flag
    skip_until = 0
    for i in range(1, n):
        here = states[i]
        if not here or i < skip_until:
            continue
        if len(here) > STATES:
            here = dict(sorted(here.items(), key=lambda kv: kv[1][0])[:STATES])
            states[i] = here
        found = matcher.at(i)
        longest = found[-1][0] if found else 0
        for last, (cost, _) in here.items():
            def offer(to, key, bits, token):
                old = states[to].get(key)
                if old is None or cost + bits < old[0]:
                    states[to][key] = (cost + bits, (i, last, token))
            if longest >= NICE:
                length, offset = found[-1]
                offer(i + length, offset, match_bits(length, offset), ('M', length, offset))
                continue
            offer(i + 1, last, 9, ('L',))
            if last:
                length = 0
                while length < NICE and i + length < n and data[i - last + length] == data[i + length]:
                    length += 1
                for size in range(2, length + 1):
                    bits = repeat_bits(size, last)
                    if bits is not None:
                        offer(i + size, last, bits, ('R', size))
            shorter = 1
            for length, offset in found:
                for size in range(shorter + 1, length + 1):
                    bits = match_bits(size, offset)
                    if bits is not None:
                        offer(i + size, offset, bits, ('M', size, offset))
                shorter = length
        if longest >= NICE:
            skip_until = i + longest
    key = min(states[n], key=lambda k: states[n][k][0])
    tokens = []
    at = n
    while at > 1:
        _, (back, last, token) = states[at][key]
        tokens.append(token)
        at, key = back, last
    tokens.reverse()
    return tokens


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.bit_at = 0
        self.used = 8

    def bit(self, value):
        if self.used == 8:  # the expander takes a new bit byte when it needs its first bit
            self.bit_at = len(self.out)
            self.out.append(0)
            self.used = 0
        if value:
            self.out[self.bit_at] |= 0x80 >> self.used
        self.used += 1

    def byte(self, value):
        self.out.append(value)

    def gamma2(self, value):
        tail = bin(value)[3:]
        for k, b in enumerate(tail):
            self.bit(b == '1')
            self.bit(k + 1 < len(tail))

    def gamma1(self, value):
        for b in bin(value)[3:]:
            self.bit(1)
            self.bit(b == '1')
        self.bit(0)


def encode(image):
    """The stream for an image, the bytes the expander's calls pass looks at, and `tightest`: the
    least, over the tokens, of the stream bytes read when a token's bytes are written (all of a
    token is read before its first byte is written) less the image bytes made with it. With the
    stream at `top` and the image from 0, no write falls on a byte not read yet exactly when
    top + tightest >= 0 (the calls pass writes the image alone, after the whole stream is read)."""
    if not image:
        raise ValueError("an empty image cannot be squeezed")
    if len(image) > SEGMENT_BYTES:
        raise ValueError("an image past 64 KB cannot be squeezed")
    marked, looked = mark_calls(image)
    writer = BitWriter()
    writer.byte(marked[0])
    made = 1
    tightest = 1 - made
    last = 0
    for token in parse(marked):
        if token[0] == 'L':
            writer.bit(0)
            writer.byte(marked[made])
            made += 1
        else:
            writer.bit(1)
            if token[0] == 'R':
                length = token[1]
                writer.gamma2(2)
            else:
                length, last = token[1], token[2]
                writer.gamma2(((last - 1) >> 8) + 3)
                writer.byte(255 - ((last - 1) & 0xFF))
            writer.gamma1(length - 1 - far(last))
            made += length
        tightest = min(tightest, len(writer.out) - made)  # the writer appends as the expander reads
    writer.bit(1)
    writer.gamma2(END_MARK)
    return bytes(writer.out), looked, tightest


def run(command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"squeeze: {' '.join(command)} failed:\n{done.stdout}{done.stderr}")
    return done.stdout


def assemble(args, folder, values, dump):
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "expand.S")
    obj = os.path.join(folder, "expand.o")
    flat = os.path.join(folder, "expand.bin")
    defsyms = [f"-Wa,--defsym,{name}={value}" for name, value in values.items()]
    run([args.cc, "-m16", "-c", "-x", "assembler-with-cpp", *(["-DDUMP_IMAGE"] if dump else []),
         *defsyms, source, "-o", obj])
    run([args.objcopy, "-O", "binary", "-j", ".text", obj, flat])
    with open(flat, "rb") as f:
        return f.read()


def word(data, at):
    return data[at] | data[at + 1] << 8


def put_word(data, at, value):
    data[at] = value & 0xFF
    data[at + 1] = value >> 8


def symbols(args):
    found = {}
    for line in run([args.nm, args.elf]).splitlines():
        parts = line.split()
        if len(parts) == 3:
            found[parts[2]] = int(parts[0], 16)
    return found


def layout_faults(image_bytes, stream_bytes, expander_bytes, home, tightest, stack_top):
    """What keeps the expansion from being sound, in words; none when it is. The stream lies at 0,
    the expander behind it; the expander moves to `home` (expander_home's) and the stream up under
    it; `tightest` is encode's; `stack_top` is the SP DOS hands over."""
    faults = []
    top = home - 2 * ((stream_bytes + 1) // 2)
    end = home + 2 * ((expander_bytes + 1) // 2)
    if home < stream_bytes + expander_bytes + 1:
        faults.append(f"the expander's place at {home:#x} overlaps the {stream_bytes + expander_bytes + 1}-byte "
                      f"load image it is copied from")
    if home < image_bytes or end + STACK_ROOM > stack_top:
        faults.append(f"the expander at {home:#x}-{end:#x} does not lie between the image ({image_bytes} bytes) "
                      f"and {STACK_ROOM} bytes of stack under {stack_top:#x}")
    if top + tightest < 0:
        faults.append(f"the expansion would write {-(top + tightest)} bytes over stream bytes not read yet")
    if end > NEAR_REACH:
        faults.append(f"the expander at {home:#x}-{end:#x} passes the segment's first 32 KB, outside which "
                      f"a near jump may wrap around the segment's end")
    return faults


def expander_home(image_bytes, stream_bytes, tightest, stack_bottom):
    """Where the expander runs: on a word past the expanded image, no lower than the stack's
    bottom, and far enough past the image that the stream under it leaves the expansion its
    margin. Memory the program writes itself at start: its stack, or, when the image runs past
    the stack's bottom (the early code stored behind the data), the early code's place behind
    the stack, which entry.S fills from the image (the BSS and the stack between the two places
    are far more than the margin and the expander take)."""
    least = 2 * ((stream_bytes + 1) // 2) - tightest  # the stream's top at exactly the margin
    return max(stack_bottom, image_bytes + image_bytes % 2, least + least % 2)


def build(args, linked, stream, looked, tightest, dump):
    """The squeezed EXE for one expander; exits with the reason when a check fails."""
    header = bytearray(linked[:HEADER_BYTES])
    image = linked[HEADER_BYTES:]
    start, ss, sp = word(header, 20), word(header, 14), word(header, 16)
    names = symbols(args)
    home = expander_home(len(image), len(stream), tightest, names["__stack_bottom"])
    words = (len(stream) + 1) // 2
    values = {"STREAM_BYTES": len(stream), "STREAM_WORDS": words, "HOME": home, "EXPANDER_WORDS": 0,
              "TOP": home - 2 * words, "CALL_SCAN": looked, "START": start, "IMAGE_BYTES": len(image)}
    with tempfile.TemporaryDirectory(prefix="squeeze_") as folder:
        size = len(assemble(args, folder, values, dump))
        values["EXPANDER_WORDS"] = (size + 1) // 2
        expander = assemble(args, folder, values, dump)
    if len(expander) != size:
        sys.exit(f"squeeze: the expander is {len(expander)} bytes with its values, {size} without")
    if word(header, 22) != 0 or ss != 0 or names.get("_start") != start or names.get("__entry_stack") != sp:
        sys.exit("squeeze: the program does not start at CS:_start with SS:SP at 0:__entry_stack")
    faults = layout_faults(len(image), len(stream), size, home, tightest, sp)
    if faults:
        sys.exit("squeeze: " + "; ".join(faults))
    margin = values["TOP"] + tightest
    load = len(stream) + size + 1  # the spare byte
    file_bytes = HEADER_BYTES + load
    put_word(header, 2, file_bytes % 512)
    put_word(header, 4, (file_bytes + 511) // 512)
    put_word(header, 10, (SEGMENT_BYTES - load + 15) // 16)  # with the load image: the whole segment
    put_word(header, 20, len(stream))
    exe = bytes(header) + stream + expander + image[-1:]
    return exe, size, margin


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--stream", nargs=2, metavar=("IN", "OUT"))
    for name in ("linked", "elf", "out", "cc", "objcopy", "nm", "unsqueeze", "dump-out"):
        parser.add_argument("--" + name)
    args = parser.parse_args()
    if args.stream:
        with open(args.stream[0], "rb") as f:
            stream, _, _ = encode(f.read())
        with open(args.stream[1], "wb") as f:
            f.write(stream)
        return
    with open(args.linked, "rb") as f:
        linked = f.read()
    image = linked[HEADER_BYTES:]
    if image[-1:] != b" ":
        sys.exit("squeeze: the linked image does not end with its spare byte")
    stream, looked, tightest = encode(image)
    for out, dump in ((args.out, False), (args.dump_out, True)):
        if not out:
            continue
        exe, size, margin = build(args, linked, stream, looked, tightest, dump)
        with tempfile.TemporaryDirectory(prefix="squeeze_") as folder:
            written, expanded = os.path.join(folder, "exe"), os.path.join(folder, "image")
            with open(written, "wb") as f:
                f.write(exe)
            if not dump:  # the test build carries the same stream
                run([args.unsqueeze, written, expanded])
                with open(expanded, "rb") as f:
                    if f.read() != image:
                        sys.exit(f"squeeze: {out} would not expand to the linked image")
            with open(out, "wb") as f:
                f.write(exe)
        if not dump:
            print(f"{os.path.basename(out)}: the image of {len(image)} bytes squeezed to a stream of "
                  f"{len(stream)} and the expander's {size}; {margin} bytes between what the expansion "
                  f"writes and what it has still to read")


if __name__ == "__main__":
    main()
