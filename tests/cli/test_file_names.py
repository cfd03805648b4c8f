"""quillon-cli and any file name: names outside Windows-1252 and paths longer
than 260 characters work and are never replaced by a look-alike; on Windows a
destination that cannot be written says why, and a standard output that may
be the source is refused."""
import os
import subprocess
import unittest

from cli_harness import CANNOT_READ, CANNOT_WRITE, ON_WINDOWS, CliTestCase, command, run_suite
from utf8_cases import ILL_FORMED, ILL_FORMED_PART, WELL_FORMED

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


# Names a terminal would act on, and how each is shown: the shell's quoted
# form, which gives the name back when pasted. The last column: whether
# Windows can carry the name in its command line (it is UTF-16 there).
HOSTILE_NAMES = [
    ("clears the screen", b"a\x1b[2Jb", "'a'$'\\033''[2Jb'", True),
    ("sets the title", b"\x1b]0;pwned\x07", "''$'\\033'']0;pwned'$'\\a'", True),
    ("writes the clipboard", b"\x1b]52;c;ZWNobw==\x07", "''$'\\033'']52;c;ZWNobw=='$'\\a'", True),
    ("forges a line", b"x\nquillon-cli: travail r\xc3\xa9ussi", "'x'$'\\n''quillon-cli: travail réussi'", False),
    ("a carriage return and a quote", b"l'a\rb", "'l'\\''a'$'\\r''b'", False),
    ("no UTF-8", b"caf\xe9.txt", "'caf'$'\\351''.txt'", False),
    ("a C1 control (CSI)", b"a\xc2\x9b2Jb", "'a'$'\\302\\233''2Jb'", True),
    ("reverses what follows", "facture\u202egpj.exe".encode(), "'facture'$'\\342\\200\\256''gpj.exe'", True),
    ("an isolate and a mark", "a\u2067b\u200fc".encode(), "'a'$'\\342\\201\\247''b'$'\\342\\200\\217''c'", True),
    ("erases what it follows", b"ab\x7f\x7fc", "'ab'$'\\177\\177''c'", True),
    ("a character cut at the end", b"c\xe2\x82", "'c'$'\\342\\202'", False),
]


