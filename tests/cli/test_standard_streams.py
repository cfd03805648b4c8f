"""Standard output, standard input and the other streams the program is
handed: output is written where standard output stands, whatever it is
(after what it already holds, never over it), names of standard output are
standard output, standard input and pipes are sources, and closed standard
streams neither take the job's files nor hide what failed."""
import os
import select
import shutil
import subprocess
import tempfile
import unittest

from cli_harness import CANNOT_READ, CANNOT_WRITE, NEWLINE, ON_WINDOWS, CliTestCase, TerminalSession, command, run_suite

TEXT = "Déjà l'été.\nUne deuxième ligne.\n".encode("cp1252")
DECODED = TEXT.replace(b"\n", NEWLINE)


class WhereStandardOutputStands(CliTestCase):
    """The passes rewind the stream they write: handed the inherited standard
    output, they would write over what it holds before."""

    def setUp(self):
        super().setUp()
        self.write("a.txt", TEXT)
        self.write("b.txt", b"B" * 100_000 + b"\n")
        self.assertSucceeds(self.run_cli("encrypt", "a.txt", "a.qL2"))
        self.assertSucceeds(self.run_cli("encrypt", "b.txt", "b.qL2"))

    def names_of_standard_output(self):
        return ["-"] if ON_WINDOWS else ["-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"]

    def test_output_follows_what_the_file_already_holds(self):
        for name in self.names_of_standard_output():
            for mode in ("wb", "ab"):
                with self.subTest(name=name, opened=mode):
                    if os.path.exists(self.path("both.txt")):
                        os.remove(self.path("both.txt"))
                    with open(self.path("both.txt"), mode) as output:
                        output.write(b"EN-TETE\n")
                        output.flush()
                        self.assertSucceeds(self.run_cli("decrypt", "b.qL2", name, stdout=output))
                        self.assertSucceeds(self.run_cli("decrypt", "a.qL2", name, stdout=output))
                    self.assertEqual(self.read("both.txt"),
                                     b"EN-TETE\n" + self.read("b.txt").replace(b"\n", NEWLINE) + DECODED)
                    self.assertEqual(self.listing(), ["a.qL2", "a.txt", "b.qL2", "b.txt", "both.txt"])

    def test_a_failed_job_adds_nothing_to_standard_output(self):
        self.write("bad.qL2", b"no container here")
        with open(self.path("log"), "wb") as output:
            output.write(b"kept\n")
            output.flush()
            result = self.run_cli("decrypt", "bad.qL2", "-", stdout=output)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(self.read("log"), b"kept\n")

    @unittest.skipIf(ON_WINDOWS, "a Linux pipe")
    def test_a_pipe_takes_the_whole_output(self):
        for name in self.names_of_standard_output():
            with self.subTest(name):
                result = subprocess.run(command("encrypt", "b.txt", name), cwd=self.folder,
                                        stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, self.read("b.qL2"))

    @unittest.skipIf(ON_WINDOWS, "a descriptor named by /dev/fd")
    def test_another_descriptor_named_by_dev_fd_is_written_where_it_stands(self):
        with open(self.path("log"), "ab") as log:
            log.write(b"before\n")
            log.flush()
            result = subprocess.run(command("decrypt", "a.qL2", f"/dev/fd/{log.fileno()}"), cwd=self.folder,
                                    stdin=subprocess.DEVNULL, capture_output=True, pass_fds=(log.fileno(),))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.read("log"), b"before\n" + DECODED)

    @unittest.skipIf(ON_WINDOWS, "a POSIX pseudo-terminal")
    def test_the_bar_is_cleared_before_the_text_reaches_the_same_terminal(self):
        self.write("long.txt", b"texte " * 200_000)
        self.assertSucceeds(self.run_cli("encrypt", "long.txt", "long.qL2"))
        session = TerminalSession(self.folder, "decrypt", "long.qL2", "-")
        self.assertEqual(session.finish(), 0)
        text_starts = session.output.index(b"texte")
        self.assertIn(b"100%", session.output[:text_starts], "the bar is drawn")
        self.assertRegex(session.output[session.output.rindex(b"100%", 0, text_starts) + 4:text_starts],
                         rb"^\r +\r$", "only the clearing lies between the bar and the text")


