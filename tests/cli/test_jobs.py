"""quillon-cli encrypt and decrypt as a user runs them: texts come back,
containers have their exact layout, and a failed job loses nothing and leaves
nothing behind."""
import os
import random
import resource
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from cli_harness import (CANNOT_READ, CANNOT_WRITE, NEWLINE, NOT_A_CONTAINER, ON_WINDOWS,
                         WRONG_PASSWORD, CliTestCase, command, windows_path, run_suite)


def as_decrypted(text):
    """What decryption gives back for `text`: on Windows a CR LF pair is read as
    one newline and every newline is written as CR LF; elsewhere bytes pass."""
    return text.replace(b"\r\n", b"\n").replace(b"\n", NEWLINE) if ON_WINDOWS else text


TEXTS = {
    "empty": b"",
    "French, Windows-1252": "Déjà l'été : où êtes-vous ?\nÇa va très bien.\n".encode("cp1252"),
    "every byte value": bytes(range(256)) * 2,
    "Ctrl+Z in the middle": b"before\x1aafter\n",
    "CR LF line ends": b"one\r\ntwo\r\n\r\nthree",
    "large, fixed seed": bytes(random.Random(5).choice(b"abc \n\xe9\xff\r") for _ in range(300_000)),
}


class RoundTrip(CliTestCase):
    def test_every_text_comes_back_with_and_without_a_password(self):
        self.write("secret.txt", "Mot de passe sûr\n".encode("utf-8"))
        self.write("empty.txt", b"")
        for text_name, text in TEXTS.items():
            self.write("in.txt", text)
            with self.subTest(text=text_name, password="none"):
                self.assertSucceeds(self.run_cli("encrypt", "in.txt", "plain.qL2"))
                self.assertSucceeds(self.run_cli("decrypt", "plain.qL2", "out.txt"))
                self.assertEqual(self.read("out.txt"), as_decrypted(text))
                self.assertNotIn(b"\n", self.read("plain.qL2"))
            with self.subTest(text=text_name, password="password"):
                options = ["--password-file", "secret.txt"]
                self.assertSucceeds(self.run_cli("encrypt", *options, "in.txt", "c.qL2"))
                self.assertSucceeds(self.run_cli("decrypt", *options, "c.qL2", "out.txt"))
                self.assertEqual(self.read("out.txt"), as_decrypted(text))
                self.assertNotIn(b"\n", self.read("c.qL2"))
            with self.subTest(text=text_name, password="empty, as the window allows"):
                # quillon-cli makes no such container; the window does.
                self.write("window.qL2", b"[QLN20]1&" + self.read("plain.qL2")[len(b"[QLN20]0"):])
                self.assertSucceeds(self.run_cli("decrypt", "--password-file", "empty.txt", "window.qL2",
                                                 "out.txt"))
                self.assertEqual(self.read("out.txt"), as_decrypted(text))

    def test_an_empty_text_gives_the_8_byte_container(self):
        self.write("empty.txt", b"")
        self.assertSucceeds(self.run_cli("encrypt", "empty.txt", "plain.qL2"))
        self.assertEqual(self.read("plain.qL2"), b"[QLN20]0")
        self.write("guarded.qL2", b"[QLN20]1&")
        self.assertSucceeds(self.run_cli("decrypt", "--password-file", "empty.txt", "guarded.qL2", "out.txt"))
        self.assertEqual(self.read("out.txt"), b"")

    def test_the_container_is_the_same_for_lf_and_cr_lf_texts_on_windows(self):
        self.write("lf.txt", b"a\nb\n")
        self.write("crlf.txt", b"a\r\nb\r\n")
        self.assertSucceeds(self.run_cli("encrypt", "lf.txt", "lf.qL2"))
        self.assertSucceeds(self.run_cli("encrypt", "crlf.txt", "crlf.qL2"))
        self.assertEqual(self.read("lf.qL2"), b"[QLN20]0039D299D")
        # Natively a CR is an ordinary byte, passed through unchanged.
        self.assertEqual(self.read("crlf.qL2"),
                         b"[QLN20]0039D299D" if ON_WINDOWS else b"[QLN20]003\r9D29\r9D")

    def test_a_text_that_would_not_come_back_the_same_is_refused_on_windows(self):
        self.write("unix.txt", b"un\ndeux\r\n")
        self.write("windows.txt", b"un\r\ndeux\r\n")
        result = self.run_cli("encrypt", "unix.txt", "unix.qL2", accept_line_end_change=False)
        if ON_WINDOWS:
            self.assertFailsWith(result, 1, "unix.txt: Ce fichier ne redeviendra pas identique au "
                                 "décryptage : ses fins de ligne seront changées, ou ce n'est pas un "
                                 "fichier texte.")
            self.assertEqual(self.listing(), ["unix.txt", "windows.txt"])
            self.assertSucceeds(self.run_cli("encrypt", "--allow-line-end-change", "unix.txt", "unix.qL2",
                                             accept_line_end_change=False))
        else:
            self.assertSucceeds(result)
        self.assertEqual(self.read("unix.qL2"), b"[QLN20]04F2N9D14#4F9S" + (b"9D" if ON_WINDOWS else b"\r9D"))
        self.assertSucceeds(self.run_cli("encrypt", "windows.txt", "windows.qL2", accept_line_end_change=False))
        self.assertFailsWith(self.run_cli("decrypt", "--allow-line-end-change", "windows.qL2", "out.txt"), 2,
                             "option inconnue pour decrypt")

    def test_an_existing_destination_is_replaced_and_the_source_may_be_it(self):
        self.write("text.txt", b"the text\n")
        self.write("c.qL2", b"an older container")
        self.assertSucceeds(self.run_cli("encrypt", "text.txt", "c.qL2"))
        self.assertTrue(self.read("c.qL2").startswith(b"[QLN20]0"))
        # In place: the container is read whole before it is replaced by its text.
        self.assertSucceeds(self.run_cli("decrypt", "c.qL2", "c.qL2"))
        self.assertEqual(self.read("c.qL2"), as_decrypted(b"the text\n"))
        self.assertEqual(self.listing(), ["c.qL2", "text.txt"])

    @unittest.skipIf(ON_WINDOWS, "a Linux pseudo-file")
    def test_a_pseudo_file_that_reports_no_size_is_read_whole(self):
        with open("/proc/version", "rb") as pseudo_file:
            text = pseudo_file.read()
        self.assertEqual(os.stat("/proc/version").st_size, 0)
        self.assertSucceeds(self.run_cli("encrypt", "--quiet", "/proc/version", "c.qL2"))
        self.assertSucceeds(self.run_cli("decrypt", "--quiet", "c.qL2", "out.txt"))
        self.assertEqual(self.read("out.txt"), text)

    def test_windows_paths_with_drive_and_backslashes(self):
        self.write("in.txt", b"path test\n")
        source, container = windows_path(self.path("in.txt")), windows_path(self.path("c.qL2"))
        self.assertSucceeds(self.run_cli("encrypt", source, container))
        self.assertSucceeds(self.run_cli("decrypt", container, windows_path(self.path("out.txt"))))
        self.assertEqual(self.read("out.txt"), as_decrypted(b"path test\n"))


