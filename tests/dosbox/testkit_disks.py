"""The test kit's disk changes in DOSBox and in DOSBox-X: a WAIT item holds the keys until its text is
on the screen, a DOS item runs a command at a key wait, swap() puts the next floppy image into the
drive at the package's prompt, and image drives are read back. DOSBox 0.74 loses data between two
floppy images, so the kit refuses images in two drives there; DOSBox-X copies between them whole
and reads their labels."""
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

from dostest import Drive, Keys, read_image, run_dos
from dostest.dosboxx import run_dosboxx

KEYWAIT = os.path.join(os.environ.get("TESTKIT_BIN", ""), "KEYWAIT.COM")
MTOOLS = dict(os.environ, MTOOLS_NO_VFAT="1", MTOOLS_SKIP_CHECK="1", MTOOLSRC="/dev/null")


def floppy(path: Path, files: dict, label: str) -> str:
    """A 1.44 MB image holding `files` (DOS name -> bytes) in a folder SUB of its own."""
    subprocess.run(["mformat", "-C", "-i", str(path), "-f", "1440", "-v", label, "::"], check=True, env=MTOOLS)
    subprocess.run(["mmd", "-i", str(path), "::/SUB"], check=True, env=MTOOLS)
    for name, data in files.items():
        host = path.parent / name
        host.write_bytes(data)
        subprocess.run(["mcopy", "-i", str(path), str(host), f"::/SUB/{name}"], check=True, env=MTOOLS)
    return str(path)


# Copies from disk 1, asks for disk 2 as a package does, copies from it; run from A:\SUB.
INSTALL = (b"@ECHO OFF\r\nCOPY ONE.TXT C:\\ >NUL\r\nECHO Insert disk 2 in drive A\r\nPAUSE\r\n"
           b"COPY TWO.TXT C:\\ >NUL\r\nCD > C:\\CWD.TXT\r\n")


class DiskChanges(unittest.TestCase):
    BACKEND = "dosbox"
    run_dos = staticmethod(run_dos)

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        root = Path(self.folder.name)
        self.disk1 = floppy(root / "one.img", {"ONE.TXT": b"first"}, "DISK1")
        (root / "two").mkdir()
        self.disk2 = floppy(root / "two" / "two.img", {"TWO.TXT": b"second"}, "DISK2")

    def install(self, keys):
        return self.run_dos(["COMMAND /C C:\\INSTALL"], keys=keys, cwd="A:\\SUB", timeout=30,
                       drives=[Drive("a", image=self.disk1), Drive("c", files={"INSTALL.BAT": INSTALL})],
                       floppies={"disk2": self.disk2})

    def test_a_swap_at_the_prompt_puts_the_next_disk_in(self):
        result = self.install(Keys().wait("Insert disk 2").swap("disk2").key("Enter"))
        result.require_finished()
        self.assertEqual(result.events, ["WAIT", "DOS", "KEY 1C0D"])
        files = result.files["c"]
        self.assertEqual((files["ONE.TXT"], files["TWO.TXT"]), (b"first", b"second"))
        self.assertEqual(files["CWD.TXT"].strip(), b"A:\\SUB")  # the current directory kept through the change
        # The images are the run's copies: the originals stay as they were.
        self.assertEqual(result.images, {"a": {"SUB\\ONE.TXT": b"first"}, "disk2": {"SUB\\TWO.TXT": b"second"}})
        self.assertEqual(read_image(self.disk1), {"SUB\\ONE.TXT": b"first"})

    def test_without_the_swap_the_first_disk_stays(self):
        result = self.install(Keys().wait("Insert disk 2").key("Enter"))
        result.require_finished()
        self.assertEqual(result.events, ["WAIT", "KEY 1C0D"])
        self.assertNotIn("TWO.TXT", result.files["c"])
        self.assertEqual(result.images["a"], {"SUB\\ONE.TXT": b"first"})

    def test_a_dos_command_runs_at_the_key_wait_before_the_key(self):
        batch = b"@ECHO OFF\r\nPAUSE\r\nIF EXIST C:\\RAN.TXT ECHO seen> C:\\SEEN.TXT\r\n"
        result = self.run_dos(["COMMAND /C C:\\CHECK"], keys=Keys().dos("ECHO ran> C:\\RAN.TXT").key("Enter"), timeout=30,
                         drives=[Drive("c", files={"CHECK.BAT": batch})])
        result.require_finished()
        self.assertEqual(result.events, ["DOS", "KEY 1C0D"])
        self.assertEqual(result.files["c"]["SEEN.TXT"].strip(), b"seen")

    def test_wait_holds_the_keys_until_the_text_shows(self):
        # KEYWAIT shows each key's code as it reads it: the wait is met once "1E61" is drawn.
        drives = [Drive("c", files={"KEYWAIT.COM": KEYWAIT})]
        result = self.run_dos(["KEYWAIT"], keys=Keys().key("a").wait("1E61").key("Enter").key("q"), drives=drives)
        result.require_finished()
        self.assertEqual(result.events, ["KEY 1E61", "WAIT", "KEY 1C0D", "BELL", "KEY 1071"])
        # A text that never shows holds every key after it: the run times out where it waits.
        result = self.run_dos(["KEYWAIT"], keys=Keys().key("a").wait("NEVER SHOWN").key("Enter"), drives=drives, timeout=6)
        self.assertTrue(result.timed_out)
        self.assertEqual(result.events, ["KEY 1E61"])

    def test_a_swap_names_a_floppy_that_is_given(self):
        with self.assertRaises(ValueError) as raised:
            self.install(Keys().swap("disk3"))
        self.assertIn("swap('disk3'): no such floppy in ['disk2']", str(raised.exception))
        with self.assertRaises(ValueError):
            Keys().swap("disk2", drive="c")
        with self.assertRaises(ValueError):
            Keys().wait(" padded ")


