"""Runs the built quillon-cli (natively, or quillon-cli.exe under Wine) on
files in a fresh folder, for the black-box tests of this folder.

Environment, set by tests/cli/CMakeLists.txt:
  QUILLON_CLI           the binary
  QUILLON_CLI_EMULATOR  for the Windows build: the command that runs it
                        (arguments separated by '|'), empty natively
"""
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import termios
import time
import unittest

CLI = os.environ["QUILLON_CLI"]
EMULATOR = [part for part in os.environ.get("QUILLON_CLI_EMULATOR", "").split("|") if part]
ON_WINDOWS = bool(EMULATOR)
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")

# The line end the program writes for a decoded newline.
NEWLINE = b"\r\n" if ON_WINDOWS else b"\n"

# The texts of the window's message boxes, shared by quillon-cli.
WRONG_PASSWORD = "Erreur 001: Le Password saisit est incorrect !          "
NOT_A_CONTAINER = "Erreur 002: Ce fichier n'est pas un fichier Quillon valide !"
CANNOT_WRITE = "Erreur 003: Impossible d'écrire le fichier généré !"
CANNOT_READ = "Erreur 004: Impossible de lire le fichier source !"


def command(*arguments, accept_line_end_change=True):
    """The command line that runs the program with `arguments`. On Windows,
    encrypt refuses a text holding an LF that no CR precedes (it would come
    back with CR LF) unless --allow-line-end-change accepts the change: the
    tests' texts have LF line ends, so their encryptions accept it, but for
    a test of the refusal itself."""
    if ON_WINDOWS and accept_line_end_change and arguments[:1] == ("encrypt",):
        arguments = ("encrypt", "--allow-line-end-change") + arguments[1:]
    return EMULATOR + [CLI, *arguments]


def windows_path(path):
    """The path as a Windows program names it: Wine's drive Z: is the Unix root."""
    return "Z:" + path.replace("/", "\\") if ON_WINDOWS else path


class CliTestCase(unittest.TestCase):
    """Each test works in a folder of its own, which is also the current folder."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quillon-cli-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return name

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def listing(self):
        return sorted(os.listdir(self.folder))

    def run_cli(self, *arguments, stdin=subprocess.DEVNULL, input=None, stdout=None,
                accept_line_end_change=True):
        """Runs the program with no terminal; stderr is decoded as UTF-8 (the
        program's encoding for a redirected stream) with line ends as '\\n'.
        Standard output is kept in result.stdout, unless `stdout` says where
        it goes instead."""
        # Files, not pipes: Wine's server keeps a copy of a program's standard
        # handles for a while after the program ends, and a pipe would stay open.
        with tempfile.TemporaryFile() as captured, tempfile.TemporaryFile() as stderr:
            if input is not None:
                stdin = tempfile.TemporaryFile()
                stdin.write(input)
                stdin.seek(0)
            result = subprocess.run(command(*arguments, accept_line_end_change=accept_line_end_change),
                                    cwd=self.folder, stdin=stdin,
                                    stdout=captured if stdout is None else stdout, stderr=stderr,
                                    timeout=120, start_new_session=True)
            captured.seek(0)
            stderr.seek(0)
            result.stdout = captured.read() if stdout is None else None
            result.stderr = stderr.read().decode("utf-8").replace("\r\n", "\n")
        return result

    def assertFailsWith(self, result, status, text):
        self.assertEqual(result.returncode, status, result.stderr)
        self.assertIn(text, result.stderr)
        self.assertTrue(result.stderr.startswith("quillon-cli: "), result.stderr)

    def assertSucceeds(self, result):
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")


class TerminalSession:
    """The program on a pseudo-terminal that is its controlling terminal, as
    when a person types at it. Under Wine the terminal becomes its console."""

    def __init__(self, folder, *arguments):
        self.output = b""
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            os.execvp(command()[0], command(*arguments))

    def read_until(self, text, seconds=20):
        """Reads the terminal until `text` (bytes) shows; returns everything read."""
        deadline = time.monotonic() + seconds
        while text not in self.output and time.monotonic() < deadline:
            if not self._read_some(deadline):
                break
        if text not in self.output:
            raise AssertionError(f"{text!r} never shown; the terminal shows {self.output!r}")
        return self.output

    def type(self, line, seconds=20):
        """Types a line (text as UTF-8, or bytes as they are) and Enter (a
        terminal sends CR for Enter), once the
        terminal's echo is off. (Under Wine the console takes the terminal over
        only after the program's first output, and what is typed earlier is lost.)"""
        deadline = time.monotonic() + seconds
        while termios.tcgetattr(self.fd)[3] & termios.ECHO:
            if time.monotonic() > deadline:
                raise AssertionError(f"the terminal still echoes; it shows {self.output!r}")
            self._read_some(time.monotonic() + 0.05)
        os.write(self.fd, (line.encode("utf-8") if isinstance(line, str) else line) + b"\r")

    def finish(self, seconds=120, keep_terminal=False):
        """Reads until the program has ended; returns its exit status. (Under
        Wine the terminal may stay open after the end, so the end is awaited
        rather than the terminal's closing.) With `keep_terminal` the caller
        may still look at the terminal's settings, then calls close()."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            ended, status = os.waitpid(self.pid, os.WNOHANG)
            if ended:
                while self._read_some(time.monotonic() + 0.2):
                    pass
                if not keep_terminal:
                    self.close()
                return os.waitstatus_to_exitcode(status)
            self._read_some(time.monotonic() + 0.1)
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        raise AssertionError(f"the program did not end; the terminal shows {self.output!r}")

    def close(self):
        os.close(self.fd)

    def _read_some(self, deadline):
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            return False
        ready, _, _ = select.select([self.fd], [], [], remaining)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 4096)
        except OSError:  # the program has ended and the terminal is gone
            return False
        self.output += data
        return bool(data)


# CTest's SKIP_RETURN_CODE for these suites (tests/cli/CMakeLists.txt).
SKIPPED_STATUS = 77


def skipped_for_this_machine(test):
    """A test skipped as it ran (skipTest: no root, no mount, no core dumps
    here), as opposed to one that does not apply to this build at all (a
    skipIf decorator on ON_WINDOWS): only the first kind hides a failure."""
    if isinstance(test, unittest.case._SubTest):
        test = test.test_case
    method = getattr(test, getattr(test, "_testMethodName", ""), None)
    return not (getattr(type(test), "__unittest_skip__", False) or getattr(method, "__unittest_skip__", False))


def run_suite():
    """Runs the suite's tests; exits 1 when one failed, else SKIPPED_STATUS
    when one could not run on this machine, so that CTest shows the suite
    as skipped rather than passed, else 0."""
    result = unittest.main(verbosity=2, exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    skipped = [(test, reason) for test, reason in result.skipped if skipped_for_this_machine(test)]
    for test, reason in skipped:
        print(f"skipped here: {test.id()}: {reason}", file=sys.stderr)
    sys.exit(SKIPPED_STATUS if skipped else 0)