class StandardOutput(CliTestCase):
    def test_dash_writes_the_exact_bytes_to_standard_output(self):
        text = b"line\nCR\r alone, Ctrl+Z \x1a and \xff\n"
        self.write("in.txt", text)
        self.assertSucceeds(self.run_cli("encrypt", "in.txt", "file.qL2"))
        result = self.run_cli("encrypt", "in.txt", "-")
        self.assertSucceeds(result)
        self.assertEqual(result.stdout, self.read("file.qL2"))
        result = self.run_cli("decrypt", "file.qL2", "-")
        self.assertSucceeds(result)
        # Binary standard output: a CR LF written once, never as CR CR LF.
        self.assertEqual(result.stdout, as_decrypted(text))
        self.assertEqual(self.listing(), ["file.qL2", "in.txt"])

    def test_a_device_destination_is_written_in_place(self):
        self.write("in.txt", b"to the device\n")
        device = "NUL" if ON_WINDOWS else "/dev/null"
        self.assertSucceeds(self.run_cli("encrypt", "in.txt", device))
        self.assertEqual(self.listing(), ["in.txt"])


class FailedJobs(CliTestCase):
    def test_a_wrong_password_changes_nothing(self):
        self.write("text.txt", b"the secret text\n")
        self.write("right.pw", b"right\n")
        self.write("wrong.pw", b"Right\n")
        self.assertSucceeds(self.run_cli("encrypt", "--password-file", "right.pw", "text.txt", "c.qL2"))
        self.write("out.txt", b"precious older file")
        before = self.listing()
        for destination in ("out.txt", "-"):
            with self.subTest(destination=destination):
                result = self.run_cli("decrypt", "--password-file", "wrong.pw", "c.qL2", destination)
                self.assertFailsWith(result, 1, "c.qL2: " + WRONG_PASSWORD)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(self.read("out.txt"), b"precious older file")
                self.assertEqual(self.listing(), before)

    def test_a_file_that_is_no_container(self):
        cases = {
            "no ']' at all": b"just some text\n",
            "an empty file": b"",
            "a password field cut short": b"[QLN20]19M20",
            "a password field of 30 characters": b"[QLN20]1" + b"03" * 30 + b"&03",
        }
        for name, data in cases.items():
            with self.subTest(name):
                self.write("bad.qL2", data)
                self.write("out.txt", b"older")
                result = self.run_cli("decrypt", "bad.qL2", "out.txt")
                self.assertFailsWith(result, 1, "bad.qL2: " + NOT_A_CONTAINER)
                self.assertEqual(self.read("out.txt"), b"older")
                self.assertEqual(self.listing(), ["bad.qL2", "out.txt"])

    def test_an_unreadable_source(self):
        os.mkdir(self.path("folder"))
        for source, reason in (("missing.txt", "introuvable"), ("folder", "dossier")):
            for command in ("encrypt", "decrypt"):
                with self.subTest(source=source, command=command):
                    result = self.run_cli(command, source, "out")
                    self.assertFailsWith(result, 1, source + ": " + CANNOT_READ)
                    self.assertIn(reason, result.stderr)
                    self.assertEqual(self.listing(), ["folder"])

    def test_a_read_that_fails_during_the_job_says_why(self):
        # Linux refuses every read of a process's memory at address 0: a
        # regular file that opens, then fails at its first read.
        source = windows_path("/proc/self/mem")
        # Windows' C library gives no reason for a device error (EINVAL): none
        # is made up.
        reason = "\n" if ON_WINDOWS else " (erreur d'entrée-sortie)\n"
        self.write("out.txt", b"older")
        for command in ("encrypt", "decrypt"):
            with self.subTest(command):
                result = self.run_cli(command, source, "out.txt")
                self.assertFailsWith(result, 1, CANNOT_READ + reason)
                self.assertEqual(self.read("out.txt"), b"older")
                self.assertEqual(self.listing(), ["out.txt"])
            # Standard output waits in the scratch file: the failed read is
            # still the source's, not the scratch folder's.
            with self.subTest(command, destination="-"):
                result = self.run_cli(command, source, "-")
                self.assertFailsWith(result, 1, source + ": " + CANNOT_READ + reason)
                self.assertEqual(result.stdout, b"")

    def test_a_destination_that_cannot_be_written(self):
        self.write("in.txt", b"text\n")
        os.mkdir(self.path("folder"))
        for destination in ("no-such-folder/out.qL2", "folder"):
            with self.subTest(destination):
                result = self.run_cli("encrypt", "in.txt", destination)
                self.assertFailsWith(result, 1, CANNOT_WRITE)
                self.assertEqual(self.listing(), ["folder", "in.txt"])
                self.assertEqual(os.listdir(self.path("folder")), [])


