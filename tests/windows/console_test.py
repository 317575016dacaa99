"""kostrel.exe and kostrel-series.exe at a console: Wine gives a program
started on a pseudo-terminal a Windows console of its own, which draws the
screen with terminal control sequences (they are removed here before
comparing) and shows the program's CR LF, and a typed Enter, as CR CR LF.

    console_test.py WINE_RUN KOSTREL_EXE KOSTREL_SERIES_EXE TABLE

The pseudo-terminal's own Ctrl+Z (its suspend key) is switched off in the
child, so that the key reaches Wine's console. For kostrel.exe, Ctrl+Z as
the end of the input is tested through the platform seam
(core/free_form_reader_test); kostrel-series.exe takes a typed epochs list
ended by a line of Ctrl+Z.
"""
import os
import pty
import re
import select
import shutil
import sys
import tempfile
import termios
import time
import unittest

WINE_RUN, PROGRAM, SERIES, TABLE = (os.path.abspath(a) for a in sys.argv[1:5])
del sys.argv[1:5]

# The status Windows gives a console program ended by Ctrl+C
# (STATUS_CONTROL_C_EXIT, 0xC000013A), as Wine hands it to its Unix parent:
# its low byte.
CONTROL_C_EXIT = 0xC000013A & 0xFF


def windows_name(path):
    """A Linux path as Wine's drive Z: shows it."""
    return "Z:" + path.replace("/", "\\")

HEADER = (
    "      KOSTREL.J-41 Regional Archaeomagnetic Model\r\n"
    "          for Europe for the last 2000 years\r\n"
    " \r\n"
    "[Ref] Placeholder, A. and Example, B. (2000)\r\n"
    "      A placeholder citation for the regional archaeomagnetic\r\n"
    "      field model of this report\r\n"
    "      Journal of Example Studies, 1(1), 1-10\r\n"
    "      doi:10.5555/placeholder.kostrel.j41\r\n"
    " \r\n"
    " \r\n"
)


def visible(data):
    return re.sub(rb"\x1b\[[?0-9;]*[A-Za-z]", b"", data)


class Console:
    """A command line (kostrel.exe by default) on a pseudo-terminal in
    `folder`; standard error on a pipe."""

    def __init__(self, folder, command=None, out_to_pipe=False):
        command = command or [PROGRAM]
        err_read, err_write = os.pipe()
        out_read, out_write = os.pipe() if out_to_pipe else (None, None)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                attrs = termios.tcgetattr(0)
                attrs[6][termios.VSUSP] = 0  # no suspend key: Ctrl+Z goes to the program
                termios.tcsetattr(0, termios.TCSANOW, attrs)
                os.chdir(folder)
                os.dup2(err_write, 2)
                if out_write is not None:
                    os.dup2(out_write, 1)
                os.execv(WINE_RUN, [WINE_RUN] + command)
            finally:
                os._exit(127)
        os.close(err_write)
        if out_write is not None:
            os.close(out_write)
        self.err_fd = err_read
        self.out_fd = out_read
        self.shown = b""
        self.seen = 0  # the visible text up to here has answered an earlier read_until
        self.console_has_terminal = False

    def read_until(self, tail, seconds=60):
        """Reads until `tail` shows after what earlier calls have waited
        for (so that an answer shown before cannot end this wait); returns
        the visible text."""
        end = time.time() + seconds
        while visible(self.shown).find(tail, self.seen) < 0 and time.time() < end:
            ready, _, _ = select.select([self.fd], [], [], 0.1)
            if ready:
                try:
                    self.shown += os.read(self.fd, 4096)
                except OSError:
                    break
        shown = visible(self.shown)
        at = shown.find(tail, self.seen)
        if at >= 0:
            self.seen = at + len(tail)
        return shown

    def read_out(self):
        """Standard output, on its pipe, to its end (after finish)."""
        out = b""
        while chunk := os.read(self.out_fd, 4096):
            out += chunk
        os.close(self.out_fd)
        return out

    def type(self, keys, seconds=60):
        # Wine's console takes the terminal (out of its canonical mode, the
        # keys typed so far dropped) as the program's first read begins, a
        # moment after the prompt's line end is shown; from then on it keeps
        # every key. So the first keys wait for that switch, which only the
        # program's read makes (the terminal starts canonical).
        if not self.console_has_terminal:
            end = time.time() + seconds
            while termios.tcgetattr(self.fd)[3] & termios.ICANON:
                if time.time() >= end:
                    raise AssertionError(f"Wine's console did not take the terminal within {seconds} s")
                time.sleep(0.005)
            self.console_has_terminal = True
        os.write(self.fd, keys)

    def finish(self, seconds=60):
        """Reads the terminal to its end and waits for the program (killed
        after `seconds`); returns its wait status, the visible terminal text
        and standard error."""
        end = time.time() + seconds
        status = None
        while status is None and time.time() < end:
            ready, _, _ = select.select([self.fd], [], [], 0.1)
            if ready:
                try:
                    self.shown += os.read(self.fd, 4096)
                except OSError:  # the terminal's last user has gone
                    pass
            pid, wait_status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                status = wait_status
        if status is None:
            os.kill(self.pid, 9)
            _, status = os.waitpid(self.pid, 0)
        err = b""
        while chunk := os.read(self.err_fd, 4096):
            err += chunk
        os.close(self.err_fd)
        os.close(self.fd)
        return status, visible(self.shown), err


