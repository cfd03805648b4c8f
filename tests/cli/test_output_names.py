"""SOURCE alone: the output is named after it, beside it, as gzip names its
own; a file that already has that name is left alone unless --force, and
the form with DESTINATION replaces as it always did."""
import os
import stat
import subprocess
import unittest

from cli_harness import ON_WINDOWS, CliTestCase, TerminalSession, run_suite
from test_jobs import as_decrypted

TEXT = "Rendez-vous à midi.\n".encode("cp1252")
EXISTS = "le fichier existe déjà ; il est laissé tel quel (--force pour le remplacer)"

# SOURCE -> the name of the output written beside it.
ENCRYPTED_NAMES = {
    "lettre.txt": "lettre.qL2",
    "notes": "notes.qL2",
    "archive.tar.txt": "archive.tar.qL2",
    ".profile": ".profile.qL2",
    os.path.join("v1.2", "notes"): os.path.join("v1.2", "notes.qL2"),
    "une lettre été Жж 日本.txt": "une lettre été Жж 日本.qL2",
    "-tiret.txt": "-tiret.qL2",
}
if not ON_WINDOWS:
    # Windows drops a name's trailing dot: "fin." is "fin" there.
    ENCRYPTED_NAMES["fin."] = "fin.qL2"
DECRYPTED_NAMES = {
    "lettre.qL2": "lettre.txt",
    "VIEUX.QL2": "VIEUX.txt",
    "archive.tar.ql2": "archive.tar.txt",
    os.path.join("v1.2", "x.qL2"): os.path.join("v1.2", "x.txt"),
    "une lettre été Жж 日本.qL2": "une lettre été Жж 日本.txt",
}


class NamedAfterSource(CliTestCase):
    def encrypt_to(self, container, text=TEXT):
        self.write("plain", text)
        self.assertSucceeds(self.run_cli("encrypt", "--quiet", "plain", container))
        os.remove(self.path("plain"))

    def test_encrypt_writes_the_container_beside_its_text(self):
        os.mkdir(self.path("v1.2"))
        for source, output in ENCRYPTED_NAMES.items():
            with self.subTest(source=source):
                self.write(source, TEXT)
                arguments = ("--", source) if source.startswith("-") else (source,)
                self.assertSucceeds(self.run_cli("encrypt", "--quiet", *arguments))
                self.assertSucceeds(self.run_cli("decrypt", "--quiet", "--", output, "back"))
                self.assertEqual(self.read("back"), as_decrypted(TEXT))
                self.assertEqual(self.read(source), TEXT)
                for name in (source, output, "back"):
                    os.remove(self.path(name))
                self.assertEqual(self.listing(), ["v1.2"])

    def test_decrypt_writes_the_text_beside_its_container(self):
        os.mkdir(self.path("v1.2"))
        for source, output in DECRYPTED_NAMES.items():
            with self.subTest(source=source):
                self.encrypt_to(source)
                self.assertSucceeds(self.run_cli("decrypt", source))
                self.assertEqual(self.read(output), as_decrypted(TEXT))
                for name in (source, output):
                    os.remove(self.path(name))
                self.assertEqual(self.listing(), ["v1.2"])

    def test_standard_input_alone_goes_to_standard_output(self):
        result = self.run_cli("encrypt", "--quiet", "-", input=TEXT)
        self.assertSucceeds(result)
        back = self.run_cli("decrypt", "--quiet", "-", input=result.stdout)
        self.assertSucceeds(back)
        self.assertEqual(back.stdout, as_decrypted(TEXT))
        self.assertEqual(self.listing(), [])

    @unittest.skipIf(ON_WINDOWS, "/dev/stdin and named pipes")
    def test_a_descriptor_or_a_pipe_gives_no_name(self):
        """A name beside /dev/stdin would be one in /dev, where root may make
        files, whether standard input is a file or a pipe; a named pipe has no
        file to stand beside. The job is refused before it reads anything."""
        beside = "/dev/stdin.qL2"
        self.assertFalse(os.path.exists(beside), "left by another program: remove it first")
        # Not there before, so made by the job, if it is there afterwards.
        self.addCleanup(lambda: os.path.exists(beside) and os.remove(beside))
        os.mkfifo(self.path("tube"))
        # Held open as a writer would hold it (Linux opens a pipe both ways at once).
        self.addCleanup(os.close, os.open(self.path("tube"), os.O_RDWR))
        cases = {"/dev/stdin, a file": ("/dev/stdin", {"input": TEXT}),
                 "/dev/stdin, a pipe": ("/dev/stdin", {"stdin": subprocess.PIPE}),
                 "a named pipe": ("tube", {})}
        for name, (source, streams) in cases.items():
            with self.subTest(name):
                result = self.run_cli("encrypt", "--quiet", source, **streams)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr, f"quillon-cli: {source}: c'est un tube, un flux ou un descripteur du "
                                                "programme (/dev/stdin, /dev/fd/N), pas un fichier dans un dossier : "
                                                "aucun nom ne peut en être tiré pour le résultat ; donnez "
                                                "DESTINATION, ou « - » pour la sortie standard\n")
                self.assertFalse(os.path.exists(source + ".qL2"), "a file was made beside the source")
        self.assertEqual(self.listing(), ["tube"])


