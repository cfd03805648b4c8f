"""The ends of a job that the job does not choose: a kill in the middle of
either job leaves no file beside the destination, a standard error whose
reader has gone does not stop the clean-up, and a core dump never holds the
password."""
import array
import fcntl
import glob
import os
import resource
import shutil
import signal
import subprocess
import termios
import time
import unittest

from cli_harness import ON_WINDOWS, CliTestCase, TerminalSession, command, run_suite

BIG_TEXT = b"Une ligne de texte assez longue pour que le travail dure.\n" * 1_000_000  # 58 MB


class Killed(CliTestCase):
    def wait_for_temporary_output(self, process):
        """Waits until the job has its temporary output open: natively an
        unnamed file in the folder (/proc shows it deleted), under Wine a
        file marked for deletion, whose name shows until the end. The mark
        follows the file's creation by one call, so the job is known to
        have set it once it has written into the file."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and process.poll() is None:
            if ON_WINDOWS:
                if any(name.endswith(".tmp") and os.path.getsize(os.path.join(self.folder, name)) > 0
                       for name in self.listing()):
                    return
            else:
                for link in glob.glob(f"/proc/{process.pid}/fd/*"):
                    try:
                        target = os.readlink(link)
                    except OSError:
                        continue
                    if target.startswith(self.folder + "/") and target.endswith("(deleted)"):
                        return
            time.sleep(0.005)
        self.fail("the job never opened its output")

    def test_a_kill_in_the_middle_leaves_no_file(self):
        """SIGKILL: nothing of the program runs any more. Under Wine the
        Windows process ends at once as with TerminateProcess."""
        self.write("text.txt", BIG_TEXT)
        self.assertSucceeds(self.run_cli("encrypt", "text.txt", "c.qL2"))
        self.write("out.txt", b"older text")
        self.write("out.qL2", b"older container")
        for job in (["encrypt", "text.txt", "out.qL2"], ["decrypt", "c.qL2", "out.txt"]):
            with self.subTest(job[0]):
                process = subprocess.Popen(command(*job), cwd=self.folder, stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                self.wait_for_temporary_output(process)
                process.kill()
                self.assertEqual(process.wait(), -signal.SIGKILL)
                # Wine's server closes a dead process's files a moment later.
                deadline = time.monotonic() + 10
                while len(self.listing()) != 4 and time.monotonic() < deadline:
                    time.sleep(0.05)
                self.assertEqual(self.listing(), ["c.qL2", "out.qL2", "out.txt", "text.txt"])
                self.assertEqual(self.read("out.txt"), b"older text")
                self.assertEqual(self.read("out.qL2"), b"older container")


@unittest.skipIf(ON_WINDOWS, "POSIX signals")
class Signals(CliTestCase):
    def test_a_standard_error_pipe_without_reader_does_not_stop_the_clean_up(self):
        """The job writes to a pipe nobody reads: SIGPIPE would kill it,
        leaving its output uncommitted; ignored, the job ends with its own
        status, and its output is committed or gone."""
        self.write("text.txt", b"text\n")
        self.write("out.txt", b"older")
        self.write("bad.qL2", b"no container here\n")
        # The warning about '£' comes while the output is open.
        self.write("pound.pw", "Livre £ sterling\n".encode("utf-8"))
        reader, writer = os.pipe()
        os.close(reader)
        for job, status in ((["decrypt", "bad.qL2", "out.txt"], 1),
                            (["encrypt", "--password-file", "pound.pw", "text.txt", "c.qL2"], 0)):
            with self.subTest(job[0]):
                result = subprocess.run(command(*job), cwd=self.folder, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=writer, timeout=60)
                self.assertEqual(result.returncode, status)
        os.close(writer)
        self.assertEqual(self.listing(), ["bad.qL2", "c.qL2", "out.txt", "pound.pw", "text.txt"])
        self.assertTrue(self.read("c.qL2").startswith(b"[QLN20]1"))
        self.assertEqual(self.read("out.txt"), b"older")

    def test_every_signal_that_ends_the_job_removes_a_named_temporary_file(self):
        """Without /proc, for a user other than root, the output is a named
        file from the start; each signal whose default action ends the
        program comes during the pass, and the name must go with it."""
        if os.geteuid() != 0 or shutil.which("unshare") is None:
            self.skipTest("hiding /proc and running as another user need root")
        os.chmod(self.folder, 0o777)
        self.write("text.txt", BIG_TEXT)
        for sent in (signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGXCPU, signal.SIGVTALRM,
                     signal.SIGRTMIN + 3, signal.SIGTERM):
            with self.subTest(signal=signal.Signals(sent).name if sent in signal.Signals._value2member_map_
                              else sent):
                line = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                        *command("encrypt", "text.txt", "out.qL2")]
                for name in self.listing():  # what an earlier case left, so that each case stands alone
                    if name != "text.txt":
                        os.remove(self.path(name))
                process = subprocess.Popen(["unshare", "-m", "sh", "-c", 'mount -t tmpfs none /proc && exec "$@"',
                                            "sh", *line], cwd=self.folder, stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                deadline = time.monotonic() + 60
                while not any(name.startswith(".quillon-") for name in self.listing()):
                    self.assertIsNone(process.poll(), "the job ended before its temporary file was seen")
                    self.assertLess(time.monotonic(), deadline)
                    time.sleep(0.002)
                os.kill(process.pid, sent)
                self.assertEqual(process.wait(timeout=60), -sent, process.stderr.read())
                process.stderr.close()
                self.assertEqual(self.listing(), ["text.txt"])

    def test_an_interrupted_copy_to_a_standard_output_file_takes_back_what_it_wrote(self):
        """The job writes its output to the scratch file, then copies it to
        standard output: a signal during that copy leaves the file as it was
        before, and says so. A pipe keeps what it received."""
        self.write("text.txt", BIG_TEXT)
        for redirection, before in ((">", b""), (">>", b"ce qui y \xe9tait\n")):
            with self.subTest(redirection=redirection):
                self.write("out", before)
                process = subprocess.Popen(["sh", "-c", f'exec "$@" {redirection}out', "sh",
                                            *command("encrypt", "text.txt", "-")], cwd=self.folder,
                                           stdin=subprocess.DEVNULL, stderr=subprocess.PIPE)
                deadline = time.monotonic() + 60
                while os.path.getsize(self.path("out")) <= len(before):
                    self.assertIsNone(process.poll(), "the copy ended before it was seen")
                    self.assertLess(time.monotonic(), deadline)
                os.kill(process.pid, signal.SIGTERM)
                stderr = process.stderr.read().decode("utf-8")
                process.stderr.close()
                self.assertEqual(process.wait(timeout=60), -signal.SIGTERM)
                self.assertEqual(self.read("out"), before)
                self.assertIn("quillon-cli: interrompu pendant la copie vers la sortie standard : le fichier de la "
                              "sortie est remis à la taille qu'il avait avant elle", stderr)

    def test_a_core_dump_never_holds_the_password(self):
        """With core dumps enabled, the signals that dump core arrive while
        the password is in memory (between the two entries of the prompt):
        SIGQUIT ends the job as SIGINT does, and no signal leaves a core."""
        marker = "Xq7-Mot-de-passe-sans-egal"
        self.write("text.txt", b"text\n")
        cores = os.path.join(self.folder, "cores")
        os.mkdir(cores)
        self.skip_unless_a_job_without_password_dumps_core(cores)
        # A sanitizer build ends on SIGSEGV by its own report, with status 1.
        for sent, endings in ((signal.SIGQUIT, {-signal.SIGINT}), (signal.SIGABRT, {-signal.SIGABRT}),
                              (signal.SIGSEGV, {-signal.SIGSEGV, 1})):
            with self.subTest(signal.Signals(sent).name):
                session = self.start_with_core_dumps(
                    lambda: TerminalSession(cores, "encrypt", "--password", os.path.join("..", "text.txt"), "c.qL2"))
                session.read_until("Nouveau mot de passe".encode("utf-8"))
                session.type(marker)
                session.read_until(b"Confirmez")
                os.kill(session.pid, sent)
                self.assertIn(session.finish(), endings)
                self.assertEqual(os.listdir(cores), [], "a core file was written")
        self.assertEqual(self.listing(), ["cores", "text.txt"])

    def skip_unless_a_job_without_password_dumps_core(self, cores):
        """The positive control: the same program, with no password, killed
        by SIGABRT while it waits to write into a full pipe, leaves a core.
        Where it does not (AddressSanitizer sets the core limit to 0 itself),
        no signal could leave one, and a test that cannot fail is skipped."""
        self.write("control.txt", b"un texte sans mot de passe\n" * 20_000)
        reader, writer = os.pipe()
        try:
            process = self.start_with_core_dumps(
                lambda: subprocess.Popen(command("encrypt", os.path.join("..", "control.txt"), "-"), cwd=cores,
                                         stdin=subprocess.DEVNULL, stdout=writer, stderr=subprocess.DEVNULL))
            os.close(writer)
            writer = None
            self.wait_until_the_pipe_is_full(reader)
            os.kill(process.pid, signal.SIGABRT)
            self.assertEqual(process.wait(timeout=60), -signal.SIGABRT)
        finally:
            if writer is not None:
                os.close(writer)
            os.close(reader)
        os.remove(self.path("control.txt"))
        dumped = os.listdir(cores)
        for name in dumped:
            os.remove(os.path.join(cores, name))
        if not dumped:
            self.skipTest("this build leaves no core even without a password (the sanitizers forbid them)")

    def test_no_copy_of_the_password_is_left_once_it_has_served(self):
        """Read while the job, its pass done, waits to write its output into
        a full pipe: the password has served, and no buffer, the engine's
        own included, may hold it any longer."""
        if os.geteuid() != 0:
            self.skipTest("reading a process's memory needs root")
        password = b"Marmotte-47Q"
        # Its name is in the program's arguments, which stay in its memory:
        # finding it shows that the memory could be read.
        password_file = "fichier-du-mot-de-passe-Q81.pw"
        self.write(password_file, password + b"\n")
        self.write("text.txt", b"du texte sans le mot de passe\n" * 20_000)
        reader, writer = os.pipe()
        process = subprocess.Popen(command("encrypt", "--password-file", password_file, "text.txt", "-"), cwd=self.folder,
                                   stdin=subprocess.DEVNULL, stdout=writer, stderr=subprocess.DEVNULL)
        os.close(writer)
        try:
            self.wait_until_the_pipe_is_full(reader)
            self.assertTrue(self.memory_holds(process.pid, password_file.encode()), "the memory cannot be read")
            self.assertFalse(self.memory_holds(process.pid, password))
        finally:
            while os.read(reader, 1 << 16):
                pass
            os.close(reader)
        self.assertEqual(process.wait(timeout=60), 0)

    def test_the_password_is_gone_from_memory_once_the_header_holds_it(self):
        """Read while the pass itself waits, half done, to write into a
        named pipe that is not read: a core taken then must not hold it."""
        if os.geteuid() != 0:
            self.skipTest("reading a process's memory needs root")
        password = b"Marmotte-47Q"
        password_file = "fichier-du-mot-de-passe-Q81.pw"
        self.write(password_file, password + b"\n")
        self.write("text.txt", b"du texte sans le mot de passe\n" * 20_000)
        os.mkfifo(self.path("pipe"))
        reader = os.open(self.path("pipe"), os.O_RDONLY | os.O_NONBLOCK)
        process = subprocess.Popen(command("encrypt", "--password-file", password_file, "text.txt", "pipe"),
                                   cwd=self.folder, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            self.wait_until_the_pipe_is_full(reader)
            self.assertTrue(self.memory_holds(process.pid, password_file.encode()), "the memory cannot be read")
            self.assertFalse(self.memory_holds(process.pid, password))
        finally:
            fcntl.fcntl(reader, fcntl.F_SETFL, 0)
            while os.read(reader, 1 << 16):
                pass
            os.close(reader)
        self.assertEqual(process.wait(timeout=60), 0)

    @staticmethod
    def wait_until_the_pipe_is_full(reader):
        size = fcntl.fcntl(reader, 1032)  # F_GETPIPE_SZ
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            waiting = array.array("i", [0])
            fcntl.ioctl(reader, termios.FIONREAD, waiting)
            if waiting[0] >= size:
                return
            time.sleep(0.01)
        raise AssertionError("the job never filled its standard output")

    @staticmethod
    def memory_holds(pid, secret):
        """Searches every writable mapping of the process (the heap, the
        stack, the program's data) for `secret`."""
        with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/mem", "rb", 0) as memory:
            for line in maps:
                fields = line.split()
                start, end = (int(address, 16) for address in fields[0].split("-"))
                # The sanitizers reserve terabytes of shadow that hold no data of the program.
                if not fields[1].startswith("rw") or end - start > 1 << 30:
                    continue
                try:
                    memory.seek(start)
                    if secret in memory.read(end - start):
                        return True
                except OSError:
                    continue
        return False

    def start_with_core_dumps(self, start):
        """Starts the program with `start`, with no limit on core files; the
        kernel here writes them into the current folder (core_pattern "core")."""
        with open("/proc/sys/kernel/core_pattern") as pattern:
            if pattern.read().strip() not in ("core", "core.%p"):
                self.skipTest("core files do not go to the current folder here")
        previous = resource.getrlimit(resource.RLIMIT_CORE)
        try:
            resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
        except (ValueError, OSError):
            self.skipTest("core dumps cannot be enabled here")
        try:
            return start()
        finally:
            resource.setrlimit(resource.RLIMIT_CORE, previous)


if __name__ == "__main__":
    run_suite()
