"""Passwords on quillon-cli: the first line of a password file, the program's
rules (29 characters at most, the end mark 0xA3), and one encoding for every
front end: UTF-8 given to quillon-cli opens what Windows-1252 bytes from the
window's dialogs protected."""
import os
import subprocess
import unittest

from cli_harness import FIXTURES, NEWLINE, ON_WINDOWS, WRONG_PASSWORD, CliTestCase, command, run_suite
from utf8_cases import ILL_FORMED, WELL_FORMED

# tests/cli/fixtures/accented-password.qL2 holds the text below under this
# password, written as the window writes it: the password's Windows-1252 bytes
# in the Password variant of the code ('ñ' and '€', 0xF1 and 0x80, are no
# members and stand for themselves).
FIXTURE_PASSWORD = "Crème brûlée ñ €"
FIXTURE_TEXT = "Mot de passe accepté\n".encode("cp1252")


def fixture(name):
    with open(os.path.join(FIXTURES, name), "rb") as f:
        return f.read()


class PasswordFile(CliTestCase):
    def test_only_the_first_line_counts_whatever_its_line_end(self):
        self.write("text.txt", b"text\n")
        self.write("plain.pw", b"secret")
        self.assertSucceeds(self.run_cli("encrypt", "--password-file", "plain.pw", "text.txt",
                                         "plain.qL2"))
        self.assertTrue(self.read("plain.qL2").startswith(b"[QLN20]15M#3D20#40&"))
        variants = {"LF": b"secret\n", "CR LF": b"secret\r\n", "two lines": b"secret\r\nother\n",
                    "UTF-8 byte order mark": b"\xef\xbb\xbfsecret\r\n"}
        for name, contents in variants.items():
            with self.subTest(name):
                self.write("variant.pw", contents)
                self.assertSucceeds(self.run_cli("encrypt", "--password-file=variant.pw",
                                                 "text.txt", "variant.qL2"))
                self.assertEqual(self.read("variant.qL2"), self.read("plain.qL2"))
                self.assertSucceeds(self.run_cli("decrypt", "--password-file", "variant.pw",
                                                 "plain.qL2", "out.txt"))

    def test_utf8_accents_match_the_windows_1252_password_of_the_window(self):
        self.write("fixture.qL2", fixture("accented-password.qL2"))
        self.write("accented.pw", FIXTURE_PASSWORD.encode("utf-8") + b"\n")
        self.assertSucceeds(self.run_cli("decrypt", "--password-file", "accented.pw",
                                         "fixture.qL2", "out.txt"))
        self.assertEqual(self.read("out.txt"), FIXTURE_TEXT.replace(b"\n", NEWLINE))
        # And back: the same password and text give the window's container.
        self.write("text.txt", FIXTURE_TEXT)
        self.assertSucceeds(self.run_cli("encrypt", "--password-file", "accented.pw",
                                         "text.txt", "again.qL2"))
        self.assertEqual(self.read("again.qL2"), self.read("fixture.qL2"))

    def test_at_most_29_characters(self):
        self.write("text.txt", b"text\n")
        accepted = {"29 letters": "a" * 29, "29 accented letters (58 UTF-8 bytes)": "é" * 29}
        for name, password in accepted.items():
            with self.subTest(name):
                self.write("p.pw", password.encode("utf-8"))
                self.assertSucceeds(self.run_cli("encrypt", "--password-file", "p.pw",
                                                 "text.txt", "c.qL2"))
                self.assertSucceeds(self.run_cli("decrypt", "--password-file", "p.pw",
                                                 "c.qL2", "out.txt"))
                self.assertEqual(self.read("out.txt"), b"text" + NEWLINE)
        self.write("long.pw", b"b" * 30 + b"\n")
        self.write("c.qL2", b"[QLN20]0")
        before = self.listing()
        for arguments in (("encrypt", "text.txt", "new.qL2"), ("decrypt", "c.qL2", "new.txt")):
            with self.subTest(arguments[0]):
                result = self.run_cli(arguments[0], "--password-file", "long.pw", *arguments[1:])
                self.assertFailsWith(result, 1, "long.pw: le mot de passe a 30 caractères")
                self.assertEqual(self.listing(), before)

    def test_the_end_mark_byte_ends_the_password_as_in_the_window(self):
        self.write("text.txt", b"text\n")
        self.write("pound.pw", "ab£cd".encode("utf-8"))
        result = self.run_cli("encrypt", "--password-file", "pound.pw", "text.txt", "c.qL2")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("seuls les 2 caractères", result.stderr)
        self.assertTrue(self.read("c.qL2").startswith(b"[QLN20]10329&"))
        for entry in ("ab", "ab£zz"):
            with self.subTest(entry):
                self.write("entry.pw", entry.encode("utf-8"))
                self.assertSucceeds(self.run_cli("decrypt", "--password-file", "entry.pw",
                                                 "c.qL2", "out.txt"))

    def test_a_new_password_that_the_end_mark_empties_is_refused(self):
        """Cut at its first character, the password would be empty: the
        container would open with an empty entry. Decrypting with such an
        entry still works, as for any container that has one."""
        self.write("text.txt", b"text\n")
        for contents in ("£", "£secret"):
            with self.subTest(contents):
                self.write("pound.pw", contents.encode("utf-8"))
                result = self.run_cli("encrypt", "--password-file", "pound.pw", "text.txt", "c.qL2")
                self.assertFailsWith(result, 1, "pound.pw: le mot de passe commence par « £ », qui le termine : "
                                                "il serait vide")
                self.assertNotIn("c.qL2", self.listing())
        # One character before the mark is a password.
        self.write("pound.pw", "x£secret".encode("utf-8"))
        result = self.run_cli("encrypt", "--password-file", "pound.pw", "text.txt", "c.qL2")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("seul le caractère qui le précède compte", result.stderr)

    def test_a_password_the_program_cannot_hold_is_refused(self):
        self.write("text.txt", b"text\n")
        cases = {
            "not UTF-8": (b"caf\xe9\n", "pas en UTF-8"),
            "no Windows-1252 byte": ("Łódź".encode("utf-8"), "n'existe pas en Windows-1252"),
            "a NUL": (b"ab\x00cd\n", "caractère nul"),
        }
        for name, (contents, message) in cases.items():
            with self.subTest(name):
                self.write("p.pw", contents)
                result = self.run_cli("encrypt", "--password-file", "p.pw", "text.txt", "c.qL2")
                self.assertFailsWith(result, 1, message)
                self.assertNotIn("c.qL2", self.listing())
        result = self.run_cli("encrypt", "--password-file", "missing.pw", "text.txt", "c.qL2")
        self.assertFailsWith(result, 1, "missing.pw: impossible de lire le fichier de mot de passe")

    def test_a_password_file_is_refused_for_each_ill_formed_sequence_and_only_for_those(self):
        self.write("text.txt", b"text\n")
        for what, sequence in ILL_FORMED:
            with self.subTest(what):
                self.write("p.pw", b"ab" + sequence + b"cd\n")
                result = self.run_cli("encrypt", "--password-file", "p.pw", "text.txt", "c.qL2")
                self.assertFailsWith(result, 1, "p.pw: ")
                self.assertIn("pas en UTF-8", result.stderr)
                self.assertNotIn("c.qL2", self.listing())
        # Whole characters pass the decoder: the only one in Windows-1252
        # (U+00A0) makes a container, the others are refused for that reason.
        for what, sequence in WELL_FORMED:
            with self.subTest(what):
                self.write("p.pw", b"ab" + sequence + b"cd\n")
                result = self.run_cli("encrypt", "--password-file", "p.pw", "text.txt", "c.qL2")
                if sequence == b"\xc2\xa0":
                    self.assertSucceeds(result)
                    os.remove(self.path("c.qL2"))
                else:
                    self.assertFailsWith(result, 1, "n'existe pas en Windows-1252")

    def test_a_wrong_entry_is_refused_even_when_close(self):
        self.write("text.txt", b"text\n")
        self.write("right.pw", b" Secret ")
        self.assertSucceeds(self.run_cli("encrypt", "--password-file", "right.pw", "text.txt",
                                         "c.qL2"))
        for entry in (b"Secret", b" secret ", b" Secret  ", b" Secre", b""):
            with self.subTest(entry=entry):
                self.write("entry.pw", entry)
                result = self.run_cli("decrypt", "--password-file", "entry.pw", "c.qL2", "out.txt")
                self.assertFailsWith(result, 1, WRONG_PASSWORD)
                self.assertNotIn("out.txt", self.listing())


