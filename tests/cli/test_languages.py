"""quillon-cli in the user's language: French by default, English under an
English locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as gettext reads them),
whether or not that locale is generated on the machine; on Windows, French
always. Each failure and the help are checked whole in both languages."""
import os
import subprocess
import tempfile
import unittest

from cli_harness import FIXTURES, NOT_A_CONTAINER, ON_WINDOWS, WRONG_PASSWORD, CliTestCase, command, run_suite

LOCALE_SETTINGS = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")
ENGLISH = {"LANG": "en_US.UTF-8"}

# Windows names a missing file for what it is.
MISSING = "fichier introuvable" if ON_WINDOWS else "fichier ou dossier introuvable"

# What each failure says, in French and in English: the files the case
# needs, its command line, its exit status and standard error whole.
FAILURES = {
    "a missing source": (
        {}, ["decrypt", "absent.qL2", "out.txt"], 1,
        f"quillon-cli: absent.qL2: Erreur 004: Impossible de lire le fichier source ! ({MISSING})\n",
        "quillon-cli: absent.qL2: Error 004: Cannot read the source file! (no such file or folder)\n"),
    "not a container": (
        {"text.txt": b"no container\n"}, ["decrypt", "text.txt", "out.txt"], 1,
        f"quillon-cli: text.txt: {NOT_A_CONTAINER}\n",
        "quillon-cli: text.txt: Error 002: This file is not a valid Quillon file!\n"),
    "a wrong password": (
        {"c.qL2": open(os.path.join(FIXTURES, "accented-password.qL2"), "rb").read(), "pw": b"other\n"},
        ["decrypt", "--password-file", "pw", "c.qL2", "out.txt"], 1,
        f"quillon-cli: c.qL2: {WRONG_PASSWORD}\n",
        "quillon-cli: c.qL2: Error 001: The password entered is incorrect!\n"),
    "a password too long": (
        {"t.txt": b"t\n", "pw": b"x" * 30 + b"\n"}, ["encrypt", "--password-file", "pw", "t.txt", "c.qL2"], 1,
        "quillon-cli: pw: le mot de passe a 30 caractères ; 29 au plus sont permis\n",
        "quillon-cli: pw: the password has 30 characters; at most 29 are allowed\n"),
    "a new password the end mark empties": (
        {"t.txt": b"t\n", "pw": "£ab\n".encode("utf-8")}, ["encrypt", "--password-file", "pw", "t.txt", "out.txt"], 1,
        "quillon-cli: pw: le mot de passe commence par « £ », qui le termine : il serait vide, et un mot de passe "
        "vide ne protège rien ; choisissez-en un dont le premier caractère n'est pas « £ »\n",
        "quillon-cli: pw: the password begins with “£”, which ends it: it would be empty, and an empty password "
        "protects nothing; choose one whose first character is not “£”\n"),
    "no command": (
        {}, [], 2,
        "quillon-cli: il manque la commande (encrypt ou decrypt)\nEssayez « quillon-cli --help » pour l'aide.\n",
        "quillon-cli: the command is missing (encrypt or decrypt)\nTry “quillon-cli --help” for help.\n"),
    "an unknown option": (
        {}, ["encrypt", "--fast", "a", "b"], 2,
        "quillon-cli: option inconnue pour encrypt : « --fast »\nEssayez « quillon-cli --help » pour l'aide.\n",
        "quillon-cli: unknown option for encrypt: “--fast”\nTry “quillon-cli --help” for help.\n"),
    "--password for decrypt": (
        {}, ["decrypt", "--password", "a", "b"], 2,
        "quillon-cli: l'option --password ne sert qu'à encrypt ; pour decrypt, le mot de passe est demandé au "
        "terminal ou lu avec --password-file FICHIER\nEssayez « quillon-cli --help » pour l'aide.\n",
        "quillon-cli: the option --password is for encrypt only; for decrypt, the password is asked on the "
        "terminal or read with --password-file FILE\nTry “quillon-cli --help” for help.\n"),
    "no SOURCE": (
        {}, ["decrypt"], 2,
        "quillon-cli: il manque SOURCE\nEssayez « quillon-cli --help » pour l'aide.\n",
        "quillon-cli: SOURCE is missing\nTry “quillon-cli --help” for help.\n"),
    # SOURCE alone: the output's name is taken from it, or refused with why.
    "SOURCE alone without .qL2": (
        {}, ["decrypt", "lettre.txt"], 2,
        "quillon-cli: « lettre.txt » : le nom ne finit pas par .qL2 après un nom de fichier : le nom du texte à "
        "écrire ne peut pas en être tiré ; donnez DESTINATION\nEssayez « quillon-cli --help » pour l'aide.\n",
        "quillon-cli: “lettre.txt”: the name does not end in .qL2 after a file's name: the name of the text to "
        "write cannot be taken from it; give DESTINATION\nTry “quillon-cli --help” for help.\n"),
    "SOURCE alone already a .qL2": (
        {}, ["encrypt", "lettre.qL2"], 2,
        "quillon-cli: « lettre.qL2 » : le nom finit déjà par .qL2 : c'est sans doute déjà un fichier Quillon ; "
        "donnez DESTINATION pour le crypter quand même\nEssayez « quillon-cli --help » pour l'aide.\n",
        "quillon-cli: “lettre.qL2”: the name already ends in .qL2: it is most likely a Quillon file already; give "
        "DESTINATION to encrypt it anyway\nTry “quillon-cli --help” for help.\n"),
    "SOURCE alone a folder's name": (
        {}, ["encrypt", "dossier/"], 2,
        "quillon-cli: « dossier/ » : ce nom est celui d'un dossier, pas d'un fichier : le nom du fichier à écrire "
        "ne peut pas en être tiré ; donnez DESTINATION\nEssayez « quillon-cli --help » pour l'aide.\n",
        "quillon-cli: “dossier/”: this name is a folder's, not a file's: the name of the file to write cannot be "
        "taken from it; give DESTINATION\nTry “quillon-cli --help” for help.\n"),
    "the output's own name taken": (
        {"lettre.txt": b"t\n", "lettre.qL2": b"kept"}, ["encrypt", "--quiet", "lettre.txt"], 1,
        "quillon-cli: lettre.qL2: le fichier existe déjà ; il est laissé tel quel (--force pour le remplacer)\n",
        "quillon-cli: lettre.qL2: the file already exists; it is left as it is (--force to replace it)\n"),
}
if not ON_WINDOWS:
    FAILURES["SOURCE alone a descriptor"] = (
        {}, ["encrypt", "--quiet", "/dev/stdin"], 1,
        "quillon-cli: /dev/stdin: c'est un tube, un flux ou un descripteur du programme (/dev/stdin, /dev/fd/N), "
        "pas un fichier dans un dossier : aucun nom ne peut en être tiré pour le résultat ; donnez DESTINATION, "
        "ou « - » pour la sortie standard\n",
        "quillon-cli: /dev/stdin: it is a pipe, a stream or a descriptor of the program's (/dev/stdin, "
        "/dev/fd/N), not a file in a folder: no name can be taken from it for the result; give DESTINATION, or "
        "“-” for standard output\n")

