"""What a replaced DESTINATION keeps, and what its folder allows: the
folder's own refusals are named as the folder's, an ACL that cannot be kept
refuses the job with its reason, and what cannot be kept (other names, the
owner) is said; without /proc nothing is dropped unsaid."""
import glob
import os
import shutil
import stat
import subprocess
import time
import unittest

from cli_harness import CANNOT_WRITE, ON_WINDOWS, CliTestCase, command, run_suite

NOBODY = 65534
TEXT = b"Un texte.\n"
OLD = b"l'ancien contenu\n"


@unittest.skipIf(ON_WINDOWS, "Linux folders, owners, ACLs and /proc")
class ReplacedFiles(CliTestCase):
    def setUp(self):
        super().setUp()
        os.chmod(self.folder, 0o755)  # another user runs the program in it
        self.write("text.txt", TEXT)

    def run_as(self, arguments, user=None, wrapper=()):
        """Runs the program, as `user` when given, inside `wrapper` (a shell
        line that ends by running "$@")."""
        line = command(*arguments)
        if user is not None:
            if os.geteuid() != 0:
                self.skipTest("running as another user needs root")
            line = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", *line]
        if wrapper:
            line = ["sh", "-c", wrapper, "sh", *line]
        result = subprocess.run(line, cwd=self.folder, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        result.stderr = result.stderr.decode("utf-8")
        return result

    def folder_with(self, name, mode, file_mode=0o666, owner=0):
        os.mkdir(self.path(name))
        path = self.write(f"{name}/f.txt", OLD)
        os.chmod(self.path(path), file_mode)
        os.chown(self.path(path), owner, owner)
        os.chmod(self.path(name), mode)
        return path

    def test_the_folder_that_refuses_is_named_as_the_folder(self):
        cases = {
            "a folder no one may write (555)": (0o555, "f.txt",
                                                "accès refusé par le dossier : il ne permet pas d'y créer de fichier"),
            "a new file there": (0o555, "new.txt", "accès refusé par le dossier : il ne permet pas d'y créer de fichier"),
            "someone else's file in a sticky folder": (0o1777, "f.txt", "accès refusé par le dossier : dans ce "
                                                       "dossier partagé (sticky), seul le propriétaire du fichier"),
        }
        for index, (name, (mode, file, reason)) in enumerate(cases.items()):
            with self.subTest(name):
                folder = f"d{index}"
                self.folder_with(folder, mode)
                result = self.run_as(["encrypt", "text.txt", f"{folder}/{file}"], user=NOBODY)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertTrue(result.stderr.startswith(f"quillon-cli: {folder}/{file}: {CANNOT_WRITE} ({reason}"),
                                result.stderr)
                self.assertEqual(self.read(f"{folder}/f.txt"), OLD)
                self.assertEqual(os.listdir(self.path(folder)), ["f.txt"])

    def test_root_does_not_decrypt_into_a_file_another_user_planted_in_a_shared_folder(self):
        if os.geteuid() != 0:
            self.skipTest("giving a file to another user needs root")
        self.assertSucceeds(self.run_cli("encrypt", "text.txt", "secret.qL2"))
        path = self.folder_with("shared", 0o1777, file_mode=0o600, owner=NOBODY)
        result = self.run_as(["decrypt", "secret.qL2", path])
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(f"{path}: {CANNOT_WRITE} (c'est le fichier d'un autre utilisateur dans un dossier partagé",
                      result.stderr)
        self.assertEqual(self.read(path), OLD)
        self.assertEqual(os.stat(self.path(path)).st_uid, NOBODY)

    def test_attributes_that_cannot_be_read_or_set_refuse_the_job(self):
        """Run by the file's owner, who is not root: a file it may write but
        not read hides its user attributes; a security attribute root gave
        it cannot be given again. Each would be dropped from the new file."""
        cases = {
            "user attributes of a write-only file": (0o200, "user.note", 1, "ses attributs étendus et son ACL ne "
                                                                          "peuvent être lus pour être gardés"),
            "a security attribute": (0o600, "security.quillon", 1, "ses permissions ou ses attributs étendus ne "
                                                                   "peuvent être donnés au fichier qui le remplace"),
            "user attributes of a readable file": (0o600, "user.note", 0, None),
        }
        for index, (name, (mode, attribute, status, reason)) in enumerate(cases.items()):
            with self.subTest(name):
                path = self.folder_with(f"d{index}", 0o777, file_mode=mode, owner=NOBODY)
                os.setxattr(self.path(path), attribute, b"gardee")
                result = self.run_as(["encrypt", "text.txt", path], user=NOBODY)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(os.getxattr(self.path(path), attribute), b"gardee")
                self.assertEqual(os.listdir(self.path(f"d{index}")), ["f.txt"])
                if reason is None:
                    self.assertEqual(result.stderr, "")
                    self.assertEqual(os.stat(self.path(path)).st_mode & 0o777, mode)
                    continue
                self.assertIn(f"{path}: {CANNOT_WRITE} ({reason}", result.stderr)
                self.assertIn("; il est laissé tel quel)", result.stderr)
                self.assertEqual(self.read(path), OLD)

    def test_an_acl_that_cannot_be_set_refuses_the_job_with_its_reason(self):
        """In a user namespace that maps root alone, an ACL entry for user
        1000 names no user the namespace can write back."""
        self.write("f.txt", OLD)
        subprocess.run(["setfacl", "-m", "u:1000:rw", self.path("f.txt")], check=True)
        probe = subprocess.run(["unshare", "--user", "--map-root-user", "true"], capture_output=True)
        if probe.returncode != 0:
            self.skipTest("no user namespace here: " + probe.stderr.decode())
        result = self.run_as(["encrypt", "text.txt", "f.txt"], wrapper='exec unshare --user --map-root-user "$@"')
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(f"f.txt: {CANNOT_WRITE} (son ACL ne peut pas être donnée au fichier qui le remplace : elle "
                      "nomme un utilisateur ou un groupe que ce système ne sait pas représenter", result.stderr)
        self.assertEqual(self.read("f.txt"), OLD)
        self.assertEqual(self.listing(), ["f.txt", "text.txt"])

    def test_other_names_of_the_destination_are_said_to_keep_the_old_contents(self):
        for count in (2, 3):
            with self.subTest(names=count):
                destination = self.write(f"{count}.txt", OLD)
                for other in range(1, count):
                    os.link(self.path(destination), self.path(f"{count}.other{other}"))
                result = self.run_as(["encrypt", "text.txt", destination])
                self.assertEqual(result.returncode, 0, result.stderr)
                others = "l'autre garde" if count == 2 else f"les {count - 1} autres gardent"
                self.assertEqual(result.stderr, f"quillon-cli: {destination}: attention : ce fichier avait {count} "
                                                f"noms (liens physiques) ; seul celui-ci a le nouveau contenu, "
                                                f"{others} l'ancien\n")
                self.assertTrue(self.read(destination).startswith(b"[QLN20]0"))
                for other in range(1, count):
                    self.assertEqual(self.read(f"{count}.other{other}"), OLD)
        # A file with one name is replaced without a word.
        self.write("alone.qL2", OLD)
        self.assertEqual(self.run_as(["encrypt", "text.txt", "alone.qL2"]).stderr, "")

    def test_an_owner_or_group_that_cannot_be_kept_is_said(self):
        os.chmod(self.folder, 0o777)
        owner = "son propriétaire n'a pas pu être gardé (seul root peut donner un fichier à un autre utilisateur)"
        cases = {"root's file": (0, 0, owner + " : le nouveau fichier vous appartient, avec votre groupe"),
                 "their own file, root's group": (NOBODY, 0, "son groupe n'a pas pu être gardé (vous n'en êtes "
                                                             "pas membre) : le nouveau fichier a votre groupe"),
                 "their own file and group": (NOBODY, NOBODY, None)}
        for name, (uid, gid, note) in cases.items():
            with self.subTest(name):
                self.write("f.txt", OLD)
                os.chmod(self.path("f.txt"), 0o666)
                os.chown(self.path("f.txt"), uid, gid)
                result = self.run_as(["encrypt", "text.txt", "f.txt"], user=NOBODY)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, f"quillon-cli: f.txt: attention : {note}\n" if note else "")
                self.assertEqual(os.stat(self.path("f.txt")).st_uid, NOBODY)
                self.assertEqual(stat.S_IMODE(os.stat(self.path("f.txt")).st_mode), 0o666)