@unittest.skipIf(ON_WINDOWS, "POSIX reasons; the Windows ones come from GetLastError")
class Reasons(CliTestCase):
    """Every failure says the system's reason, never a bare Erreur 003 or 004,
    nor a wrong one."""

    def run_with(self, arguments, **options):
        options.setdefault("stdin", subprocess.DEVNULL)
        options.setdefault("stdout", subprocess.DEVNULL)
        result = subprocess.run(command(*arguments), cwd=self.folder, stderr=subprocess.PIPE, timeout=60, **options)
        return result.returncode, result.stderr.decode("utf-8")

    def test_each_failure_names_its_reason(self):
        self.write("in.txt", b"text\n" * 100_000)
        os.mkfifo(self.path("fifo"))
        os.symlink("self/x", self.path("self"))
        os.symlink("self/out.qL2", self.path("into-loop"))

        def closed_pipe():
            read_end, write_end = os.pipe()
            os.close(read_end)
            return {"stdout": write_end}

        def read_only_descriptor_0():
            return {"stdin": open(os.devnull, "rb")}

        def few_descriptors():
            return {"preexec_fn": lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (4, 4))}

        cases = {
            "a missing folder named with a slash": ("newdir/", {}, CANNOT_WRITE + " (fichier ou dossier introuvable)"),
            "a named pipe no program reads": ("fifo", {}, CANNOT_WRITE + " (aucun programme ne lit ce tube"),
            "a link into a loop": ("into-loop", {}, CANNOT_WRITE + " (trop de liens symboliques"),
            "a standard output whose reader has gone": ("-", closed_pipe, CANNOT_WRITE + " (le programme qui lisait"),
            "a descriptor open for reading only": ("/dev/fd/0", read_only_descriptor_0,
                                                   CANNOT_WRITE + " (le descripteur 0 est ouvert en lecture seule)"),
            "too few descriptors": ("out.qL2", few_descriptors, " (trop de fichiers ouverts par le programme)"),
        }
        for name, (destination, options, text) in cases.items():
            with self.subTest(name):
                status, message = self.run_with(["encrypt", "in.txt", destination], **(options() if options else {}))
                self.assertEqual(status, 1, message)
                self.assertIn(text, message)
                self.assertEqual(sorted(self.listing()), ["fifo", "in.txt", "into-loop", "self"])
                self.assertTrue(os.path.islink(self.path("into-loop")))

    def test_a_standard_output_that_does_not_wait_gets_everything(self):
        """A non-blocking pipe refuses writes (EAGAIN) while its reader is slow."""
        self.write("in.txt", b"text\n" * 100_000)
        self.assertSucceeds(self.run_cli("encrypt", "in.txt", "expected.qL2"))
        reader = subprocess.Popen(["sh", "-c", "sleep 0.5; exec cat > received.qL2"], cwd=self.folder,
                                  stdin=subprocess.PIPE)
        os.set_blocking(reader.stdin.fileno(), False)
        status, message = self.run_with(["encrypt", "in.txt", "-"], stdout=reader.stdin)
        reader.stdin.close()
        reader.wait()
        self.assertEqual(status, 0, message)
        self.assertEqual(self.read("received.qL2"), self.read("expected.qL2"))