# The end mark's warning, in each number's form, before a job that succeeds.
END_MARK = "quillon-cli: attention : le caractère « £ » termine un mot de passe ; "
END_MARK_EN = "quillon-cli: warning: the character “£” ends a password; "
END_MARKS = {
    "a£b": (END_MARK + "seul le caractère qui le précède compte\n",
            END_MARK_EN + "only the character before it counts\n"),
    "abc£": (END_MARK + "seuls les 3 caractères qui le précèdent comptent\n",
             END_MARK_EN + "only the 3 characters before it count\n"),
}

# Which language each setting of the environment speaks, as gettext reads it.
SETTINGS = {
    "nothing set": ({}, "fr"),
    "the C locale": ({"LANG": "C"}, "fr"),
    "C.UTF-8": ({"LANG": "C.UTF-8"}, "fr"),
    "a locale of a language without a catalogue": ({"LANG": "de_DE.UTF-8"}, "fr"),
    "French": ({"LANG": "fr_FR.UTF-8"}, "fr"),
    "LANG English": ({"LANG": "en_US.UTF-8"}, "en"),
    "LANG English, no territory": ({"LANG": "en"}, "en"),
    "LC_ALL English over LANG French": ({"LC_ALL": "en_GB.UTF-8", "LANG": "fr_FR.UTF-8"}, "en"),
    "LC_ALL French over LANG English": ({"LC_ALL": "fr_FR.UTF-8", "LANG": "en_US.UTF-8"}, "fr"),
    "LC_MESSAGES English over LANG French": ({"LC_MESSAGES": "en_US.UTF-8", "LANG": "fr_FR.UTF-8"}, "en"),
    "LANGUAGE English with C.UTF-8": ({"LANGUAGE": "en", "LANG": "C.UTF-8"}, "en"),
    "LANGUAGE English with a generated locale": ({"LANGUAGE": "en", "LANG": "ru_RU.UTF-8"}, "en"),
    "LANGUAGE French first": ({"LANGUAGE": "fr:en", "LANG": "en_US.UTF-8"}, "fr"),
    "LANGUAGE German then English": ({"LANGUAGE": "de:en", "LANG": "de_DE.UTF-8"}, "en"),
    # As everywhere with gettext: the C locale ignores LANGUAGE.
    "LANGUAGE English with the C locale": ({"LANGUAGE": "en", "LANG": "C"}, "fr"),
}


