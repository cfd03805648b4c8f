#!/usr/bin/env python3
"""A manual page of quillon-cli, French or English: it renders with no
warning at 80 columns, has the sections a user looks for, names the version
the program prints, and documents exactly the options that --help lists,
each in its synopsis and under OPTIONS, and gives the exit statuses the
program exits with.

    QUILLON_CLI=... QUILLON_VERSION=... test_manual_page.py PAGE fr|en"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

PAGE = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else ""
LANGUAGE = sys.argv.pop(1) if len(sys.argv) > 1 else "fr"
# The headings each page has, in its language.
HEADINGS = {
    "fr": ("NOM", "SYNOPSIS", "OPTIONS", "DESCRIPTION", "ENTRÉE ET SORTIE STANDARD",
           "MOTS DE PASSE", "CODE DE RETOUR", "CE QUE LE CODE PROTÈGE, ET CE QU'IL NE PROTÈGE PAS",
           "FICHIERS", "EXEMPLES"),
    "en": ("NAME", "SYNOPSIS", "OPTIONS", "DESCRIPTION", "STANDARD INPUT AND OUTPUT",
           "PASSWORDS", "EXIT STATUS", "WHAT THE CODE PROTECTS, AND WHAT IT DOES NOT", "FILES",
           "EXAMPLES"),
}[LANGUAGE]
# The words by which each entry of the exit statuses says what it is for.
STATUS_ENTRIES = {
    "fr": {"success": "réussite", "failed job": "échec du travail", "usage error": "erreur d'usage",
           "help not taken": "aide et version que la sortie standard n'a pas prises"},
    "en": {"success": "success", "failed job": "a failed job", "usage error": "a usage error",
           "help not taken": "help and version that standard output did not take"},
}[LANGUAGE]
CLI = os.environ.get("QUILLON_CLI", "")
VERSION = os.environ.get("QUILLON_VERSION", "")
# As lintian renders a page, in a UTF-8 locale on an 80-column terminal.
RENDER_ENVIRONMENT = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MAN_KEEP_FORMATTING="")
# An option as a text names it: a dash or two, then a letter, where no word
# goes on before the dash.
OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][A-Za-z-]*)")
# The hyphens and minus signs a formatter may put for '-'.
DASHES = str.maketrans({"\u2010": "-", "\u2011": "-", "\u2212": "-"})


def render():
    result = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", PAGE],
                            capture_output=True, env=RENDER_ENVIRONMENT, check=False)
    return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8")


def sections(text):
    """The rendered page's sections by their heading, each a list of lines."""
    found, current = {}, None
    for line in text.splitlines():
        if line and not line[0].isspace():
            current = found.setdefault(line.strip(), [])
        elif current is not None:
            current.append(line)
    return found


def exit_statuses(lines):
    """The entries of the exit statuses section: each number and its text."""
    entries, number = {}, None
    for line in lines:
        match = re.match(r"^ {7}(\d+) +(\S.*)$", line)
        if match:
            number = int(match.group(1))
            entries[number] = match.group(2)
        elif number is not None and line.startswith(" " * 14):
            entries[number] += " " + line.strip()
        else:
            number = None
    return {n: re.sub(r"\s+", " ", text.replace("\u00ad", "").replace("‐ ", "").replace("- ", ""))
            for n, text in entries.items()}


def help_options():
    result = subprocess.run([CLI, "--help"], capture_output=True, check=True)
    return set(OPTION.findall(result.stdout.decode("utf-8")))


class ManualPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not shutil.which("man"):
            raise unittest.SkipTest("man is not installed")
        status, plain, cls.warnings = render()
        assert status == 0, cls.warnings
        cls.plain = plain.translate(DASHES)
        cls.sections = sections(cls.plain)

    def test_renders_without_warnings_within_80_columns(self):
        self.assertEqual(self.warnings, "")
        groff = subprocess.run(["groff", "-k", "-ww", "-z", "-man", PAGE], capture_output=True,
                               env=RENDER_ENVIRONMENT, check=False)
        self.assertEqual((groff.returncode, groff.stderr.decode("utf-8")), (0, ""))
        too_wide = [line for line in self.plain.splitlines() if len(line) > 80]
        self.assertEqual(too_wide, [])

    def test_has_the_sections_a_user_looks_for(self):
        for heading in HEADINGS:
            with self.subTest(heading=heading):
                self.assertIn(heading, self.sections)
        # The name line as whatis and apropos read it: the command, a dash, a summary.
        lexgrog = subprocess.run(["lexgrog", PAGE], capture_output=True, env=RENDER_ENVIRONMENT,
                                 check=False)
        self.assertEqual(lexgrog.returncode, 0, lexgrog.stdout)
        self.assertRegex(lexgrog.stdout.decode("utf-8"), r': "quillon-cli - \w.*"\n$')

    def test_names_the_program_version(self):
        self.assertTrue(VERSION, "QUILLON_VERSION is not set")
        # The whole version: 1.0.1 must not pass for 1.0.10, nor 1.0 for 1.0.0.
        footer = self.plain.rstrip().splitlines()[-1]
        self.assertRegex(footer, rf"(^|\s)quillon-cli {re.escape(VERSION)}(\s|$)")

    def test_documents_exactly_the_options_of_help(self):
        documented = {match for line in self.sections["OPTIONS"]
                      if re.match(r"^ {7}-", line)
                      for match in OPTION.findall(line)}
        documented.discard("-")
        in_help = help_options()
        self.assertTrue({"--help", "--password-file"} <= in_help, in_help)
        self.assertEqual(sorted(in_help - documented), [], "in --help, not under OPTIONS")
        self.assertEqual(sorted(documented - in_help), [], "under OPTIONS, not in --help")
        synopsis = set(OPTION.findall(" ".join(self.sections["SYNOPSIS"])))
        self.assertEqual(sorted(in_help - synopsis), [], "in --help, not in the synopsis")

    def test_each_exit_status_is_the_one_the_program_exits_with(self):
        heading = "CODE DE RETOUR" if LANGUAGE == "fr" else "EXIT STATUS"
        entries = exit_statuses(self.sections[heading])
        self.assertEqual(len(entries), 3, entries)

        def documented(kind):
            numbers = [n for n, text in entries.items() if STATUS_ENTRIES[kind] in text]
            self.assertEqual(len(numbers), 1, f"{kind}: {entries}")
            return numbers[0]

        with tempfile.TemporaryDirectory() as folder:
            def run(*arguments, stdout=subprocess.DEVNULL):
                return subprocess.run([CLI, *arguments], cwd=folder, stdin=subprocess.DEVNULL, stdout=stdout,
                                      stderr=subprocess.DEVNULL, timeout=60).returncode

            with open(os.path.join(folder, "text.txt"), "wb") as f:
                f.write(b"texte\n")
            with open(os.path.join(folder, "right.pw"), "wb") as f:
                f.write(b"secret\n")
            with open(os.path.join(folder, "wrong.pw"), "wb") as f:
                f.write(b"autre\n")
            cases = [
                ("success", ("encrypt", "--password-file", "right.pw", "text.txt", "c.qL2")),
                ("success", ("--version",)),
                ("usage error", ("encrypt", "--no-such-option", "text.txt", "d.qL2")),
                ("usage error", ("encrypt", "text.txt", "d.qL2", "extra")),
                ("usage error", ("compress", "text.txt", "d.qL2")),
                ("failed job", ("encrypt", "missing.txt", "d.qL2")),
                ("failed job", ("decrypt", "--password-file", "wrong.pw", "c.qL2", "out.txt")),
                ("failed job", ("decrypt", "--password-file", "right.pw", "text.txt", "out.txt")),
            ]
            for kind, arguments in cases:
                with self.subTest(kind=kind, arguments=arguments):
                    self.assertEqual(run(*arguments), documented(kind))
            if os.path.exists("/dev/full"):
                with open("/dev/full", "wb") as full:
                    for option in ("--help", "--version"):
                        with self.subTest(option=option, stdout="/dev/full"):
                            self.assertEqual(run(option, stdout=full), documented("help not taken"))
        self.assertEqual(documented("help not taken"), documented("failed job"))


if __name__ == "__main__":
    unittest.main()