def cut_to_a_third(path):
    os.truncate(path, os.path.getsize(path) // 3)


def grow_by_2_mb(path):
    with open(path, "ab") as f:
        f.write(b"0" * 2_000_000)


def rewrite_at_the_same_size(path):
    """Only the system's times tell: the length read is the length counted."""
    with open(path, "r+b") as f:
        f.write(b"X" * 1000)


EDITOR_TEXT = b"the editor's newer text\n"


def save_anew_by_rename(path):
    """As an editor saves: a new file renamed over the old one."""
    with open(path + ".new", "wb") as f:
        f.write(EDITOR_TEXT)
    os.rename(path + ".new", path)


@unittest.skipIf(ON_WINDOWS, "/proc and POSIX signals; the window's test covers the Windows build")
class ChangedSource(CliTestCase):
    """The passes read the source twice: a source cut, grown or rewritten in
    place between the count and the end of the pass must fail the job, not
    give a container or a text that matches neither version."""

    SOURCE_CHANGED = CANNOT_READ + " (le fichier source a changé pendant le travail)\n"
    BIG_TEXT = b"Une ligne de texte assez longue pour que le travail dure.\n" * 350_000  # 20 MB

    def change_source_in_the_pass(self, process, source, change):
        """Stops the job again and again, and applies `change` to the source
        once, while the job is stopped in the middle of its pass: its output
        has had its first block, and the source is not yet read to its end.
        The decision is taken on a stopped process, so no race can make it
        wrong; returns False when the job ended before it was caught."""
        size = os.path.getsize(self.path(source))
        while process.poll() is None:
            os.kill(process.pid, signal.SIGSTOP)
            try:
                if self.wait_until_stopped(process.pid):
                    position, output_size = self.where_the_job_stands(process.pid, self.path(source))
                    if output_size > 0 and position is not None and position < size:
                        change(self.path(source))
                        return True
            finally:
                os.kill(process.pid, signal.SIGCONT)
            time.sleep(0.001)
        return False

    def assertFailsAsChanged(self, job, source, destination, change, expected=None, stdout=subprocess.DEVNULL,
                             pass_fds=(), env=None, options=()):
        """Runs the job (with `options`), applies `change` to the source's path in its pass,
        and expects it to fail with `expected` (Erreur 004 for a changed
        source when None). A `destination` None leaves the output to be
        named after the source."""
        operands = (*options, source) if destination is None else (*options, source, destination)
        with tempfile.TemporaryFile() as stderr:
            process = subprocess.Popen(command(job, *operands), cwd=self.folder, stdin=subprocess.DEVNULL,
                                       stdout=stdout, stderr=stderr, pass_fds=pass_fds, env=env)
            caught = self.change_source_in_the_pass(process, source, change)
            status = process.wait(timeout=120)
            stderr.seek(0)
            message = stderr.read().decode("utf-8")
        self.assertTrue(caught, "the job ended before its pass could be caught")
        self.assertEqual(status, 1, message)
        self.assertEqual(message, expected or f"quillon-cli: {source}: {self.SOURCE_CHANGED}")

    @staticmethod
    def wait_until_stopped(pid):
        while True:
            try:
                with open(f"/proc/{pid}/stat") as stat:
                    state = stat.read().rsplit(")", 1)[1].split()[0]
            except OSError:
                return False
            if state in "TtZX":
                return state in "Tt"

    def where_the_job_stands(self, pid, source):
        """The offset the job has read its source to, and the size of its
        output (the one other file it holds in the test's folder)."""
        position, output_size = None, 0
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                target = os.readlink(f"/proc/{pid}/fd/{fd}")
                if target == source:
                    with open(f"/proc/{pid}/fdinfo/{fd}") as info:
                        position = int(info.readline().split()[1])
                elif target.startswith(self.folder + "/"):
                    output_size = os.stat(f"/proc/{pid}/fd/{fd}").st_size
            except OSError:
                continue
        return position, output_size

    def test_a_source_cut_grown_or_rewritten_during_the_pass_fails_with_erreur_004(self):
        self.write("text.txt", self.BIG_TEXT)
        self.assertSucceeds(self.run_cli("encrypt", "text.txt", "c.qL2"))
        changes = {"cut": cut_to_a_third, "grown": grow_by_2_mb, "rewritten at the same size": rewrite_at_the_same_size}
        for job, source, destination, original in (("encrypt", "text.txt", "out.qL2", self.BIG_TEXT),
                                                   ("decrypt", "c.qL2", "out.txt", self.read("c.qL2"))):
            for name, change in changes.items():
                with self.subTest(job=job, change=name):
                    self.write(source, original)
                    self.write(destination, b"older file")
                    before = self.listing()
                    self.assertFailsAsChanged(job, source, destination, change)
                    self.assertEqual(self.read(destination), b"older file")
                    self.assertEqual(self.listing(), before)

    def test_a_source_saved_anew_while_it_is_also_the_destination_is_kept(self):
        """`encrypt f f` while an editor saves f by rename: the job read the
        old file to its end, but must not replace the editor's newer one."""
        for job in ("encrypt", "decrypt"):
            with self.subTest(job):
                self.write("f", self.BIG_TEXT)
                if job == "decrypt":
                    self.assertSucceeds(self.run_cli("encrypt", "f", "f"))
                self.assertFailsAsChanged(job, "f", "f", save_anew_by_rename)
                self.assertEqual(self.read("f"), EDITOR_TEXT)
                self.assertEqual(self.listing(), ["f"])


    def test_a_source_changed_in_the_pass_writes_nothing_to_standard_output(self):
        """Standard output takes the output only after a complete pass, from
        a scratch file in TMPDIR (here a folder of the test's, where the
        job's progress is seen): a job that fails at its end adds nothing to
        '-' or to a /dev/fd/N, which hold only what they held before."""
        self.write("text.txt", self.BIG_TEXT)
        self.assertSucceeds(self.run_cli("encrypt", "text.txt", "c.qL2"))
        os.mkdir(self.path("scratch"))
        elsewhere = tempfile.mkdtemp(prefix="quillon-cli-output-")
        self.addCleanup(shutil.rmtree, elsewhere, ignore_errors=True)
        log_path = os.path.join(elsewhere, "log")
        environment = dict(os.environ, TMPDIR=self.path("scratch"))
        for job, source, original in (("encrypt", "text.txt", self.BIG_TEXT), ("decrypt", "c.qL2", self.read("c.qL2"))):
            for output in ("-", "/dev/fd/N"):
                with self.subTest(job=job, output=output):
                    self.write(source, original)
                    with open(log_path, "wb") as log:
                        log.write(b"kept\n")
                        log.flush()
                        destination = "-" if output == "-" else f"/dev/fd/{log.fileno()}"
                        self.assertFailsAsChanged(job, source, destination, rewrite_at_the_same_size,
                                                  stdout=log if output == "-" else subprocess.DEVNULL,
                                                  pass_fds=(log.fileno(),), env=environment)
                    with open(log_path, "rb") as log:
                        self.assertEqual(log.read(), b"kept\n")
                    self.assertEqual(os.listdir(self.path("scratch")), [])

    def test_a_destination_written_by_another_program_meanwhile_is_kept(self):
        self.write("text.txt", self.BIG_TEXT)
        self.write("out.qL2", b"older container")
        self.assertFailsAsChanged("encrypt", "text.txt", "out.qL2", lambda _: save_anew_by_rename(self.path("out.qL2")),
                                  "quillon-cli: out.qL2: " + CANNOT_WRITE +
                                  " (le fichier a changé pendant le travail ; il est laissé tel quel)\n")
        self.assertEqual(self.read("out.qL2"), EDITOR_TEXT)
        self.assertEqual(self.listing(), ["out.qL2", "text.txt"])

    CREATED_MEANWHILE = ("quillon-cli: out.qL2: " + CANNOT_WRITE +
                         " (le fichier a été créé pendant le travail ; il est laissé tel quel)\n")

    def test_a_destination_created_by_another_program_during_the_pass_is_kept(self):
        self.write("text.txt", self.BIG_TEXT)
        self.assertFailsAsChanged("encrypt", "text.txt", "out.qL2",
                                  lambda _: self.write("out.qL2", b"another program's"), self.CREATED_MEANWHILE)
        self.assertEqual(self.read("out.qL2"), b"another program's")
        self.assertEqual(self.listing(), ["out.qL2", "text.txt"])

    def test_an_output_named_after_its_source_and_created_during_the_pass_is_kept(self):
        """The name is the program's own choice, and the file another's: it
        is never replaced, --force or not, as a DESTINATION given is not."""
        for options in ((), ("--force",)):
            with self.subTest(options=options):
                self.write("out.txt", self.BIG_TEXT)
                self.assertFailsAsChanged("encrypt", "out.txt", None,
                                          lambda _: self.write("out.qL2", b"another program's"),
                                          self.CREATED_MEANWHILE, options=options)
                self.assertEqual(self.read("out.qL2"), b"another program's")
                self.assertEqual(self.listing(), ["out.qL2", "out.txt"])
                os.remove(self.path("out.qL2"))

    def test_a_destination_created_while_the_source_is_copied_is_kept(self):
        """Standard input is copied whole before the output is opened: a
        file that appears then was not there when the job began either."""
        os.mkdir(self.path("scratch"))
        process = subprocess.Popen(command("encrypt", "-", "out.qL2"), cwd=self.folder, stdin=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   env={**os.environ, "TMPDIR": self.path("scratch")})
        try:
            process.stdin.write(b"text\n")
            process.stdin.flush()
            # The copy has begun once the job holds its scratch file.
            deadline = time.monotonic() + 20
            while not self.holds_a_file_in(process.pid, self.path("scratch")):
                self.assertLess(time.monotonic(), deadline, "the job never began its copy")
                time.sleep(0.01)
            self.write("out.qL2", b"another program's")
            process.stdin.close()
            status = process.wait(timeout=60)
            message = process.stderr.read().decode("utf-8")
        finally:
            process.kill()
            process.wait()
            process.stderr.close()
        self.assertEqual((status, message), (1, self.CREATED_MEANWHILE))
        self.assertEqual(self.read("out.qL2"), b"another program's")
        self.assertEqual(self.listing(), ["out.qL2", "scratch"])

    @staticmethod
    def holds_a_file_in(pid, folder):
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                if os.readlink(f"/proc/{pid}/fd/{fd}").startswith(folder + "/"):
                    return True
            except OSError:
                continue
        return False


@unittest.skipIf(ON_WINDOWS, "POSIX ACLs")
class FolderRules(CliTestCase):
    """A new file is made as every other program's new file in its folder is
    made (0666 through the umask and the folder's default ACL); a replaced
    file keeps what it had, and gains nothing from the folder."""

    def acl_of(self, name):
        listing = subprocess.run(["getfacl", "--omit-header", "--absolute-names", self.path(name)],
                                 capture_output=True, text=True, check=True).stdout
        return sorted(line for line in listing.splitlines() if line)

    def test_a_new_file_follows_the_default_acl_and_a_replaced_one_keeps_its_own(self):
        if shutil.which("setfacl") is None:
            self.skipTest("setfacl is missing (the acl package)")
        os.mkdir(self.path("prive"))
        # The group may write, others get nothing, one other user may read.
        made = subprocess.run(["setfacl", "-d", "-m", "u::rw,g::rw,o::-,u:65534:r", self.path("prive")],
                              capture_output=True)
        if made.returncode != 0:
            self.skipTest("no ACLs on this file system: " + made.stderr.decode())
        self.write("text.txt", b"secret\n")
        self.assertSucceeds(self.run_cli("encrypt", "text.txt", "c.qL2"))
        self.write("prive/by-another-program.txt", b"")
        self.write("prive/old.txt", b"old")
        subprocess.run(["setfacl", "-b", self.path("prive/old.txt")], check=True)
        os.chmod(self.path("prive/old.txt"), 0o640)
        mask = os.umask(0o022)
        try:
            for destination in ("prive/texte.txt", "prive/old.txt"):
                self.assertSucceeds(self.run_cli("decrypt", "c.qL2", destination))
        finally:
            os.umask(mask)
        self.assertEqual(os.stat(self.path("prive/texte.txt")).st_mode & 0o777, 0o660)
        self.assertEqual(self.acl_of("prive/texte.txt"), self.acl_of("prive/by-another-program.txt"))
        self.assertEqual(os.stat(self.path("prive/old.txt")).st_mode & 0o777, 0o640)
        self.assertEqual(self.acl_of("prive/old.txt"), ["group::r--", "other::---", "user::rw-"])


class Refusals(CliTestCase):
    """What a hostile or careless command line may name, refused before
    anything is written."""

    @unittest.skipIf(ON_WINDOWS, "a POSIX named pipe")
    def test_a_named_pipe_with_no_writer_is_refused_at_once(self):
        os.mkfifo(self.path("pipe"))
        for job in ("encrypt", "decrypt"):
            with self.subTest(job):
                # Opening the pipe the usual way would wait for a writer forever.
                result = subprocess.run(command(job, "pipe", "out"), cwd=self.folder, timeout=10,
                                        stdin=subprocess.DEVNULL, capture_output=True)
                self.assertEqual(result.returncode, 1)
                self.assertIn(CANNOT_READ + " (c'est un tube nommé qu'aucun programme n'écrit)",
                              result.stderr.decode("utf-8"))
                self.assertEqual(self.listing(), ["pipe"])

    def test_a_read_only_destination_is_kept_even_for_root(self):
        """Root may write any file, but a file its owner made read-only is not
        replaced, as on Windows."""
        self.write("text.txt", b"text\n")
        self.assertSucceeds(self.run_cli("encrypt", "text.txt", "c.qL2"))
        for job, source, destination in (("encrypt", "text.txt", "locked.qL2"),
                                         ("decrypt", "c.qL2", "locked.txt")):
            with self.subTest(job):
                self.write(destination, b"kept")
                os.chmod(self.path(destination), 0o444)
                result = self.run_cli(job, source, destination)
                self.assertFailsWith(result, 1, CANNOT_WRITE + " (le fichier est en lecture seule)")
                self.assertEqual(self.read(destination), b"kept")
        self.assertEqual(self.listing(), ["c.qL2", "locked.qL2", "locked.txt", "text.txt"])

    @unittest.skipIf(ON_WINDOWS, "/proc")
    def test_another_processes_open_file_is_not_taken_from_it(self):
        """A log that a running program appends to, named through that
        program's entries in /proc: replacing it would lose every line the
        program writes afterwards."""
        self.write("text.txt", b"text\n")
        self.write("log", b"line 1\n")
        before = os.stat(self.path("log")).st_ino
        with open(self.path("log"), "ab") as log:
            holder = subprocess.Popen(["sleep", "60"], stdout=log)
        try:
            for destination in (f"/proc/{holder.pid}/fd/1", f"/proc/{holder.pid}/root{self.path('log')}"):
                with self.subTest(destination):
                    result = self.run_cli("encrypt", "text.txt", destination)
                    self.assertFailsWith(result, 1, destination + ": " + CANNOT_WRITE +
                                         " (le chemin passe par /proc chez un autre processus")
        finally:
            holder.kill()
            holder.wait()
        self.assertEqual(os.stat(self.path("log")).st_ino, before)
        self.assertEqual(self.read("log"), b"line 1\n")
        self.assertEqual(self.listing(), ["log", "text.txt"])

    @unittest.skipIf(ON_WINDOWS, "the append-only attribute of Linux file systems")
    def test_an_append_only_folder_keeps_its_files_and_gets_no_temporary_one(self):
        """chattr +a: names may be added, none removed. A file there cannot be
        replaced, and a temporary file left there could never be removed."""
        os.mkdir(self.path("journal"))
        self.write("journal/old.qL2", b"kept")
        self.write("text.txt", b"text\n")
        made = subprocess.run(["chattr", "+a", self.path("journal")], capture_output=True)
        if made.returncode != 0:
            self.skipTest("no append-only attribute here: " + made.stderr.decode())
        try:
            result = self.run_cli("encrypt", "text.txt", "journal/old.qL2")
            self.assertFailsWith(result, 1, "journal/old.qL2: " + CANNOT_WRITE +
                                 " (le dossier n'accepte que des ajouts")
            self.assertSucceeds(self.run_cli("encrypt", "text.txt", "journal/new.qL2"))
            self.assertEqual(sorted(os.listdir(self.path("journal"))), ["new.qL2", "old.qL2"])
            self.assertEqual(self.read("journal/old.qL2"), b"kept")
        finally:
            subprocess.run(["chattr", "-a", self.path("journal")], check=True)

    @unittest.skipIf(ON_WINDOWS, "the kernel's rule for links in sticky folders")
    def test_a_link_planted_in_a_shared_folder_is_not_followed(self):
        """Run as root, a link that another user put in a folder like /tmp
        must not lead the output to a root-only file."""
        if os.geteuid() != 0:
            self.skipTest("giving a link to another owner needs root")
        os.mkdir(self.path("private"), 0o700)
        self.write("private/precious", b"root's own file")
        os.mkdir(self.path("tmp"))
        os.chmod(self.path("tmp"), 0o1777)
        os.symlink(self.path("private/precious"), self.path("tmp/out.txt"))
        os.lchown(self.path("tmp/out.txt"), 65534, 65534)
        self.write("text.txt", b"text\n")
        result = self.run_cli("encrypt", "text.txt", "tmp/out.txt")
        self.assertFailsWith(result, 1, "tmp/out.txt: " + CANNOT_WRITE + " (c'est un lien symbolique")
        self.assertEqual(self.read("private/precious"), b"root's own file")
        self.assertEqual(sorted(os.listdir(self.path("tmp"))), ["out.txt"])
        self.assertEqual(os.listdir(self.path("private")), ["precious"])


if __name__ == "__main__":
    run_suite()
