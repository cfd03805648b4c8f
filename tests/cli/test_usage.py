"""The command line itself: --help and --version, and every usage error
named, pointing to --help, with exit status 2 and no file touched."""
import os
import re
import subprocess
import unittest

from cli_harness import ON_WINDOWS, CliTestCase, command, run_suite

USAGE_ERRORS = {
    "no arguments": ([], "il manque la commande"),
    "unknown command": (["scramble", "a", "b"], "commande inconnue : « scramble »"),
    "unknown option": (["encrypt", "--fast", "a", "b"], "option inconnue pour encrypt : « --fast »"),
    "no operands": (["encrypt"], "il manque SOURCE"),
    # SOURCE alone, when no output's name can be taken from it.
    "decrypt of a name without .qL2": (["decrypt", "a.txt"], "« a.txt » : le nom ne finit pas par .qL2"),
    "decrypt of .qL2 alone": (["decrypt", "dossier/.qL2"], "le nom ne finit pas par .qL2 après un nom"),
    "encrypt of a .qL2": (["encrypt", "--force", "a.QL2"], "« a.QL2 » : le nom finit déjà par .qL2"),
    "a folder's name": (["encrypt", "dossier/"], "« dossier/ » : ce nom est celui d'un dossier"),
    "three operands": (["encrypt", "a", "b", "c"], "argument en trop : « c »"),
    "password on the command line": (["encrypt", "--password=abc", "a", "b"],
                                     "jamais sur la ligne de commande"),
    "--password for decrypt": (["decrypt", "--password", "a", "b"], "ne sert qu'à encrypt"),
    "both password options": (["encrypt", "--password", "--password-file", "p", "a", "b"],
                              "s'excluent"),
    "--password-file without its file": (["encrypt", "a", "b", "--password-file"],
                                         "demande un nom de fichier"),
    "--password-file twice": (["decrypt", "--password-file", "p", "--password-file", "q", "a", "b"],
                              "donnée deux fois"),
    "--version with more": (["--version", "encrypt"], "argument en trop"),
    "-V with more": (["-V", "encrypt"], "argument en trop"),
}


class Usage(CliTestCase):
    def test_usage_errors_exit_2_and_point_to_help(self):
        for name, (arguments, message) in USAGE_ERRORS.items():
            with self.subTest(name):
                result = self.run_cli(*arguments)
                self.assertFailsWith(result, 2, message)
                self.assertIn("quillon-cli --help", result.stderr)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(self.listing(), [])

    def test_help_and_version_go_to_standard_output(self):
        for arguments in (["--help"], ["-h"], ["encrypt", "--help"], ["decrypt", "-h"]):
            with self.subTest(arguments=arguments):
                result = self.run_cli(*arguments)
                self.assertSucceeds(result)
                help_text = result.stdout.decode("utf-8")
                self.assertIn("quillon-cli encrypt [--password | --password-file FICHIER]", help_text)
                self.assertIn("première ligne", help_text)
                self.assertIn("FICHIER « - » est l'entrée standard", help_text)
                for line in help_text.splitlines():
                    self.assertLessEqual(len(line), 80, line)
        for option in ("--version", "-V"):
            with self.subTest(option):
                result = self.run_cli(option)
                self.assertSucceeds(result)
                self.assertRegex(result.stdout.decode("ascii"),
                                 "^quillon-cli " + re.escape(os.environ["QUILLON_VERSION"]) + r"\r?\n$")

    def test_help_or_version_that_cannot_be_shown_fails(self):
        for option in ("--help", "--version"):
            with self.subTest(option=option, output="/dev/full"):
                with open("/dev/full", "wb") as full:
                    result = self.run_cli(option, stdout=full)
                self.assertFailsWith(result, 1, "la sortie standard n'a pas tout pris")
            if not ON_WINDOWS:
                with self.subTest(option=option, output="closed"):
                    result = subprocess.run(["sh", "-c", 'exec "$@" >&-', "sh", *command(option)],
                                            cwd=self.folder, stdin=subprocess.DEVNULL, capture_output=True)
                    self.assertEqual(result.returncode, 1)
                    self.assertIn("la sortie standard est fermée", result.stderr.decode("utf-8"))

    def test_options_after_operands_and_after_double_dash(self):
        self.write("-odd name.txt", b"x\n")
        self.assertSucceeds(self.run_cli("encrypt", "--", "-odd name.txt", "c.qL2"))
        self.assertSucceeds(self.run_cli("decrypt", "c.qL2", "out.txt", "--quiet"))
        self.assertEqual(self.listing(), ["-odd name.txt", "c.qL2", "out.txt"])


if __name__ == "__main__":
    run_suite()
