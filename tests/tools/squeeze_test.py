"""The squeezed load image: the encoder's streams expand, through the host decoder the build and
zephpack use, to their input byte for byte (the linked installer and awkward inputs), and the
layout check refuses an expansion that would run over its own input.

    squeeze_test.py SQUEEZE_PY UNSQUEEZE LINKED_EXE
"""
import importlib.util
import os
import random
import subprocess
import sys
import tempfile
import unittest

SQUEEZE_PY, UNSQUEEZE, LINKED = sys.argv[1:4]
del sys.argv[1:4]
loader = importlib.util.spec_from_file_location("squeeze", SQUEEZE_PY)
squeeze = importlib.util.module_from_spec(loader)
loader.loader.exec_module(squeeze)


def expand(stream):
    """The host decoder's image for a stream, or None with its complaint printed."""
    with tempfile.TemporaryDirectory() as folder:
        src, out = os.path.join(folder, "in"), os.path.join(folder, "out")
        with open(src, "wb") as f:
            f.write(stream)
        done = subprocess.run([UNSQUEEZE, "--stream", src, out], capture_output=True, text=True)
        if done.returncode != 0:
            print(done.stderr)
            return None
        with open(out, "rb") as f:
            return f.read()


class RoundTrip(unittest.TestCase):
    def check(self, name, data):
        stream, _, _ = squeeze.encode(data)
        self.assertTrue(expand(stream) == data, f"{name}: the stream does not expand to its input")
        return stream

    def test_the_linked_installer(self):
        with open(LINKED, "rb") as f:
            image = f.read()[squeeze.HEADER_BYTES:]
        stream = self.check("installer", image)
        self.assertLess(len(stream), len(image) * 7 // 10)

    def test_awkward_inputs(self):
        rng = random.Random(7)
        noise = bytes(rng.randrange(256) for _ in range(9000))
        runs = b"".join(bytes([rng.randrange(4)]) * rng.choice((1, 2, 3, 63, 64, 65, 300)) for _ in range(300))
        calls = bytes([0xE8]) * 301 + b"\x66\xE8\x00" + bytes(rng.choice((0xE8, 0, 0x66)) for _ in range(500))
        cases = {
            "one byte": b"\x00",
            "a call at the end": b"ab\xE8\x01",
            "a call whose word passes the end": b"abc\xE8\x01",
            "zeros of the whole segment": bytes(0x10000),
            "incompressible": noise,
            "runs of every length near the taken-whole one": runs,
            "calls next to calls": calls,
            "the far offset's edge": noise[:1300] + noise[:40] + noise[500:1800] + noise[:40],
        }
        for name, data in cases.items():
            with self.subTest(name):
                self.check(name, data)

    def test_the_longest_offset_is_used_and_no_longer_one(self):
        rng = random.Random(8)
        block = bytes(rng.randrange(256) for _ in range(200))
        filler = bytes(rng.randrange(256) for _ in range(squeeze.MAX_OFFSET - len(block) + 1))
        at_most = block + filler[:-1] + block          # the second copy 65280 bytes on
        one_more = block + filler + block              # and 65281 bytes on: literals only
        near = len(self.check("at the longest offset", at_most))
        far = len(self.check("one past it", one_more))
        self.assertGreater(far - near, 150, "the copy at the longest offset was not taken as a match")

    def test_the_decoder_refuses_a_damaged_stream(self):
        stream, _, _ = squeeze.encode(b"abcabcabcabc" * 20)
        for name, bad in {"cut before the end mark": stream[:-1], "a byte behind it": stream + b"\0",
                          "empty": b""}.items():
            with self.subTest(name):
                self.assertIsNone(expand(bad))


def expand_in_place(stream, top):
    """The expander's work on one memory: the stream at `top`, the image written from 0, each byte
    read from memory when the expander reads it (the calls pass, which writes only the image once
    the stream is read, left out). Gives the image's length and the first write that fell on a
    stream byte not read yet or on the expander behind the stream (or None)."""
    memory = bytearray(top + len(stream) + 0x10000)
    memory[top:] = stream
    state = {"at": top, "bits": 0x80, "made": 0}

    class Overrun(Exception):
        pass

    def byte():
        value = memory[state["at"]]
        state["at"] += 1
        return value

    def put(value):
        if state["made"] >= state["at"]:
            raise Overrun()
        memory[state["made"]] = value
        state["made"] += 1

    def bit():
        state["bits"] <<= 1
        carry, state["bits"] = state["bits"] >> 8, state["bits"] & 0xFF
        if state["bits"] == 0:
            value = byte()
            state["bits"], carry = (value << 1 | carry) & 0xFF, value >> 7
        return carry

    def number(more):
        value = 1
        while more or bit():
            more = False
            value = value << 1 | bit()
        return value

    try:
        put(byte())
        offset = 0
        while True:
            if not bit():
                put(byte())
                continue
            code = number(True)
            if code == squeeze.END_MARK:
                return state["made"], None
            if code > 2:
                offset = (code - 3) * 256 + (255 - byte()) + 1
            for _ in range(number(False) + 1 + squeeze.far(offset)):
                put(memory[state["made"] - offset])
    except Overrun:
        return state["made"], state["made"]


class Layout(unittest.TestCase):
    def test_the_margin_counts_what_the_expansion_runs_ahead(self):
        # 1,000 zeros: the first byte, then one match of 999 at offset 1 and the end mark (39
        # bits in 5 bit bytes, and the offset's byte): the match is read in 5 bytes (the first
        # byte, 3 bit bytes, the offset's byte), and it ends the image's 1,000 bytes.
        stream, _, tightest = squeeze.encode(bytes(1000))
        self.assertEqual(len(stream), 7)
        self.assertEqual(tightest, 5 - 1000)

    def test_at_the_margin_no_write_falls_on_a_byte_not_read(self):
        with open(LINKED, "rb") as f:
            image = f.read()[squeeze.HEADER_BYTES:]
        rng = random.Random(9)
        for name, data in {"installer": image, "zeros": bytes(5000),
                           "noise, then zeros": bytes(rng.randrange(256) for _ in range(3000)) + bytes(3000)}.items():
            with self.subTest(name):
                stream, _, tightest = squeeze.encode(data)
                made, hit = expand_in_place(stream, -tightest)
                self.assertEqual((made, hit), (len(data), None))
                # The margin is exact: one byte closer, and a write lands on a byte not read yet.
                self.assertIsNotNone(expand_in_place(stream, -tightest - 1)[1])

    def test_a_layout_that_would_overrun_is_refused(self):
        build = (16498, 10615, 132, 0x52DC, -5888, 0x56DC)
        cases = {
            "the build's": (build, []),
            "the expander's place inside its own load image": ((7000, 7200, 134, 7100, -1, 8000),
                                                               ["overlaps", "not read yet"]),
            "the expansion over unread stream": (build[:4] + (-12000, 0x56DC), ["not read yet"]),
            "too little stack under the expander": (build[:5] + (0x52DC + 132 + 500,), ["does not lie between"]),
            "the expander inside the image": (build[:3] + (0x4000, -5888, 0x56DC),
                                              ["does not lie between", "not read yet"]),
            "the expander past the first 32 KB": ((30000, 10615, 132, 0x7F80, -5888, 0x8400), ["32 KB"]),
        }
        for name, (layout, words) in cases.items():
            with self.subTest(name):
                found = squeeze.layout_faults(*layout)
                self.assertEqual(len(found), len(words), found)
                for fault, word in zip(found, words):
                    self.assertIn(word, fault)

if __name__ == "__main__":
    unittest.main()
