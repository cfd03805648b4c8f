"""quillon-cli and any file name: names outside Windows-1252 and paths longer
than 260 characters work and are never replaced by a look-alike; on Windows a
destination that cannot be written says why, and a standard output that may
be the source is refused."""
import os
import unittest

from cli_harness import CANNOT_WRITE, ON_WINDOWS, CliTestCase, run_suite

LODZ = "\u0141\u00f3d\u017a"                  # Łódź
NIHON_AND_A_SMILE = "\u65e5\u672c\U0001f600"  # 日本 and an emoji
TEXT = b"Bonjour, Lodz\r\n"
OTHER = b"un autre texte\r\n"


class Names(CliTestCase):
    def test_names_outside_windows_1252_are_used_as_they_are_and_look_alikes_are_not_touched(self):
        self.write(LODZ + ".txt", TEXT)
        self.write("Lodz.txt", OTHER)
        self.write("Lodz.qL2", OTHER)
        self.assertSucceeds(self.run_cli("encrypt", LODZ + ".txt", NIHON_AND_A_SMILE + ".qL2"))
        self.assertSucceeds(self.run_cli("encrypt", LODZ + ".txt", LODZ + ".qL2"))
        self.assertSucceeds(self.run_cli("decrypt", NIHON_AND_A_SMILE + ".qL2", NIHON_AND_A_SMILE + ".txt"))
        self.assertEqual(self.read(NIHON_AND_A_SMILE + ".txt"), TEXT)
        self.assertEqual(self.read(LODZ + ".qL2"), self.read(NIHON_AND_A_SMILE + ".qL2"))
        self.assertEqual(self.read("Lodz.txt"), OTHER)
        self.assertEqual(self.read("Lodz.qL2"), OTHER)
        self.assertEqual(self.listing(), sorted(["Lodz.qL2", "Lodz.txt", LODZ + ".qL2", LODZ + ".txt",
                                                 NIHON_AND_A_SMILE + ".qL2", NIHON_AND_A_SMILE + ".txt"]))
        # Messages name the file as it is named.
        result = self.run_cli("encrypt", NIHON_AND_A_SMILE + "-absent.txt", "x.qL2")
        self.assertFailsWith(result, 1, NIHON_AND_A_SMILE + "-absent.txt: ")

    def test_paths_longer_than_260_characters_are_read_and_replaced(self):
        deep = os.path.join(*(["un dossier au nom assez long " + LODZ] * 12))
        os.makedirs(self.path(deep))
        source = os.path.join(deep, LODZ + ".txt")
        destination = os.path.join(deep, NIHON_AND_A_SMILE + ".qL2")
        self.assertGreater(len(self.path(destination)), 372)
        self.write(source, TEXT)
        self.write(destination, OTHER)
        self.assertSucceeds(self.run_cli("encrypt", source, destination))
        self.assertSucceeds(self.run_cli("decrypt", destination, destination + ".txt"))
        self.assertEqual(self.read(destination + ".txt"), TEXT)
        self.assertEqual(sorted(os.listdir(self.path(deep))),
                         sorted([LODZ + ".txt", NIHON_AND_A_SMILE + ".qL2", NIHON_AND_A_SMILE + ".qL2.txt"]))


@unittest.skipUnless(ON_WINDOWS, "Windows' own reasons and devices")
class WindowsDestinations(CliTestCase):
    def test_a_destination_that_cannot_be_opened_says_why(self):
        self.write("a.txt", TEXT)
        for destination, reason in [
            ("manque\\a.qL2", "le dossier n'existe pas"),
            ("a<b.qL2", "nom de fichier non valide"),
            ("LPT1", "ce nom est réservé à un périphérique de Windows"),
        ]:
            with self.subTest(destination=destination):
                result = self.run_cli("encrypt", "a.txt", destination)
                self.assertFailsWith(result, 1, f"{destination}: {CANNOT_WRITE} ({reason}")
                self.assertEqual(self.listing(), ["a.txt"])

    def test_a_standard_output_that_may_be_the_source_is_refused(self):
        # Wine does not give the identity of a file that a Linux shell
        # redirected; the job cannot tell it from the source, and must not grow it.
        self.write("m.txt", TEXT)
        with open(self.path("m.txt"), "ab") as appended:
            result = self.run_cli("encrypt", "m.txt", "-", stdout=appended)
        self.assertFailsWith(result, 1, "m.txt: le fichier source est aussi la sortie")
        self.assertEqual(self.read("m.txt"), TEXT)
        # Another file opened with >> receives the container after what it held.
        self.assertSucceeds(self.run_cli("encrypt", "m.txt", "m.qL2"))
        self.write("log.txt", b"EN-TETE\n")
        with open(self.path("log.txt"), "ab") as appended:
            self.assertSucceeds(self.run_cli("encrypt", "m.txt", "-", stdout=appended))
        self.assertEqual(self.read("log.txt"), b"EN-TETE\n" + self.read("m.qL2"))
        # Standard output goes on where it stands, after a header written
        # through the same opening (>), though the pass rewinds its output.
        with open(self.path("log2.txt"), "wb") as opened:
            opened.write(b"EN-TETE\n")
            opened.flush()
            self.assertSucceeds(self.run_cli("encrypt", "m.txt", "-", stdout=opened))
            self.assertSucceeds(self.run_cli("encrypt", "m.txt", "-", stdout=opened))
        self.assertEqual(self.read("log2.txt"), b"EN-TETE\n" + self.read("m.qL2") * 2)


if __name__ == "__main__":
    run_suite()