class DiskChangesInDosBoxX(DiskChanges):
    BACKEND = "dosboxx"
    run_dos = staticmethod(run_dosboxx)


BIG = bytes(i * 7 % 251 for i in range(184320))


class TwoImages:
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.source = floppy(Path(self.folder.name) / "big.img", {"BIG.DAT": BIG}, "BIG")
        self.disk2 = floppy(Path(self.folder.name) / "two.img", {"TWO.TXT": b"second"}, "DISK2")


class TwoImageDrivesInDosBox(TwoImages, unittest.TestCase):
    BACKEND = "dosbox"

    def test_images_in_two_drives_are_refused_and_a_host_folder_floppy_takes_the_copy(self):
        # DOSBox 0.74-3 cuts this copy short between two images (33,280 of its 184,320 bytes arrive, and
        # COPY says it was copied): the kit refuses such a run, whether the second image is mounted
        # from the start or swapped in, and names what works instead.
        big, source = BIG, self.source
        copy = ["COPY A:\\SUB\\BIG.DAT B:\\"]
        for drives, keys in (([Drive("a", image=source), Drive("b", image=self.disk2)], None),
                             ([Drive("a", image=source)], Keys().swap("disk2", drive="b"))):
            with self.assertRaises(ValueError) as raised:
                run_dos(copy, keys=keys, drives=drives + [Drive("c")], floppies={"disk2": self.disk2})
            said = str(raised.exception)
            self.assertIn("floppy images in A: and B:", said)
            self.assertIn("33,280 bytes", said)
            self.assertIn('Drive("b", floppy=True)', said)
            self.assertIn("run_freedos", said)
        result = run_dos(copy, drives=[Drive("a", image=source), Drive("b", floppy=True), Drive("c")])
        result.require_finished()
        self.assertEqual(result.files["b"], {"BIG.DAT": big})


class TwoImageDrivesInDosBoxX(TwoImages, unittest.TestCase):
    BACKEND = "dosboxx"

    def test_a_copy_between_two_images_arrives_whole_and_each_shows_its_label(self):
        # The copy DOSBox 0.74 cuts short: DOSBox-X copies it whole, so the kit does not refuse it there.
        result = run_dosboxx(["COPY A:\\SUB\\BIG.DAT B:\\", "VOL A:", "VOL B:"], timeout=30,
                             drives=[Drive("a", image=self.source), Drive("b", image=self.disk2), Drive("c")])
        result.require_finished()
        self.assertEqual(result.images["b"], {"SUB\\TWO.TXT": b"second", "BIG.DAT": BIG})
        # and it gives DOS each image's own label
        self.assertIn("Volume in drive A is BIG", result.outputs[1])
        self.assertIn("Volume in drive B is DISK2", result.outputs[2])


if __name__ == "__main__":
    unittest.main()