class Languages(CliTestCase):
    def run_in(self, settings, *arguments):
        """Runs the program with `settings` as the only locale settings."""
        environment = {name: value for name, value in os.environ.items() if name not in LOCALE_SETTINGS}
        environment.update(settings)
        with tempfile.TemporaryFile() as stdout, tempfile.TemporaryFile() as stderr:
            result = subprocess.run(command(*arguments), cwd=self.folder, env=environment, stdin=subprocess.DEVNULL,
                                    stdout=stdout, stderr=stderr, timeout=120)
            stdout.seek(0)
            stderr.seek(0)
            result.stdout = stdout.read().decode("utf-8").replace("\r\n", "\n")
            result.stderr = stderr.read().decode("utf-8").replace("\r\n", "\n")
        return result

    def expected(self, french, english):
        # Windows has no gettext in the build: French whatever the locale.
        return french if ON_WINDOWS else english

    def test_each_failure_says_its_text_in_both_languages(self):
        for name, (files, arguments, status, french, english) in FAILURES.items():
            for language, settings, said in (("fr", {}, french), ("en", ENGLISH, self.expected(french, english))):
                with self.subTest(name, language=language):
                    for file, data in files.items():
                        self.write(file, data)
                    result = self.run_in(settings, *arguments)
                    self.assertEqual(result.returncode, status, result.stderr)
                    self.assertEqual(result.stderr, said)
                    self.assertFalse(os.path.exists(self.path("out.txt")))

    def test_the_end_mark_is_told_in_each_numbers_form(self):
        self.write("t.txt", b"t\n")
        for password, (french, english) in END_MARKS.items():
            for language, settings, said in (("fr", {}, french), ("en", ENGLISH, self.expected(french, english))):
                with self.subTest(password, language=language):
                    self.write("pw", password.encode("utf-8") + b"\n")
                    result = self.run_in(settings, "encrypt", "--password-file", "pw", "t.txt", "c.qL2")
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(result.stderr, said)

    def test_help_in_both_languages(self):
        french = self.run_in({}, "--help")
        self.assertEqual(french.returncode, 0, french.stderr)
        self.assertTrue(french.stdout.startswith("Usage :\n  quillon-cli encrypt [--password | --password-file "
                                                 "FICHIER] [--quiet]\n"), french.stdout)
        self.assertIn("  --password-file FICHIER  le mot de passe est la première ligne de FICHIER\n", french.stdout)
        self.assertTrue(french.stdout.endswith("Code de sortie : 0 réussite, 1 échec du travail, 2 erreur "
                                               "d'usage.\n"))
        english = self.run_in(ENGLISH, "--help")
        self.assertEqual(english.returncode, 0, english.stderr)
        if ON_WINDOWS:
            self.assertEqual(english.stdout, french.stdout)
            return
        self.assertTrue(english.stdout.startswith("Usage:\n  quillon-cli encrypt [--password | --password-file "
                                                  "FILE] [--quiet]\n"), english.stdout)
        self.assertIn("  --password-file FILE     the password is the first line of FILE (UTF-8);\n", english.stdout)
        self.assertTrue(english.stdout.endswith("Exit status: 0 success, 1 the job failed, 2 usage error.\n"))
        # The same options, each on a line of its own, within 80 columns.
        options = [line.split()[0] for line in french.stdout.splitlines() if line.startswith("  -")]
        self.assertEqual([line.split()[0] for line in english.stdout.splitlines() if line.startswith("  -")],
                         options)
        for line in english.stdout.splitlines():
            self.assertLessEqual(len(line), 80, line)

    @unittest.skipIf(ON_WINDOWS, "Windows has no gettext in the build: French always")
    def test_the_language_follows_the_environment_as_gettext_reads_it(self):
        french, english = FAILURES["a missing source"][3:]
        for name, (settings, language) in SETTINGS.items():
            with self.subTest(name):
                result = self.run_in(settings, "decrypt", "absent.qL2", "out.txt")
                self.assertEqual(result.stderr, english if language == "en" else french)


if __name__ == "__main__":
    run_suite()