PROMPT = b"Give Time (0 to 1900 AD):"


class ConsoleRules(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kostrel-console-")
        shutil.copy(TABLE, os.path.join(self.folder, "SCH_coeff_J-41.inp"))

    def tearDown(self):
        shutil.rmtree(self.folder)

    def report(self):
        with open(os.path.join(self.folder, "coeff_kostrel.j-41.dat"), "rb") as f:
            return f.read().decode("latin-1")

    def test_the_prompt_is_ended_before_the_user_types(self):
        # The owed line end is written as the read starts; the Enter ends
        # the answer's line, so the one-blank line follows without one.
        c = Console(self.folder)
        shown = c.read_until(PROMPT + b"\r\r\n")
        self.assertTrue(shown.endswith(PROMPT + b"\r\r\n"), shown[-80:])
        c.type(b"1502.5\r")
        status, shown, err = c.finish()
        self.assertEqual(err, b"")
        self.assertEqual(os.waitstatus_to_exitcode(status), 0)
        self.assertTrue(
            shown.endswith(PROMPT + b"\r\r\n1502.5\r\r\n\r\r\nStop - Program terminated.\r\r\n\r\r\n"), shown[-120:]
        )
        self.assertIn("Time:  1502.5AD\r\n", self.report())

    def test_a_typed_line_holds_at_most_130_characters(self):
        for length, failure in ((130, None), (131, b"F6407"), (400, b"F6407")):
            with self.subTest(length=length):
                c = Console(self.folder)
                c.read_until(PROMPT + b"\r\r\n")
                c.type(b" " * (length - 4) + b"1900\r")
                status, shown, err = c.finish()
                if failure is None:
                    self.assertEqual(err, b"")
                    self.assertEqual(os.waitstatus_to_exitcode(status), 0)
                    self.assertIn("Time:  1900.0AD\r\n", self.report())
                else:
                    self.assertEqual(err, b"\r\nrun-time error F6407: READ(CON)\r\n- input line too long\r\n")
                    self.assertEqual(os.waitstatus_to_exitcode(status), 1)
                    self.assertEqual(self.report(), HEADER)

    def test_the_rest_of_an_overlong_line_is_not_left_for_the_next_reader(self):
        # cmd reads the console after the program, as it would read the
        # next command: it gets what is typed next, not the line's tail.
        then = " & echo status !errorlevel! & set /p rest= & echo next [!rest!]"
        c = Console(self.folder, ["cmd", "/v:on", "/c", windows_name(PROGRAM) + then])
        c.read_until(PROMPT + b"\r\r\n")
        c.type(b"1000" + b" " * 140 + b"echo LEAKED\r")
        # "status 1" shows once the program has ended, its report written.
        c.read_until(b"status 1\r\r\n")
        c.type(b"clean\r")
        status, shown, err = c.finish()
        self.assertEqual(err, b"\r\nrun-time error F6407: READ(CON)\r\n- input line too long\r\n")
        self.assertIn(b"next [clean]\r\r\n", shown)
        self.assertNotIn(b"LEAKED]", shown)

    def test_ctrl_c_ends_either_program_at_once_with_the_status_of_an_interrupt(self):
        # No failure report, no closing message. kostrel.exe is interrupted
        # at its question: the header lines were still in the report's
        # buffer, so the report is empty. kostrel-series.exe is interrupted
        # while it reads a list of epochs from the console: the keys typed
        # so far are shown once its read has begun.
        for name, command, reading in (
            ("kostrel.exe", [PROGRAM], PROMPT + b"\r\r\n"),
            ("kostrel-series.exe", [SERIES, "--epochs", "-"], b"1500"),
        ):
            with self.subTest(name):
                c = Console(self.folder, command)
                if reading == b"1500":
                    c.type(b"1500")
                c.read_until(reading)
                c.type(b"\x03")
                status, shown, err = c.finish()
                self.assertEqual(err, b"")
                self.assertEqual(os.waitstatus_to_exitcode(status), CONTROL_C_EXIT)
                self.assertTrue(shown.endswith(reading), shown[-80:])
        self.assertEqual(self.report(), "")

class SeriesAtTheConsole(unittest.TestCase):
    def test_a_line_of_ctrl_z_ends_a_typed_epochs_list(self):
        folder = tempfile.mkdtemp(prefix="kostrel-console-")
        try:
            c = Console(folder, [SERIES, "--table", TABLE, "--epochs", "-"], out_to_pipe=True)
            c.type(b"1500\r")
            c.type(b"\x1a\r")
            status, shown, err = c.finish(seconds=30)
            out = c.read_out()
        finally:
            shutil.rmtree(folder)
        self.assertEqual(err, b"")
        self.assertEqual(os.waitstatus_to_exitcode(status), 0)
        # The bundled table's note, the header and the one epoch's row.
        self.assertEqual(out.count(b"\n"), 3, out)
        self.assertTrue(out.startswith(b"# demonstration table: "), out)
        self.assertTrue(out.split(b"\n")[1].startswith(b"epoch,g00,"), out)
        self.assertTrue(out.split(b"\n")[2].startswith(b"1500,33009.41,"), out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