@unittest.skipIf(ON_WINDOWS, "Linux mount namespaces")
@unittest.skipIf(ON_WINDOWS, "Linux links and /proc")
class ChangedDuringTheJob(CliTestCase):
    """Another program changes the destination while the pass runs: the job
    ends with Erreur 003 and what the other program put there is kept."""
    BIG = b"Une ligne de texte assez longue pour que le travail dure.\n" * 1_000_000

    def start_and_wait_for_output(self, destination_folder):
        """Starts the job, and returns once its unnamed output is open in
        `destination_folder` (the pass is about to run)."""
        process = subprocess.Popen(command("encrypt", "text.txt", "dir/out.qL2"), cwd=self.folder,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and process.poll() is None:
            for link in glob.glob(f"/proc/{process.pid}/fd/*"):
                try:
                    target = os.readlink(link)
                except OSError:
                    continue
                if target.startswith(destination_folder + "/") and target.endswith("(deleted)"):
                    return process
            time.sleep(0.001)
        self.fail("the job never opened its output")

    def finish(self, process):
        stderr = process.stderr.read().decode("utf-8")
        process.stderr.close()
        return process.wait(timeout=120), stderr

    def test_a_dangling_link_replaced_by_a_file_during_the_pass_is_kept(self):
        self.write("text.txt", self.BIG)
        os.mkdir(self.path("dir"))
        os.symlink("nowhere.qL2", self.path("dir/out.qL2"))
        process = self.start_and_wait_for_output(self.path("dir"))
        self.write("dir/other", b"another program's file")
        os.replace(self.path("dir/other"), self.path("dir/out.qL2"))
        status, stderr = self.finish(process)
        self.assertEqual(status, 1, stderr)
        self.assertIn(f"dir/out.qL2: {CANNOT_WRITE} (le fichier a changé pendant le travail ; il est laissé tel quel)",
                      stderr)
        self.assertEqual(self.read("dir/out.qL2"), b"another program's file")
        self.assertEqual(os.listdir(self.path("dir")), ["out.qL2"])

    def test_a_folder_renamed_during_the_pass_receives_nothing(self):
        self.write("text.txt", self.BIG)
        os.mkdir(self.path("dir"))
        process = self.start_and_wait_for_output(self.path("dir"))
        os.rename(self.path("dir"), self.path("moved"))
        os.mkdir(self.path("dir"))
        self.write("dir/out.qL2", b"another program's file")
        status, stderr = self.finish(process)
        self.assertEqual(status, 1, stderr)
        self.assertIn(f"dir/out.qL2: {CANNOT_WRITE} (son dossier a été déplacé ou remplacé pendant le travail",
                      stderr)
        self.assertEqual(self.read("dir/out.qL2"), b"another program's file")
        self.assertEqual(os.listdir(self.path("moved")), [])


class WithoutProc(CliTestCase):
    """A container or a chroot without /proc: a mount namespace with an empty
    file system over /proc."""
    HIDE_PROC = 'mount -t tmpfs none /proc && exec "$@"'

    def setUp(self):
        super().setUp()
        if os.geteuid() != 0 or shutil.which("unshare") is None:
            self.skipTest("a mount namespace needs root")
        os.chmod(self.folder, 0o777)
        self.write("text.txt", TEXT)
        probe = self.run_without_proc(["--version"])
        if probe.returncode != 0 or probe.stderr:
            # A sanitizer build reads /proc itself, and stops without it.
            self.skipTest("this build cannot run without /proc: " + probe.stderr[:200])

    def run_without_proc(self, arguments, user=None):
        line = command(*arguments)
        if user is not None:
            line = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", *line]
        result = subprocess.run(["unshare", "-m", "sh", "-c", self.HIDE_PROC, "sh", *line], cwd=self.folder,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        result.stderr = result.stderr.decode("utf-8")
        return result

    def test_the_acl_and_attributes_of_a_replaced_file_are_kept(self):
        self.write("f.txt", OLD)
        subprocess.run(["setfacl", "-m", "u:1000:rw", self.path("f.txt")], check=True)
        os.setxattr(self.path("f.txt"), "user.note", b"gardee")
        acl = os.getxattr(self.path("f.txt"), "system.posix_acl_access")
        result = self.run_without_proc(["encrypt", "text.txt", "f.txt"])
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertSucceeds(self.run_cli("decrypt", "f.txt", "back.txt"))
        self.assertEqual(self.read("back.txt"), TEXT)
        self.assertEqual(os.getxattr(self.path("f.txt"), "user.note"), b"gardee")
        self.assertEqual(os.getxattr(self.path("f.txt"), "system.posix_acl_access"), acl)

    def test_attributes_that_cannot_be_read_refuse_the_job(self):
        """A file its owner may write but not read: only /proc would show its
        attributes."""
        self.write("f.txt", OLD)
        os.setxattr(self.path("f.txt"), "user.note", b"gardee")
        os.chown(self.path("f.txt"), NOBODY, NOBODY)
        os.chmod(self.path("f.txt"), 0o200)
        result = self.run_without_proc(["encrypt", "text.txt", "f.txt"], user=NOBODY)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(f"f.txt: {CANNOT_WRITE} (ses attributs étendus et son ACL ne peuvent être lus pour être "
                      "gardés (fichier ou dossier introuvable) ; il est laissé tel quel)", result.stderr)
        self.assertEqual(self.read("f.txt"), OLD)
        self.assertEqual(self.listing(), ["f.txt", "text.txt"])

    def test_a_link_into_the_missing_proc_is_not_replaced_by_a_file(self):
        # As /dev/stdout is, made here: the machine's own must never be at stake.
        os.symlink("/proc/self/fd/1", self.path("stdout"))
        result = self.run_without_proc(["encrypt", "text.txt", "stdout"])
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(f"stdout: {CANNOT_WRITE} (c'est un lien symbolique dont la cible est hors d'atteinte",
                      result.stderr)
        self.assertEqual(result.stdout, b"")
        self.assertEqual(os.readlink(self.path("stdout")), "/proc/self/fd/1")
        # '-' needs no /proc.
        result = self.run_without_proc(["encrypt", "text.txt", "-"])
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertTrue(result.stdout.startswith(b"[QLN20]0"))

if __name__ == "__main__":
    run_suite()
