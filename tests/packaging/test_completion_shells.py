#!/usr/bin/env python3
"""The zsh and fish completions of quillon-cli, each loaded in its own shell
as that shell loads it (zsh's compinit from $fpath, on a pseudo-terminal;
fish's `complete -C`), then asked to complete one table of command lines in
a folder of known files: they offer what the bash completion offers.

    test_completion_shells.py ZSH-COMPLETION FISH-COMPLETION"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ZSH_COMPLETION, FISH_COMPLETION = (os.path.abspath(path) for path in sys.argv[1:3])
del sys.argv[1:3]
HERE = os.path.dirname(os.path.abspath(__file__))
FILES = ("lettre.qL2", "VIEUX.QL2", "note.txt", "avec espace.ql2", "dossier/dedans.txt")
ALL_FILES = "VIEUX.QL2|avec espace.ql2|dossier|lettre.qL2|note.txt"
CONTAINERS = "VIEUX.QL2|avec espace.ql2|dossier|lettre.qL2"
ENCRYPT_OPTIONS = "--allow-line-end-change|--force|--help|--password|--password-file|--quiet"

# LINE -> the words offered for its last word (a folder's '/' dropped), sorted
# and joined by '|'; or, where the shells' own ways differ, a word per shell.
CASES = {
    # zsh offers options only for a word that begins with '-', as its
    # completions do; bash and fish list them at once.
    "quillon-cli ": {"zsh": "decrypt|encrypt", "fish": "decrypt|encrypt"},
    "quillon-cli e": "encrypt",
    "quillon-cli --v": "--version",
    "quillon-cli --help ": "",
    "quillon-cli chiffre ": "",
    "quillon-cli encrypt --": ENCRYPT_OPTIONS,
    "quillon-cli decrypt --": "--force|--help|--password-file|--quiet",
    "quillon-cli decrypt --force --": "--help|--password-file|--quiet",
    "quillon-cli encrypt -f --f": "",
    "quillon-cli encrypt --password --p": "",
    "quillon-cli encrypt --password-file=mdp --": "--allow-line-end-change|--force|--help|--quiet",
    "quillon-cli encrypt --quiet --password-file mdp --q": "",
    "quillon-cli encrypt --quiet --password-file mdp --": "--allow-line-end-change|--force|--help",
    "quillon-cli decrypt ": CONTAINERS,
    "quillon-cli decrypt --quiet l": "lettre.qL2",
    "quillon-cli decrypt av": "avec espace.ql2",
    "quillon-cli decrypt lettre.qL2 ": ALL_FILES,
    "quillon-cli encrypt ": ALL_FILES,
    "quillon-cli encrypt n": "note.txt",
    # zsh's word is the name in the folder, the folder being its prefix.
    "quillon-cli encrypt dossier/": {"zsh": "dedans.txt", "fish": "dossier/dedans.txt"},
    "quillon-cli decrypt --password-file ": ALL_FILES,
    "quillon-cli decrypt --password-file mdp ": CONTAINERS,
    "quillon-cli encrypt - --": ENCRYPT_OPTIONS,
    "quillon-cli encrypt -- --": "",
    # Once SOURCE and DESTINATION are there, zsh offers what may still come:
    # the options.
    "quillon-cli decrypt lettre.qL2 lue.txt ": {"zsh": "--force|--help|--password-file|--quiet|-f",
                                                "fish": ""},
    "quillon-cli encrypt note.txt lettre.qL2 ": {"zsh": ENCRYPT_OPTIONS + "|-f", "fish": ""},
}


def joined(words):
    return "|".join(sorted({word.rstrip("/") for word in words if word}))


class Completion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="quillon-completion-")
        for name in FILES:
            path = os.path.join(cls.folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            open(path, "wb").close()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def check(self, shell, offered):
        for line, expected in CASES.items():
            if isinstance(expected, dict):
                expected = expected[shell]
            with self.subTest(shell=shell, line=line):
                self.assertEqual(offered[line], expected)

    def test_zsh(self):
        if not shutil.which("zsh"):
            self.skipTest("zsh is not installed")
        result = subprocess.run(["zsh", "-f", os.path.join(HERE, "zsh_complete.zsh"), ZSH_COMPLETION, self.folder],
                                input="".join(line + "\n" for line in CASES), capture_output=True, text=True,
                                timeout=120, env=dict(os.environ, LC_ALL="C.UTF-8"))
        self.assertEqual(result.returncode, 0, result.stderr)
        answers = result.stdout.split("\n")[:-1]
        self.assertEqual(len(answers), len(CASES), result.stdout)
        self.check("zsh", {line: joined(answer.split("|")) for line, answer in zip(CASES, answers)})

    def test_fish(self):
        if not shutil.which("fish"):
            self.skipTest("fish is not installed")
        # Loaded from a folder on fish_complete_path by the command's name, as
        # fish finds a vendor completion, with no configuration of the
        # machine's; fish loads it only for a command it finds on PATH.
        work = tempfile.mkdtemp(prefix="quillon-fish-")
        self.addCleanup(shutil.rmtree, work, ignore_errors=True)
        os.mkdir(os.path.join(work, "completions"))
        os.mkdir(os.path.join(work, "bin"))
        shutil.copy(FISH_COMPLETION, os.path.join(work, "completions", "quillon-cli.fish"))
        with open(os.path.join(work, "bin", "quillon-cli"), "w") as stub:
            stub.write("#!/bin/sh\n")
        os.chmod(os.path.join(work, "bin", "quillon-cli"), 0o755)
        environment = dict(os.environ, LC_ALL="C.UTF-8", PATH=os.path.join(work, "bin") + os.pathsep + os.environ["PATH"])
        script = "set -p fish_complete_path $argv[1]; complete -C $argv[2]"
        offered = {}
        for line in CASES:
            result = subprocess.run(["fish", "--no-config", "-c", script, os.path.join(work, "completions"), line],
                                    cwd=self.folder, capture_output=True, text=True, timeout=60, env=environment)
            self.assertEqual((result.returncode, result.stderr), (0, ""), line)
            offered[line] = joined(entry.split("\t")[0] for entry in result.stdout.split("\n"))
        self.check("fish", offered)


if __name__ == "__main__":
    unittest.main()
