"""The progress bar: on a terminal it is drawn on standard error, once per
position the bar reaches (never once per byte), and cleared at the end;
--quiet and a redirected standard error show none."""
import re
import unittest

from cli_harness import CliTestCase, TerminalSession

BAR = re.compile(rb"quillon-cli: \[([#-]{40})\] +(\d+)%")
ESCAPE_SEQUENCE = re.compile(rb"\x1b\[[?0-9;]*[A-Za-z]")


class ProgressBar(CliTestCase):
    def test_the_bar_moves_once_per_position_and_is_cleared(self):
        self.write("text.txt", b"x" * 200_000)
        for command, source in (("encrypt", "text.txt"), ("decrypt", "c.qL2")):
            with self.subTest(command):
                session = TerminalSession(self.folder, command, source,
                                          "c.qL2" if command == "encrypt" else "out.txt")
                self.assertEqual(session.finish(), 0, session.output)
                percents = [int(match.group(2)) for match in BAR.finditer(session.output)]
                self.assertEqual(percents[-1], 100)
                self.assertEqual(percents, sorted(set(percents)), "one drawing per position")
                self.assertLessEqual(len(percents), 101)
                # Only the clearing follows the last drawing: spaces and carriage
                # returns, or the console's escape sequences under Wine.
                after_bar = ESCAPE_SEQUENCE.sub(b"", session.output[session.output.rfind(b"100%") + 4:])
                self.assertRegex(after_bar, rb"^[ \r]*\r$")
        self.assertEqual(len(self.read("out.txt")), 200_000)

    def test_quiet_and_redirected_show_no_bar(self):
        self.write("text.txt", b"x" * 1000)
        session = TerminalSession(self.folder, "encrypt", "--quiet", "text.txt", "c.qL2")
        self.assertEqual(session.finish(), 0)
        self.assertNotIn(b"quillon-cli: [", session.output)
        self.assertSucceeds(self.run_cli("encrypt", "text.txt", "c.qL2"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