class NewPasswords(CliTestCase):
    def test_an_empty_new_password_is_refused(self):
        """A container that opens with an empty entry protects nothing."""
        self.write("text.txt", b"text\n")
        for name, contents in (("empty file", b""), ("empty first line", b"\r\nsecond line\n")):
            with self.subTest(name):
                self.write("empty.pw", contents)
                result = self.run_cli("encrypt", "--password-file", "empty.pw", "text.txt", "c.qL2")
                self.assertFailsWith(result, 1, "empty.pw: un mot de passe vide ne protège rien")
                self.assertEqual(self.listing(), ["empty.pw", "text.txt"])

    @unittest.skipIf(ON_WINDOWS, "POSIX named pipes")
    def test_a_password_file_from_a_pipe_and_a_named_pipe_with_no_writer(self):
        self.write("text.txt", b"text\n")
        os.mkfifo(self.path("fifo"))
        for job, source in (("encrypt", "text.txt"), ("decrypt", "c.qL2")):
            with self.subTest(job=job, password="process substitution"):
                result = subprocess.run(["bash", "-c", f'"$@" {job} --password-file <(echo secret) {source} out',
                                         "bash", *command()], cwd=self.folder, stdin=subprocess.DEVNULL,
                                        capture_output=True, timeout=60)
                self.assertEqual(result.returncode, 0, result.stderr)
                os.replace(self.path("out"), self.path("c.qL2"))
            with self.subTest(job=job, password="named pipe with no writer"):
                # Opened the usual way, it would wait for a writer forever.
                result = subprocess.run(command(job, "--password-file", "fifo", source, "other"), cwd=self.folder,
                                        stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
                self.assertEqual(result.returncode, 1)
                self.assertIn("fifo: impossible de lire le fichier de mot de passe (c'est un tube nommé",
                              result.stderr.decode("utf-8"))
        self.assertEqual(self.read("c.qL2"), b"text\n")


class PasswordAndTextOnOneInput(CliTestCase):
    """The password's line, then the text, through one standard input or
    named pipe: the reader takes the line and not one byte more."""

    # Far more than a stream buffer (4 KiB) takes at once, and no two
    # stretches alike, so that a lost or a repeated block shows.
    TEXT = b"".join(b"ligne %05d du texte\n" % n for n in range(3000))

    def setUp(self):
        super().setUp()
        self.write("text.txt", self.TEXT)
        self.write("secret.pw", b"secret\n")
        self.assertSucceeds(self.run_cli("encrypt", "--password-file", "secret.pw", "text.txt", "ref.qL2"))

    def run_shell(self, line, job="encrypt"):
        """Runs `line`, in which "$@" is the program and its command word."""
        return subprocess.run(["bash", "-c", line, "bash", *command(job)], cwd=self.folder,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60)

    def test_the_text_after_the_password_line_arrives_whole(self):
        # The password's line ends in LF or CR LF; the text after it is whole.
        self.write("ensemble", b"secret\r\n" + self.TEXT)
        cases = {
            "pipe, -": ('cat ensemble | "$@" --password-file - - out', True),
            "commands in a group, -": ('{ echo secret; cat text.txt; } | "$@" --password-file - - out', True),
            "file redirected, -": ('"$@" --password-file - - out < ensemble', True),
            "pipe, /dev/stdin": ('cat ensemble | "$@" --password-file /dev/stdin - out', False),
            "file redirected, /dev/stdin": ('"$@" --password-file /dev/stdin - out < ensemble', False),
            "pipe on descriptor 3": ('"$@" --password-file /dev/fd/3 /dev/fd/3 out 3< <(cat ensemble)', False),
            # The shell holds the reading end until the program has it, so
            # that the writer is there first and no write finds no reader.
            "named pipe as both": ('mkfifo fifo && { cat ensemble > fifo & } && exec 3< fifo && '
                                   '"$@" --password-file fifo fifo out 3<&-', False),
        }
        for name, (line, on_windows) in cases.items():
            if ON_WINDOWS and not on_windows:
                continue
            with self.subTest(name):
                result = self.run_shell(line)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.read("out"), self.read("ref.qL2"))
                for leftover in ("out", "fifo"):
                    if os.path.lexists(self.path(leftover)):
                        os.remove(self.path(leftover))

    def test_decrypt_takes_the_password_then_the_container(self):
        result = self.run_shell('{ echo secret; cat ref.qL2; } | "$@" --password-file - - out.txt', "decrypt")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.read("out.txt"), self.TEXT.replace(b"\n", NEWLINE))
        # A wrong line taken from the stream is refused like a wrong file.
        result = self.run_shell('{ echo secrets; cat ref.qL2; } | "$@" --password-file - - other.txt', "decrypt")
        self.assertEqual(result.returncode, 1)
        self.assertIn(WRONG_PASSWORD, result.stderr.decode("utf-8"))
        self.assertNotIn("other.txt", self.listing())

    @unittest.skipIf(ON_WINDOWS, "POSIX descriptors")
    def test_a_closed_standard_input_is_named(self):
        result = self.run_shell('"$@" --password-file - text.txt out <&-')
        self.assertEqual(result.returncode, 1)
        self.assertIn("-: impossible de lire le fichier de mot de passe (l'entrée standard est fermée)",
                      result.stderr.decode("utf-8"))
        self.assertNotIn("out", self.listing())


class WithoutAPassword(CliTestCase):
    def test_a_container_without_password_ignores_a_password_file(self):
        self.write("text.txt", b"open text\n")
        self.write("p.pw", b"unused\n")
        self.assertSucceeds(self.run_cli("encrypt", "text.txt", "c.qL2"))
        self.assertSucceeds(self.run_cli("decrypt", "--password-file", "p.pw", "c.qL2", "out.txt"))
        self.assertEqual(self.read("out.txt"), b"open text" + NEWLINE)

    def test_a_guarded_container_with_neither_file_nor_terminal_fails_clearly(self):
        self.write("fixture.qL2", fixture("accented-password.qL2"))
        result = self.run_cli("decrypt", "fixture.qL2", "out.txt")
        self.assertFailsWith(result, 1, "pas de terminal pour demander le mot de passe")
        self.assertIn("--password-file", result.stderr)
        self.assertEqual(self.listing(), ["fixture.qL2"])


if __name__ == "__main__":
    run_suite()
