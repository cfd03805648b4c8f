"""The progress bar: on a terminal it is drawn on standard error, once per
position the bar reaches (never once per byte), follows the share of the
source read up to its end on every size, and is cleared at the end; a long
count shows a line of its own; --quiet and a redirected standard error show
none."""
import os
import re
import signal
import time
import unittest

from cli_harness import ON_WINDOWS, CliTestCase, TerminalSession, run_suite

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

    @unittest.skipIf(ON_WINDOWS, "POSIX signals and /proc")
    def test_the_counting_line_thread_takes_no_signal(self):
        """The job holds signals back while a file gets its name; a signal
        sent to the program meanwhile must not be taken by another thread,
        whose handler would end the job and leave the file. So the thread
        that draws the counting line blocks every signal that ends a job."""
        with open(self.path("huge.txt"), "wb") as huge:
            huge.truncate(8 << 30)
        session = TerminalSession(self.folder, "encrypt", "huge.txt", "out")
        # Looked at for a while, not once: a thread starts with every signal
        # blocked and only then takes the mask it was given. It draws its
        # line after half a second, and ends.
        masks = []
        deadline = time.monotonic() + 20
        try:
            while time.monotonic() < deadline:
                for task in os.listdir(f"/proc/{session.pid}/task"):
                    if int(task) == session.pid:
                        continue
                    try:
                        with open(f"/proc/{session.pid}/task/{task}/status") as status:
                            masks.append(next(int(line.split()[1], 16) for line in status
                                              if line.startswith("SigBlk:")))
                    except (OSError, StopIteration):
                        continue
                if masks and deadline > time.monotonic() + 0.3:
                    deadline = time.monotonic() + 0.3
        finally:
            os.kill(session.pid, signal.SIGKILL)
            session.finish()
        self.assertTrue(masks, "no counting thread was seen")
        for mask in masks:
            for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
                self.assertTrue(mask & (1 << (number - 1)), f"the counting thread takes {number.name}")

    def test_quiet_and_redirected_show_no_bar(self):
        self.write("text.txt", b"x" * 1000)
        session = TerminalSession(self.folder, "encrypt", "--quiet", "text.txt", "c.qL2")
        self.assertEqual(session.finish(), 0)
        self.assertNotIn(b"quillon-cli: [", session.output)
        self.assertSucceeds(self.run_cli("encrypt", "text.txt", "c.qL2"))


if __name__ == "__main__":
    run_suite()