class ExistingOutput(CliTestCase):
    """What already stands under the output's name, for both jobs."""

    def prepare(self, job):
        """SOURCE for `job`, and the name of its output."""
        if job == "encrypt":
            self.write("lettre.txt", TEXT)
            return "lettre.txt", "lettre.qL2"
        self.write("plain", TEXT)
        self.assertSucceeds(self.run_cli("encrypt", "--quiet", "plain", "lettre.qL2"))
        os.remove(self.path("plain"))
        return "lettre.qL2", "lettre.txt"

    # What stands there: made by the function in the folder, under the name.
    STANDING = {
        "a file": lambda path: open(path, "wb").write(b"kept"),
        "a dangling link": lambda path: os.symlink("nowhere", path),
        "a link to a file": lambda path: (open(path + ".target", "wb").write(b"kept"),
                                          os.symlink(os.path.basename(path) + ".target", path)),
        "a folder": os.mkdir,
    }

    def test_what_stands_there_is_left_alone_and_named(self):
        for job in ("encrypt", "decrypt"):
            for what, make in self.STANDING.items():
                if ON_WINDOWS and "link" in what:
                    continue
                with self.subTest(job=job, standing=what):
                    source, output = self.prepare(job)
                    make(self.path(output))
                    before = {name: os.lstat(self.path(name)) for name in self.listing()}
                    result = self.run_cli(job, "--quiet", source)
                    self.assertFailsWith(result, 1, f"quillon-cli: {output}: {EXISTS}\n")
                    self.assertEqual(result.stderr, f"quillon-cli: {output}: {EXISTS}\n")
                    after = {name: os.lstat(self.path(name)) for name in self.listing()}
                    self.assertEqual(sorted(after), sorted(before))
                    for name, status in before.items():
                        self.assertEqual((after[name].st_ino, after[name].st_mtime_ns),
                                         (status.st_ino, status.st_mtime_ns), name)
                    self.clear()

    @unittest.skipIf(ON_WINDOWS, "Windows takes no control character in a file name")
    def test_a_name_that_is_not_plain_text_is_quoted(self):
        name = "a\033[2Jb.txt"
        self.write(name, TEXT)
        self.write("a\033[2Jb.qL2", b"kept")
        result = self.run_cli("encrypt", "--quiet", name)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stderr, f"quillon-cli: 'a'$'\\033''[2Jb.qL2': {EXISTS}\n")

    def test_force_replaces_it_as_a_given_destination_is_replaced(self):
        for job in ("encrypt", "decrypt"):
            for force in ("--force", "-f"):
                with self.subTest(job=job, option=force):
                    source, output = self.prepare(job)
                    self.write(output, b"older")
                    os.chmod(self.path(output), 0o640)
                    self.assertSucceeds(self.run_cli(job, "--quiet", force, source))
                    self.assertNotEqual(self.read(output), b"older")
                    if not ON_WINDOWS:
                        self.assertEqual(stat.S_IMODE(os.stat(self.path(output)).st_mode), 0o640)
                    self.assertEqual(sorted(self.listing()), sorted([source, output]))
                    self.clear()

    def test_a_folder_under_the_name_is_refused_even_with_force(self):
        source, output = self.prepare("encrypt")
        os.mkdir(self.path(output))
        result = self.run_cli("encrypt", "--quiet", "--force", source)
        self.assertFailsWith(result, 1, "c'est un dossier")
        self.assertEqual(os.listdir(self.path(output)), [])

    def test_the_form_with_destination_replaces_as_before(self):
        for force in ((), ("--force",)):
            with self.subTest(options=force):
                source, output = self.prepare("encrypt")
                self.write(output, b"older")
                self.assertSucceeds(self.run_cli("encrypt", "--quiet", *force, source, output))
                self.assertNotEqual(self.read(output), b"older")
                self.clear()

    def test_a_file_created_while_the_password_is_typed_is_left_alone(self):
        """Between the look before the job and the output's opening: the
        opening itself finds it, and a new file is only put there while none
        stands."""
        self.write("lettre.txt", TEXT)
        session = TerminalSession(self.folder, "encrypt", "--password", "--quiet", "lettre.txt")
        session.read_until("Nouveau mot de passe".encode("utf-8"))
        self.write("lettre.qL2", b"another program's")
        session.type("secret")
        session.read_until(b"Confirmez")
        session.type("secret")
        self.assertEqual(session.finish(), 1, session.output)
        # A console breaks the line at its width.
        self.assertIn(f"lettre.qL2: {EXISTS}".encode("utf-8"), session.output.replace(b"\r\r\n", b""))
        self.assertEqual(self.read("lettre.qL2"), b"another program's")
        self.assertEqual(self.listing(), ["lettre.qL2", "lettre.txt"])

    def clear(self):
        for name in self.listing():
            path = self.path(name)
            if os.path.isdir(path) and not os.path.islink(path):
                os.rmdir(path)
            else:
                os.remove(path)


if __name__ == "__main__":
    run_suite()
