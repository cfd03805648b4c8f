"""A full disk: the job fails with Erreur 003, saying why, and exit status 1,
an existing destination keeps its contents and no partial or temporary file
is left.
The tiny file system is a 64 KiB tmpfs, which needs root to mount."""
import os
import subprocess
import tempfile
import unittest

from cli_harness import CANNOT_WRITE, ON_WINDOWS, CliTestCase, command, windows_path

BIG_TEXT = b"Ceci ne tient pas sur le disque.\n" * 20_000  # about 1.3 MB of container
DISK_FULL = CANNOT_WRITE + " (plus de place sur le disque)\n"


class FullDisk(CliTestCase):
    def mount_tiny_disk(self):
        disk = tempfile.mkdtemp(prefix="quillon-full-")
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk],
                                 capture_output=True)
        if mounted.returncode != 0:
            os.rmdir(disk)
            self.skipTest("cannot mount a tmpfs here (needs root): " + mounted.stderr.decode())
        self.addCleanup(os.rmdir, disk)
        self.addCleanup(subprocess.run, ["umount", disk], check=True)
        return disk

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

    @unittest.skipIf(ON_WINDOWS, "/dev/full is a Linux device")
    def test_dev_full_as_destination_and_as_standard_output(self):
        self.write("big.txt", BIG_TEXT)
        result = self.run_cli("encrypt", "big.txt", "/dev/full")
        self.assertFailsWith(result, 1, "/dev/full: " + DISK_FULL)
        with open("/dev/full", "wb") as full:
            result = subprocess.run(command("encrypt", "big.txt", "-"), cwd=self.folder,
                                    stdout=full, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 1)
        self.assertIn("-: " + DISK_FULL, result.stderr.decode("utf-8"))
        self.assertEqual(self.listing(), ["big.txt"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
