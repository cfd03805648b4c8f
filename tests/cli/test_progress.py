"""The progress bar: on a terminal it is drawn on standard error, once per
position the bar reaches (never once per byte), follows the share of the
source read up to its end on every size, and is cleared at the end; a long
count shows a line of its own; --quiet and a redirected standard error show
none."""
import os
import re
import signal
import unittest

from cli_harness import CliTestCase, TerminalSession, run_suite

COUNTING = "comptage de la source".encode("utf-8")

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
                self.assertNotIn(COUNTING, session.output, "a count this short needs no line")
        self.assertEqual(len(self.read("out.txt")), 200_000)

    def test_the_bar_reaches_its_end_where_the_running_total_stalls(self):
        """The engine's 32-bit running total adds 100/40,000,000 at each
        character, which stops changing it near 41 %: the bar must not."""
        self.write("text.txt", b"x" * 40_000_000)
        for command, source, destination in (("encrypt", "text.txt", "c.qL2"),
                                             ("decrypt", "c.qL2", "out.txt")):
            with self.subTest(command):
                session = TerminalSession(self.folder, command, source, destination)
                self.assertEqual(session.finish(), 0, session.output[-300:])
                percents = [int(match.group(2)) for match in BAR.finditer(session.output)]
                self.assertEqual(percents[-1], 100)
                self.assertGreaterEqual(max(percents[:-1]), 95, percents)
                self.assertEqual(percents, sorted(set(percents)))

    def test_a_long_count_shows_a_line_of_its_own(self):
        """The count reads the whole source before the bar's first position:
        an 8 GiB file (sparse, so it takes no room) counts for seconds."""
        with open(self.path("huge.txt"), "wb") as huge:
            huge.truncate(8 << 30)
        for command in ("encrypt", "decrypt"):
            with self.subTest(command):
                session = TerminalSession(self.folder, command, "huge.txt", "out")
                session.read_until(COUNTING)
                self.assertNotIn(b"quillon-cli: [", session.output)
                os.kill(session.pid, signal.SIGKILL)
                session.finish()
        self.assertEqual(self.listing(), ["huge.txt"])

    def test_quiet_and_redirected_show_no_bar(self):
        self.write("text.txt", b"x" * 1000)
        session = TerminalSession(self.folder, "encrypt", "--quiet", "text.txt", "c.qL2")
        self.assertEqual(session.finish(), 0)
        self.assertNotIn(b"quillon-cli: [", session.output)
        self.assertSucceeds(self.run_cli("encrypt", "text.txt", "c.qL2"))


if __name__ == "__main__":
    run_suite()