class NamesShown(CliTestCase):
    def cases(self):
        for name, raw, shown, on_windows in HOSTILE_NAMES:
            if on_windows or not ON_WINDOWS:
                yield name, raw, shown

    def run_raw(self, *arguments):
        """Runs the program with byte arguments (names that are no UTF-8)."""
        return subprocess.run(command(*arguments), cwd=self.folder, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60)

    def assertOneLineNaming(self, result, status, start):
        """One line, that starts with `start`, and nothing a terminal acts on."""
        # Decoded strictly: the message is UTF-8 whatever the name is.
        message = result.stderr.decode("utf-8").replace("\r\n", "\n")
        self.assertEqual(result.returncode, status, message)
        self.assertTrue(message.startswith(start), message)
        self.assertEqual(message.count("\n"), 1, message)
        for raw in "\x1b\x07\r\x9b\u202e\u2067\u200f":
            self.assertNotIn(raw, message)

    def test_names_that_would_drive_the_terminal_are_shown_quoted_and_read_back_by_the_shell(self):
        self.write("text.txt", b"texte\n")
        for name, raw, shown in self.cases():
            with self.subTest(name):
                # Shown as the shell reads it back: the very bytes of the name.
                pasted = subprocess.run(["bash", "-c", "printf %s " + shown], capture_output=True, check=True)
                self.assertEqual(pasted.stdout, raw)
                # As a source, a destination in a folder, a password file, an argument.
                self.assertOneLineNaming(self.run_raw("encrypt", raw, b"c.qL2"), 1, f"quillon-cli: {shown}: ")
                in_folder = "'absent/" + shown[1:]
                self.assertOneLineNaming(self.run_raw("encrypt", b"text.txt", b"absent/" + raw), 1,
                                         f"quillon-cli: {in_folder}: {CANNOT_WRITE}")
                self.assertOneLineNaming(self.run_raw("decrypt", b"--password-file", raw, b"c.qL2", b"out.txt"), 1,
                                         f"quillon-cli: {shown}: impossible de lire le fichier de mot de passe")
                result = self.run_raw("encrypt", b"a", b"b", raw)
                self.assertIn(f"quillon-cli: argument en trop : « {shown} »\n",
                              result.stderr.decode("utf-8").replace("\r\n", "\n"))
                self.assertEqual(result.returncode, 2)
                self.assertEqual(self.listing(), ["text.txt"])

    @unittest.skipIf(ON_WINDOWS, "Linux locales and ls")
    def test_names_are_shown_as_ls_shows_them_in_the_locale_s_character_set(self):
        """ls --quoting-style=shell-escape is the reference, in a UTF-8
        locale, in the C locale and in ISO-8859-1, where C3 9B is 'Ã' and
        CSI (an 8-bit terminal acts on 0x9B)."""
        locales = {"C.UTF-8": {}, "C": {}}
        built = os.path.join(self.folder, "locales")
        os.mkdir(built)
        made = subprocess.run(["sh", "-c", 'exec localedef -i fr_FR -f ISO-8859-1 "$1"', "sh",
                               os.path.join(built, "fr_FR.ISO-8859-1")], capture_output=True)
        if made.returncode == 0:
            locales["fr_FR.ISO-8859-1"] = {"LOCPATH": built}
        # ls shows the bidirectional controls as they are; they are escaped
        # here beyond what ls does, and left out of the comparison.
        bidirectional = [c.encode() for c in "\u202e\u2067\u200f"]
        names = [raw for _, raw, _, _ in HOSTILE_NAMES if not any(c in raw for c in bidirectional)]
        names += [b"a\xc3\x9bb", "café".encode(), b"\x9b2J"]
        os.mkdir(self.path("names"))
        for raw in names:
            with open(os.path.join(self.path("names").encode(), raw), "wb"):
                pass
        for locale, extra in locales.items():
            env = {"PATH": os.environ["PATH"], "LC_ALL": locale, **extra}
            listed = subprocess.run(["ls", "-1", "--quoting-style=shell-escape", "names"], cwd=self.folder,
                                    env=env, capture_output=True, check=True).stdout.split(b"\n")
            for raw in names:
                with self.subTest(locale=locale, name=raw):
                    result = subprocess.run(command("encrypt", b"a", b"b", raw), cwd=self.folder, env=env,
                                            stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
                    shown = result.stderr.split("« ".encode())[1].split(" »".encode())[0]
                    self.assertIn(shown, listed)
                    pasted = subprocess.run(["bash", "-c", b"printf %s " + shown], capture_output=True, check=True)
                    self.assertEqual(pasted.stdout, raw)
        if "fr_FR.ISO-8859-1" not in locales:
            self.skipTest("no ISO-8859-1 locale could be built here: " + made.stderr.decode()[:200])

    def test_every_ill_formed_sequence_is_shown_escaped_and_every_whole_character_as_it_is(self):
        # Each ill-formed byte is escaped on its own, so that the shell gives
        # the very name back; a whole character shows as itself.
        cases = [(what, raw, False) for what, raw in ILL_FORMED] + [(what, raw, True) for what, raw in WELL_FORMED]
        for what, sequence, whole in cases:
            if ON_WINDOWS and not whole:
                continue  # Windows' command line is UTF-16: no such name reaches the program
            with self.subTest(what):
                raw = b"a" + sequence + b"z"
                result = self.run_raw("encrypt", raw, b"c.qL2")
                message = result.stderr.decode("utf-8")
                self.assertEqual(result.returncode, 1, message)
                start = len("quillon-cli: ")
                shown = message[start:message.index(": " + CANNOT_READ)]
                if whole:
                    self.assertEqual(shown, raw.decode("utf-8"))
                else:
                    pasted = subprocess.run(["bash", "-c", "printf %s " + shown], capture_output=True, check=True)
                    self.assertEqual(pasted.stdout, raw)
                    ill_formed = ILL_FORMED_PART.get(sequence, sequence.rstrip(b"z"))
                    escaped = "".join(f"\\{byte:03o}" for byte in ill_formed)
                    self.assertIn(escaped, shown)
                    self.assertNotIn("\ufffd", message)

    def test_printable_names_are_shown_as_they_are(self):
        for raw in ("Łódź 日本😀.txt", "l'été à 100 $.txt", "a\\b.txt"):
            with self.subTest(raw):
                result = self.run_raw("encrypt", raw.encode(), b"c.qL2")
                self.assertTrue(result.stderr.decode().startswith(f"quillon-cli: {raw}: {CANNOT_READ}"),
                                result.stderr)


@unittest.skipUnless(ON_WINDOWS, "Windows' own reasons and devices")
class WindowsDestinations(CliTestCase):
    def test_a_destination_that_cannot_be_opened_says_why(self):
        self.write("a.txt", TEXT)
        for destination, reason in [
            ("manque\\a.qL2", "le dossier n'existe pas"),
            ("a<b.qL2", "nom de fichier non valide"),
            ("LPT1", "ce nom est réservé à un périphérique de Windows"),
            ("CONOUT$.qL2", "ce nom est réservé à un périphérique de Windows"),
            ("com\u00b2.txt", "ce nom est réservé à un périphérique de Windows"),
        ]:
            with self.subTest(destination=destination):
                result = self.run_cli("encrypt", "a.txt", destination)
                self.assertFailsWith(result, 1, f"{destination}: {CANNOT_WRITE} ({reason}")
                self.assertEqual(self.listing(), ["a.txt"])

    def test_names_beside_the_device_names_are_files(self):
        self.write("a.txt", TEXT)
        names = ["COM0", "LPT0.qL2", "COM10", "CONIN"]
        for name in names:
            with self.subTest(name):
                self.assertSucceeds(self.run_cli("encrypt", "a.txt", name))
        self.assertEqual(self.listing(), sorted(["a.txt"] + names))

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
