"""The no-echo password prompt, on a pseudo-terminal that is the program's
controlling terminal (its console under Wine): typed passwords never show,
two entries must agree, and what is typed as UTF-8 (or as the console's wide
characters) is the same password as the window's Windows-1252 bytes."""
import os
import unittest

from cli_harness import NEWLINE, WRONG_PASSWORD, CliTestCase, TerminalSession, run_suite
from test_passwords import FIXTURE_PASSWORD, FIXTURE_TEXT, fixture


class Prompt(CliTestCase):
    def test_a_new_password_is_asked_twice_without_echo(self):
        self.write("text.txt", FIXTURE_TEXT)
        session = TerminalSession(self.folder, "encrypt", "--password", "--quiet",
                                  "text.txt", "c.qL2")
        session.read_until("Nouveau mot de passe".encode("utf-8"))
        session.type(FIXTURE_PASSWORD)
        session.read_until(b"Confirmez le mot de passe")
        session.type(FIXTURE_PASSWORD)
        self.assertEqual(session.finish(), 0, session.output)
        self.assertNotIn(b"Cr", session.output)
        self.assertNotIn("brûlée".encode("utf-8"), session.output)
        self.assertEqual(self.read("c.qL2"), fixture("accented-password.qL2"))

    def test_a_password_file_that_is_the_terminal_is_read_without_echo(self):
        """--password-file - with standard input at the terminal: typing
        the password must not show it (type() waits until echo is off)."""
        self.write("text.txt", b"text\n")
        for path in ("-",) if os.environ.get("QUILLON_CLI_EMULATOR") else ("-", "/dev/stdin"):
            with self.subTest(path):
                session = TerminalSession(self.folder, "encrypt", "--password-file", path, "--quiet",
                                          "text.txt", "c.qL2")
                session.read_until(b"Mot de passe")
                session.type("Visible-Q42")
                self.assertEqual(session.finish(), 0, session.output)
                self.assertNotIn(b"Visible-Q42", session.output)
                self.write("p.pw", b"Visible-Q42\n")
                self.assertSucceeds(self.run_cli("decrypt", "--password-file", "p.pw", "c.qL2", "out.txt"))
                os.remove(self.path("c.qL2"))

    def test_two_different_entries_are_refused(self):
        self.write("text.txt", b"text\n")
        session = TerminalSession(self.folder, "encrypt", "--password", "text.txt", "c.qL2")
        session.read_until("Nouveau mot de passe".encode("utf-8"))
        session.type("first")
        session.read_until(b"Confirmez")
        session.type("other")
        self.assertEqual(session.finish(), 1)
        self.assertIn("les deux mots de passe saisis diffèrent".encode("utf-8"), session.output)
        self.assertEqual(self.listing(), ["text.txt"])

    def test_an_empty_new_password_is_refused(self):
        self.write("text.txt", b"text\n")
        session = TerminalSession(self.folder, "encrypt", "--password", "text.txt", "c.qL2")
        session.read_until("Nouveau mot de passe".encode("utf-8"))
        session.type("")
        self.assertEqual(session.finish(), 1)
        self.assertIn("un mot de passe vide ne protège rien".encode("utf-8"), session.output)
        self.assertEqual(self.listing(), ["text.txt"])

    @unittest.skipIf(os.environ.get("QUILLON_CLI_EMULATOR"), "a POSIX terminal's bytes (a console gives characters)")
    def test_an_entry_the_program_cannot_take_says_why(self):
        self.write("text.txt", b"text\n")
        for name, entry, reason in (
                ("a Latin-1 terminal", "café".encode("latin-1"), "le mot de passe saisi n'est pas en UTF-8"),
                ("no Windows-1252 byte", "Łódź", "un caractère qui n'existe pas en Windows-1252")):
            with self.subTest(name):
                session = TerminalSession(self.folder, "encrypt", "--password", "text.txt", "c.qL2")
                session.read_until("Nouveau mot de passe".encode("utf-8"))
                session.type(entry)
                self.assertEqual(session.finish(), 1)
                self.assertIn(reason.encode("utf-8"), session.output)
                self.assertEqual(self.listing(), ["text.txt"])

    def test_a_guarded_container_asks_once(self):
        self.write("fixture.qL2", fixture("accented-password.qL2"))
        for entry, status in ((FIXTURE_PASSWORD, 0), ("Creme brulee n E", 1)):
            with self.subTest(entry=entry):
                session = TerminalSession(self.folder, "decrypt", "fixture.qL2", "out.txt")
                session.read_until(b"Mot de passe :")
                session.type(entry)
                self.assertEqual(session.finish(), status, session.output)
                self.assertNotIn(b"brul", session.output)
        # A console draws the message's trailing spaces as a line clearing.
        self.assertIn(WRONG_PASSWORD.rstrip().encode("utf-8"), session.output)
        self.assertEqual(self.read("out.txt"), FIXTURE_TEXT.replace(b"\n", NEWLINE))

    @unittest.skipIf(os.environ.get("QUILLON_CLI_EMULATOR"), "a POSIX terminal's own settings")
    def test_the_terminal_echoes_again_after_the_prompt(self):
        import termios
        self.write("fixture.qL2", fixture("accented-password.qL2"))
        session = TerminalSession(self.folder, "decrypt", "fixture.qL2", "out.txt")
        session.read_until(b"Mot de passe :")
        self.assertFalse(termios.tcgetattr(session.fd)[3] & termios.ECHO)
        session.type("not it")
        self.assertEqual(session.finish(keep_terminal=True), 1)
        self.addCleanup(session.close)
        self.assertTrue(termios.tcgetattr(session.fd)[3] & termios.ECHO)

    @unittest.skipIf(os.environ.get("QUILLON_CLI_EMULATOR"), "POSIX signals")
    def test_an_interrupted_prompt_leaves_no_file_and_the_echo_on(self):
        import signal
        import termios
        self.write("fixture.qL2", fixture("accented-password.qL2"))
        self.write("out.txt", b"older")
        session = TerminalSession(self.folder, "decrypt", "fixture.qL2", "out.txt")
        session.read_until(b"Mot de passe :")
        self.assertEqual(self.listing(), ["fixture.qL2", "out.txt"],
                         "decrypt asks for the password before its output exists")
        os.kill(session.pid, signal.SIGINT)
        self.assertEqual(session.finish(keep_terminal=True), -signal.SIGINT)
        self.addCleanup(session.close)
        self.assertTrue(termios.tcgetattr(session.fd)[3] & termios.ECHO)
        self.assertEqual(self.listing(), ["fixture.qL2", "out.txt"])
        self.assertEqual(self.read("out.txt"), b"older")


if __name__ == "__main__":
    run_suite()
