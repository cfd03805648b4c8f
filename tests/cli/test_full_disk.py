"""A full disk: the job fails with Erreur 003, saying why, and exit status 1,
an existing destination keeps its contents and no partial or temporary file
is left.
The tiny file system is a 64 KiB tmpfs, which needs root to mount; it also
bounds the damage of a job that would read back its own output."""
import os
import subprocess
import tempfile
import time
import unittest

from cli_harness import CANNOT_WRITE, CLI, EMULATOR, ON_WINDOWS, CliTestCase, command, windows_path, run_suite

BIG_TEXT = b"Ceci ne tient pas sur le disque.\n" * 20_000  # about 1.3 MB of container
DISK_FULL = CANNOT_WRITE + " (plus de place sur le disque)\n"
SCRATCH_FOLDER_FAILS = "le dossier des fichiers temporaires (TMPDIR) ne peut servir"


class FullDisk(CliTestCase):
    def mount_tiny_disk(self):
        disk = tempfile.mkdtemp(prefix="quillon-full-")
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk],
                                 capture_output=True)
        if mounted.returncode != 0:
            os.rmdir(disk)
            self.skipTest("cannot mount a tmpfs here (needs root): " + mounted.stderr.decode())
        self.addCleanup(self.unmount, disk)
        return disk

    @staticmethod
    def unmount(disk):
        """Whatever the test did: a program that has just ended (Wine's server
        closes a dead process's files a moment later) may keep the disk busy
        for a while; past that it is detached, and goes once nothing holds it."""
        deadline = time.monotonic() + 10
        while subprocess.run(["umount", disk], capture_output=True).returncode != 0:
            if time.monotonic() > deadline:
                subprocess.run(["umount", "--lazy", disk], check=True)
                break
            time.sleep(0.1)
        os.rmdir(disk)

    def test_a_tiny_disk_keeps_the_older_destination(self):
        disk = self.mount_tiny_disk()
        self.write("big.txt", BIG_TEXT)
        older = os.path.join(disk, "out.qL2")
        with open(older, "wb") as f:
            f.write(b"the older container")
        for destination in (older, os.path.join(disk, "new.qL2")):
            with self.subTest(os.path.basename(destination)):
                result = self.run_cli("encrypt", "big.txt", windows_path(destination))
                self.assertFailsWith(result, 1, DISK_FULL)
                self.assertEqual(os.listdir(disk), ["out.qL2"])
                with open(older, "rb") as f:
                    self.assertEqual(f.read(), b"the older container")

    @unittest.skipIf(ON_WINDOWS, "TMPDIR and /dev/fd; the Windows build takes its folder for temporary files from TMP")
    def test_a_full_scratch_folder_writes_nothing_to_standard_output(self):
        """Standard output takes the output from a scratch file in TMPDIR once
        the pass is complete: when that folder fills up during the pass,
        '-' and /dev/fd/N keep only what they held before."""
        disk = self.mount_tiny_disk()
        self.write("big.txt", BIG_TEXT)
        self.assertSucceeds(self.run_cli("encrypt", "big.txt", "c.qL2"))
        environment = dict(os.environ, TMPDIR=disk)
        for job, source in (("encrypt", "big.txt"), ("decrypt", "c.qL2")):
            for output in ("-", "/dev/fd/N"):
                with self.subTest(job=job, output=output):
                    with open(self.path("log"), "wb") as log:
                        log.write(b"kept\n")
                        log.flush()
                        destination = "-" if output == "-" else f"/dev/fd/{log.fileno()}"
                        result = subprocess.run(command(job, source, destination), cwd=self.folder,
                                                stdin=subprocess.DEVNULL,
                                                stdout=log if output == "-" else subprocess.DEVNULL,
                                                stderr=subprocess.PIPE, pass_fds=(log.fileno(),), env=environment,
                                                timeout=120)
                    message = result.stderr.decode("utf-8")
                    self.assertEqual(result.returncode, 1, message)
                    # The folder is to blame, not standard output.
                    named = "la sortie standard" if output == "-" else destination
                    self.assertEqual(message, f"quillon-cli: {disk}: {SCRATCH_FOLDER_FAILS} (plus de place sur "
                                              f"le disque) ; la sortie y attend la fin du travail : rien n'est "
                                              f"écrit sur {named}\n")
                    self.assertEqual(self.read("log"), b"kept\n")
                    self.assertEqual(os.listdir(disk), [])

    @unittest.skipUnless(ON_WINDOWS, "TMP, as Windows programs read it")
    def test_a_scratch_folder_that_cannot_serve_gives_the_systems_reason_on_windows(self):
        """The system's own reason, not a blanket « accès refusé ». Wine
        gives programs the prefix's TMP, whatever Linux's is: cmd sets it."""
        self.write("small.txt", b"court\r\n")
        missing = windows_path(self.path("missing")) + "\\"
        for job, arguments, what in (
                ("standard input", "encrypt - out.qL2 < small.txt",
                 "l'entrée standard doit y être copiée pour être lue : rien n'est écrit"),
                ("standard output", "encrypt small.txt - > out.qL2",
                 "la sortie y attend la fin du travail : rien n'est écrit sur la sortie standard")):
            with self.subTest(job):
                result = subprocess.run(EMULATOR + ["cmd", "/c", f"set TMP={missing}&& {windows_path(CLI)} {arguments}"],
                                        cwd=self.folder, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(f"quillon-cli: {missing}: le dossier des fichiers temporaires (TMP) ne peut servir "
                              f"(le dossier n'existe pas) ; {what}", result.stderr.decode("utf-8"))

    @unittest.skipIf(ON_WINDOWS, "TMPDIR; the Windows build takes its folder for temporary files from TMP")
    def test_a_scratch_folder_that_cannot_serve_is_named_with_its_reason(self):
        """Standard input, and a pipe, are copied into TMPDIR before they are
        read; standard output waits there for the end of the pass."""
        disk = self.mount_tiny_disk()
        self.write("big.txt", BIG_TEXT)
        self.write("small.txt", b"court\n")
        self.write("file", b"")
        missing = self.path("missing")
        folders = [("full", disk, "big.txt", "plus de place sur le disque"),
                   ("missing", missing, "small.txt", "fichier ou dossier introuvable"),
                   ("a file", self.path("file"), "small.txt", "un élément du chemin n'est pas un dossier"),
                   ("read-only", disk, "small.txt", "système de fichiers en lecture seule")]
        for name, folder, text, reason in folders:
            if name == "read-only":
                subprocess.run(["mount", "-o", "remount,ro", disk], check=True)
            environment = dict(os.environ, TMPDIR=folder)
            jobs = {"standard input": (f'"$@" encrypt - out.qL2 < {text}',
                                       "l'entrée standard doit y être copiée pour être lue : rien n'est écrit"),
                    "a pipe": (f'"$@" encrypt <(cat {text}) out.qL2',
                               "la source /dev/fd/63 doit y être copiée pour être lue : rien n'est écrit"),
                    "standard output": (f'"$@" encrypt {text} - > out.qL2',
                                        "la sortie y attend la fin du travail : rien n'est écrit sur la sortie "
                                        "standard")}
            for job, (line, what) in jobs.items():
                with self.subTest(folder=name, job=job):
                    result = subprocess.run(["bash", "-c", line, "bash", *command()], cwd=self.folder,
                                            stdin=subprocess.DEVNULL, capture_output=True, env=environment, timeout=60)
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertEqual(result.stderr.decode("utf-8"),
                                     f"quillon-cli: {folder}: {SCRATCH_FOLDER_FAILS} ({reason}) ; {what}\n")
                    if job == "standard output":  # made by the shell's redirection, and left empty
                        self.assertEqual(self.read("out.qL2"), b"")
                        os.remove(self.path("out.qL2"))
                    self.assertEqual(self.listing(), ["big.txt", "file", "small.txt"])

    def test_dev_full_as_destination_and_as_standard_output(self):
        """A short output fails only at the flush when it is closed, which
        the C library's close alone does not report under Wine; Wine's
        drive Z: reaches the Linux device."""
        device = windows_path("/dev/full")
        for size, text in (("long", BIG_TEXT), ("short", b"Un texte court.\n")):
            self.write("text.txt", text)
            self.assertSucceeds(self.run_cli("encrypt", "text.txt", "c.qL2"))
            for job, source in (("encrypt", "text.txt"), ("decrypt", "c.qL2")):
                with self.subTest(job=job, text=size):
                    result = self.run_cli(job, source, device)
                    self.assertFailsWith(result, 1, device + ": " + DISK_FULL)
                    with open("/dev/full", "wb") as full:
                        result = self.run_cli(job, source, "-", stdout=full)
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn("-: " + DISK_FULL, result.stderr)
                    self.assertEqual(self.listing(), ["c.qL2", "text.txt"])

    def test_standard_output_appended_to_the_source_is_refused(self):
        """As `cat f >> f` is: the job would read back what it writes and
        grow the source until the disk is full."""
        disk = self.mount_tiny_disk()
        source = os.path.join(disk, "source")
        with open(source, "wb") as f:
            f.write(b"[QLN20]003 un texte assez long pour remplir le premier bloc\n" * 300)
        for job in ("encrypt", "decrypt"):
            with self.subTest(job):
                with open(source, "ab") as appended, tempfile.TemporaryFile() as stderr:
                    if ON_WINDOWS:
                        # Wine knows no file identity for a handle that a Linux
                        # parent redirected; cmd's own redirection gives the
                        # handle a Windows shell gives. (These paths hold no blank.)
                        line = f"{windows_path(CLI)} {job} {windows_path(source)} - >> {windows_path(source)}"
                        arguments, output = EMULATOR + ["cmd", "/c", line], subprocess.DEVNULL
                    else:
                        arguments, output = command(job, source, "-"), appended
                    status = subprocess.run(arguments, cwd=disk, stdin=subprocess.DEVNULL, stdout=output,
                                            stderr=stderr, timeout=60).returncode
                    stderr.seek(0)
                    message = stderr.read().decode("utf-8")
                self.assertEqual(status, 1, message)
                self.assertIn("le fichier source est aussi la sortie", message)
                self.assertEqual(os.path.getsize(source), 300 * 60)
                self.assertEqual(os.listdir(disk), ["source"])


if __name__ == "__main__":
    run_suite()