class StandardInputAsSource(CliTestCase):
    def test_dash_reads_standard_input_for_both_jobs(self):
        self.write("a.txt", TEXT)
        self.assertSucceeds(self.run_cli("encrypt", "a.txt", "a.qL2"))
        for job, data, expected in (("encrypt", TEXT, self.read("a.qL2")), ("decrypt", self.read("a.qL2"), DECODED)):
            with self.subTest(job=job, stdin="file"):
                result = self.run_cli(job, "-", "-", input=data)
                self.assertSucceeds(result)
                self.assertEqual(result.stdout, expected)
            if not ON_WINDOWS:
                with self.subTest(job=job, stdin="pipe"):
                    result = subprocess.run(command(job, "-", "out"), cwd=self.folder, input=data,
                                            capture_output=True)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(self.read("out"), expected)
        self.assertEqual(self.listing(), ["a.qL2", "a.txt"] + ([] if ON_WINDOWS else ["out"]))

    def test_standard_input_is_read_from_where_it_stands(self):
        with tempfile.TemporaryFile() as given:
            given.write(b"skipped\n" + TEXT)
            given.seek(len(b"skipped\n"))
            self.assertSucceeds(self.run_cli("encrypt", "-", "c.qL2", stdin=given))
        self.assertSucceeds(self.run_cli("decrypt", "c.qL2", "out.txt"))
        self.assertEqual(self.read("out.txt"), DECODED)

    @unittest.skipIf(ON_WINDOWS, "Linux names of standard input")
    def test_every_name_of_standard_input_reads_after_the_password_line(self):
        """Reopened by its name, a regular file on standard input would start
        over from its beginning, and the password line would be enciphered
        into the container."""
        for name in ("-", "/dev/stdin", "/dev/fd/0", "/proc/self/fd/0"):
            with self.subTest(source=name):
                result = self.run_cli("encrypt", "--password-file", "-", name, "c.qL2",
                                      input=b"MonMotDePasse\n" + TEXT)
                self.assertSucceeds(result)
                result = self.run_cli("decrypt", "--password-file", "-", "c.qL2", "-",
                                      input=b"MonMotDePasse\n")
                self.assertSucceeds(result)
                self.assertEqual(result.stdout, DECODED)
        # Through a pipe it stays where the line ended too.
        result = subprocess.run(command("encrypt", "--password-file", "-", "/dev/stdin", "p.qL2"),
                                cwd=self.folder, input=b"MonMotDePasse\n" + TEXT, capture_output=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        result = self.run_cli("decrypt", "--password-file", "-", "p.qL2", "-", input=b"MonMotDePasse\n")
        self.assertEqual(result.stdout, DECODED)

    @unittest.skipIf(ON_WINDOWS, "Linux pipes and named pipes")
    def test_a_pipe_or_a_named_pipe_with_a_writer_is_a_source(self):
        self.write("big.txt", b"ligne de texte\n" * 200_000)  # more than a pipe holds
        self.assertSucceeds(self.run_cli("encrypt", "big.txt", "expected.qL2"))
        os.mkfifo(self.path("fifo"))
        with self.subTest("named pipe"):
            # The program refuses a named pipe that has no writer yet, so the
            # writer must have opened it first: a read end held here lets its
            # open return, and its first bytes show that it has. Killed
            # whatever happens, a writer left blocked would hold the test
            # runner's pipe open for ever.
            held = os.open(self.path("fifo"), os.O_RDONLY | os.O_NONBLOCK)
            writer = subprocess.Popen(["sh", "-c", "exec cat big.txt > fifo"], cwd=self.folder,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                select.select([held], [], [], 10)
                self.assertSucceeds(self.run_cli("encrypt", "fifo", "out.qL2"))
                writer.wait(timeout=10)
            finally:
                writer.kill()
                writer.wait()
                os.close(held)
            self.assertEqual(self.read("out.qL2"), self.read("expected.qL2"))
        with self.subTest("process substitution"):
            result = subprocess.run(["bash", "-c", '"$@" encrypt <(cat big.txt) out.qL2', "bash", *command()],
                                    cwd=self.folder, stdin=subprocess.DEVNULL, capture_output=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(self.read("out.qL2"), self.read("expected.qL2"))

    def test_devices_and_folders_stay_refused(self):
        os.mkdir(self.path("folder"))
        device = "NUL" if ON_WINDOWS else "/dev/zero"
        for job in ("encrypt", "decrypt"):
            for source, reason in ((device, "c'est un périphérique"),
                                   ("folder", "dossier"),
                                   ("-", "l'entrée standard est un périphérique")):
                with self.subTest(job=job, source=source):
                    # Standard input is the null device: a device too.
                    result = self.run_cli(job, source, "out", stdin=subprocess.DEVNULL)
                    self.assertFailsWith(result, 1, CANNOT_READ)
                    self.assertIn(reason, result.stderr)
                    self.assertEqual(self.listing(), ["folder"])

    @unittest.skipIf(ON_WINDOWS, "a Unix socket's name")
    def test_a_socket_named_as_source_says_it_is_a_socket(self):
        import socket
        with socket.socket(socket.AF_UNIX) as listening:
            listening.bind(self.path("sock"))
            for arguments in (("encrypt", "sock", "out"), ("decrypt", "--password-file", "sock", "sock", "out")):
                with self.subTest(arguments[0]):
                    result = self.run_cli(*arguments)
                    self.assertFailsWith(result, 1, "sock: ")
                    self.assertIn("(c'est un socket, qui ne s'ouvre pas comme un fichier", result.stderr)
                    self.assertEqual(self.listing(), ["sock"])


@unittest.skipIf(ON_WINDOWS, "POSIX descriptors closed at start")
class ClosedStandardStreams(CliTestCase):
    def run_closed(self, redirections, *arguments):
        return subprocess.run(["sh", "-c", f'exec "$@" {redirections}', "sh", *command(*arguments)],
                              cwd=self.folder, capture_output="2>&-" not in redirections,
                              stdin=None if "<&-" in redirections else subprocess.DEVNULL)

    def test_no_file_of_the_job_becomes_a_standard_stream(self):
        """With 0 to 2 closed, the container would become descriptor 2 and
        take the warning about '£' in a password."""
        self.write("text.txt", b"un texte\n")
        self.write("pound.pw", "avant£après\n".encode("utf-8"))
        result = self.run_closed("<&- >&- 2>&-", "encrypt", "--password-file", "pound.pw", "text.txt", "c.qL2")
        self.assertEqual(result.returncode, 0)
        container = self.read("c.qL2")
        self.assertTrue(container.startswith(b"[QLN20]1"), container)
        self.assertNotIn("attention".encode("utf-8"), container)
        self.assertSucceeds(self.run_cli("decrypt", "--password-file", "pound.pw", "c.qL2", "out.txt"))
        self.assertEqual(self.read("out.txt"), b"un texte\n")

    @unittest.skipIf(ON_WINDOWS, "Linux mount namespaces")
    def test_without_a_null_device_a_closed_standard_stream_stops_the_program(self):
        """An empty /dev, as in a bare container: nothing can take the closed
        stream's place, so the first file of the job would."""
        if os.geteuid() != 0 or shutil.which("unshare") is None:
            self.skipTest("a mount namespace needs root")
        self.write("text.txt", b"un texte\n")
        self.write("pound.pw", "avant£après\n".encode("utf-8"))
        bare = 'mount -t tmpfs none /dev && exec "$@"'
        for closed, name, told_on in ((0, "l'entrée standard", "stderr"), (1, "la sortie standard", "stderr"),
                                      (2, "l'erreur standard", "stdout")):
            with self.subTest(closed=closed):
                line = ["sh", "-c", f'exec "$@" {closed}>&-', "sh", *command(
                    "encrypt", "--password-file", "pound.pw", "-" if closed else "text.txt", "c.qL2")]
                with open(self.path("text.txt"), "rb") as text:
                    result = subprocess.run(["unshare", "-m", "sh", "-c", bare, "sh", *line], cwd=self.folder,
                                            stdin=text, capture_output=True, timeout=60)
                self.assertEqual(result.returncode, 1, result)
                told = (result.stdout if told_on == "stdout" else result.stderr).decode("utf-8")
                self.assertIn(f"quillon-cli: {name} est fermée et /dev/null ne peut être ouvert à sa place", told)
                self.assertIn("rien n'est fait", told)
                self.assertEqual(self.listing(), ["pound.pw", "text.txt"])

    def test_a_closed_standard_stream_is_named_as_such(self):
        self.write("a.txt", TEXT)
        for redirections, source, destination, text in (
                (">&-", "a.txt", "-", CANNOT_WRITE + " (la sortie standard est fermée)"),
                (">&-", "a.txt", "/dev/stdout", CANNOT_WRITE + " (la sortie standard est fermée)"),
                ("<&-", "-", "out.qL2", CANNOT_READ + " (l'entrée standard est fermée)"),
                ("", "a.txt", "/dev/fd/7", CANNOT_WRITE + " (le descripteur 7 est fermé)")):
            with self.subTest(redirections=redirections, source=source, destination=destination):
                result = self.run_closed(redirections, "encrypt", source, destination)
                self.assertEqual(result.returncode, 1)
                self.assertIn(text, result.stderr.decode("utf-8"))
                self.assertEqual(self.listing(), ["a.txt"])


    @unittest.skipIf(ON_WINDOWS, "POSIX descriptors")
    def test_a_descriptor_that_cannot_take_the_output_is_refused_before_the_pass(self):
        """Refused before anything is read or made: with TMPDIR missing, a
        pass would fail on the scratch file and blame the folder instead."""
        self.write("a.txt", TEXT)
        for redirections, destination, reason in (
                ("3< a.txt", "/dev/fd/3", "le descripteur 3 est ouvert en lecture seule"),
                ("1< a.qL2", "-", "la sortie standard est ouverte en lecture seule"),
                ("1< a.qL2", "/proc/self/fd/1", "la sortie standard est ouverte en lecture seule"),
                ("3< .", "/dev/fd/3", "c'est un dossier")):
            with self.subTest(redirections=redirections, destination=destination):
                self.write("a.qL2", b"kept")
                with open(self.path("a.txt"), "rb") as source:
                    result = subprocess.run(["sh", "-c", f'exec "$@" {redirections}', "sh",
                                             *command("encrypt", "-", destination)], cwd=self.folder,
                                            stdin=source, capture_output=True,
                                            env=dict(os.environ, TMPDIR=self.path("missing")), timeout=60)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode("utf-8"),
                                 f"quillon-cli: {destination}: {CANNOT_WRITE} ({reason})\n")
                self.assertEqual(self.read("a.qL2"), b"kept")
                self.assertEqual(self.listing(), ["a.qL2", "a.txt"])


if __name__ == "__main__":
    run_suite()
