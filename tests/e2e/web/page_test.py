#!/usr/bin/python3
"""The web page in a real browser: headless Chromium, driven by Selenium,
loads the page from a local server, keys are typed at its terminal, and
what the terminal then shows (read from its screen-reader rows, as a
screen reader has it) must be what the Linux program shows at a Linux
terminal for the same keys, rendered by the same terminal; the status the
page reports must be the Linux program's.

    GREETING_PAGE=BUILD/page GREETING_LINUX_PROGRAM=build-native/greeting page_test.py [TEST...]

or, for a page that a web server already serves, GREETING_PAGE_URL=ADDRESS
in place of GREETING_PAGE.

The page is served from GREETING_PAGE by Python's own web server, as a
laboratory may serve it; the Linux program runs on a pseudo-terminal in its
usual settings (line mode, echo), each line typed once the program has
written everything before its read.  Chromium is Debian's (GREETING_CHROMIUM
and GREETING_CHROMEDRIVER choose others), started with the flags a machine
without a network needs and a profile of its own; as root it also needs
--no-sandbox.  Run by CTest in the web build with Debian's python3, which
has python3-selenium.
"""

import fcntl
import functools
import http.server
import os
import select
import shutil
import signal
import subprocess
import tempfile
import termios
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

WAIT_SECONDS = 20

# Keys as the terminal sends them, and how Selenium presses them.
ENTER = "\r"
BACKSPACE = "\x7f"
CTRL_D = "\x04"
CTRL_C = "\x03"
PRESSED = {ENTER: Keys.ENTER, BACKSPACE: Keys.BACKSPACE, "\t": Keys.TAB}
WITH_CONTROL = {CTRL_D: "d", CTRL_C: "c"}

FIRST, SECOND, THIRD, CLOSING = ("Adiniz:", "Soyadiniz:", "Dogum yiliniz:",
                                 "Programi sonlandirmak icin enter a basiniz.")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_chromium(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("GREETING_CHROMIUM", "/usr/bin/chromium")
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1200,1000", "--user-data-dir=" + profile):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium will not start as root without it
    service = Service(os.environ.get("GREETING_CHROMEDRIVER", "/usr/bin/chromedriver"))
    return webdriver.Chrome(service=service, options=options)


def at_linux_terminal(program, steps):
    """Runs the program on a pseudo-terminal; each step waits until the
    screen's last line is its prompt and the program has written its line
    break after it (so that it writes nothing more before it reads), then
    types its keys.  Returns what the terminal received and the status, as
    a shell reports it (128 and the signal for a program a signal ended)."""
    master, slave = os.openpty()

    def own_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    child = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=slave,
                             preexec_fn=own_terminal, env={"PATH": "/usr/bin:/bin"})
    os.close(slave)
    received = bytearray()

    def read_some(timeout):
        ready, _, _ = select.select([master], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(master, 4096)
        except OSError:  # the program ended and the terminal is hung up
            return False
        received.extend(data)
        return bool(data)

    for prompt, keys in steps:
        # At a terminal each line end the program writes arrives as CR CR LF.
        waited_for = prompt.encode() + b"\r\r\n"
        deadline = time.monotonic() + WAIT_SECONDS
        while not received.endswith(waited_for):
            if time.monotonic() > deadline or not read_some(0.1):
                raise AssertionError(f"the Linux program never asked {prompt!r}: {bytes(received)!r}")
        # One key at a time, each once the terminal has shown the one
        # before (or shows nothing for it), as a person types: a terminal
        # that takes Ctrl-C with its echo of the keys before still pending
        # drops that echo.
        for key in keys:
            before = len(received)
            os.write(master, key.encode())
            deadline = time.monotonic() + 0.2
            while len(received) == before and time.monotonic() < deadline and read_some(0.02):
                pass
    while read_some(WAIT_SECONDS):
        pass
    status = child.wait(WAIT_SECONDS)
    os.close(master)
    return bytes(received), 128 - status if status < 0 else status


# What the page's terminal shows, row by row, trailing empty rows left out:
# as drawn (.xterm-rows), or as its screen-reader rows have it
# (.xterm-accessibility-tree), which it brings up to date at most once a
# second.
ROWS_SCRIPT = """
const rows = [...document.querySelectorAll(`#terminal ${arguments[0]} > div`)]
  .map((row) => row.textContent.replace(/\\u00a0/g, ' ').replace(/ +$/, ''));
while (rows.length > 0 && rows[rows.length - 1] === '') rows.pop();
return rows;
"""

# The rows that bytes give on a terminal of the page's size, made for them
# in the page, trailing empty rows left out: as soon as the terminal has
# taken the bytes, which its screen then shows.
RENDER_SCRIPT = """
const [bytes, done] = [arguments[0], arguments[arguments.length - 1]];
import('./xterm.mjs').then(({ Terminal }) => {
  const terminal = new Terminal({ cols: 80, rows: 30 });
  terminal.write(Uint8Array.from(bytes), () => {
    const screen = terminal.buffer.active;
    const rows = [];
    for (let row = 0; row < terminal.rows; row++) {
      rows.push(screen.getLine(screen.viewportY + row).translateToString(true).replace(/ +$/, ''));
    }
    while (rows.length > 0 && rows[rows.length - 1] === '') rows.pop();
    terminal.dispose();
    done(rows);
  });
});
"""


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.linux_program = os.environ.get("GREETING_LINUX_PROGRAM", "")
        if not os.access(cls.linux_program, os.X_OK):
            raise AssertionError("GREETING_LINUX_PROGRAM names no Linux build's greeting: "
                                 f"{cls.linux_program!r}")
        cls.address = os.environ.get("GREETING_PAGE_URL")
        cls.server = None
        if not cls.address:
            cls.server = serve(os.environ["GREETING_PAGE"])
            cls.address = f"http://127.0.0.1:{cls.server.server_port}/"
        cls.profile = tempfile.mkdtemp(prefix="greeting-chromium-")
        cls.browser = start_chromium(cls.profile)
        cls.browser.set_script_timeout(WAIT_SECONDS)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        if cls.server is not None:
            cls.server.shutdown()
        shutil.rmtree(cls.profile, ignore_errors=True)

    def setUp(self):
        self.browser.get(self.address)

    def tearDown(self):
        # Nothing the page did may have failed or been refused by its
        # content security policy.
        errors = [entry["message"] for entry in self.browser.get_log("browser")
                  if entry["level"] == "SEVERE"]
        self.assertEqual(errors, [])

    def wait_until(self, condition, what):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.02)
        self.fail(f"waited in vain for {what}; the page shows {self.rows()!r}, "
                  f"status {self.status()!r}")

    def rows(self, kind=".xterm-rows"):
        return self.browser.execute_script(ROWS_SCRIPT, kind)

    def read_out(self):
        return self.rows(".xterm-accessibility-tree")

    def status(self):
        return self.browser.find_element(By.ID, "status").text

    def type_keys(self, keys):
        """Presses the keys at the terminal, control keys with Ctrl held;
        the others in one go (the page takes keys typed ahead as they come:
        the program echoes them when it reads)."""
        target = self.browser.find_element(By.CSS_SELECTOR, "#terminal .xterm-helper-textarea")
        pending = ""
        for key in keys:
            if key not in WITH_CONTROL:
                pending += PRESSED.get(key, key)
                continue
            if pending:
                target.send_keys(pending)
                pending = ""
            (ActionChains(self.browser).key_down(Keys.CONTROL)
             .send_keys_to_element(target, WITH_CONTROL[key]).key_up(Keys.CONTROL).perform())
        if pending:
            target.send_keys(pending)

    def run_in_page(self, steps):
        """Types each step's keys once the screen's last row is its prompt;
        returns the status once the program has ended."""
        for prompt, keys in steps:
            self.wait_until(lambda: (self.rows() or [""])[-1] == prompt, f"the prompt {prompt!r}")
            self.type_keys(keys)
        return self.wait_until(lambda: self.status().startswith("greeting ended")
                               and self.status(), "the end of the program")

    def linux_screen(self, steps):
        received, status = at_linux_terminal(self.linux_program, steps)
        return self.browser.execute_async_script(RENDER_SCRIPT, list(received)), status

    def assert_as_at_linux(self, steps, without=None):
        """The page shows what Linux shows for the same keys (but for the
        row `without`, the output of a command Linux ran) and ends with the
        same status."""
        page_status = self.run_in_page(steps)
        expected, status = self.linux_screen(steps)
        if without is not None:
            self.assertIn(without, expected)
            expected.remove(without)
        # Both the screen and what a screen reader reads out of it; they
        # are brought up to date a moment after the terminal took the bytes.
        for rows in (self.rows, self.read_out):
            deadline = time.monotonic() + WAIT_SECONDS
            while rows() != expected and time.monotonic() < deadline:
                time.sleep(0.02)
            self.assertEqual(rows(), expected)
        ending = " (interrupted by Ctrl-C)" if status == 128 + signal.SIGINT else ""
        self.assertEqual(page_status, f"greeting ended with status {status}{ending}.")
        return expected

    def test_worked_example(self):
        screen = self.assert_as_at_linux(
            [(FIRST, "Ali\r"), (SECOND, "Veli\r"), (THIRD, "1985\r"), (CLOSING, "\r")])
        self.assertIn("Merhaba Ali Veli             (yasiniz          19)", screen)

    def test_a_line_edited_with_backspace(self):
        screen = self.assert_as_at_linux(
            [(FIRST, "Alx" + BACKSPACE + "i\r"), (SECOND, "Vexx" + BACKSPACE * 2 + "li\r"),
             (THIRD, "19851" + BACKSPACE + "\r"), (CLOSING, "\r")])
        self.assertIn("Merhaba Ali Veli             (yasiniz          19)", screen)

    def test_a_first_name_longer_than_a_console_line(self):
        self.assert_as_at_linux([(FIRST, "A" * 140 + "\r")])

    def test_a_year_that_is_not_an_integer(self):
        screen = self.assert_as_at_linux([(FIRST, "Ali\r"), (SECOND, "Veli\r"), (THIRD, "abc\r")])
        self.assertIn("- invalid INTEGER", screen)

    def test_ctrl_d_at_the_first_prompt(self):
        screen = self.assert_as_at_linux([(FIRST, CTRL_D)])
        self.assertIn("- end of file encountered", screen)

    def test_ctrl_c_at_a_prompt(self):
        self.assert_as_at_linux([(FIRST, "Ali\r"), (SECOND, "Ve" + CTRL_C)])

    def test_a_reply_with_text_runs_nothing(self):
        # Linux runs the reply, and its output is the one row more there.
        self.assert_as_at_linux(
            [(FIRST, "Ali\r"), (SECOND, "Veli\r"), (THIRD, "1985\r"), (CLOSING, "echo ran\r")],
            without="ran")
        self.assertIn("not run as a command here",
                      self.browser.find_element(By.ID, "commands").text)

    def test_opened_as_a_file_it_says_it_needs_a_web_server(self):
        self.browser.get("file://" + os.path.abspath(os.environ["GREETING_PAGE"]) + "/index.html")
        self.wait_until(lambda: "only from a web server" in self.status(), "the page's reason")

    def test_a_second_start_after_the_end(self):
        worked_example = [(FIRST, "Ali\r"), (SECOND, "Veli\r"), (THIRD, "1985\r"),
                          (CLOSING, "\r")]
        self.run_in_page(worked_example[:1] + [(SECOND, CTRL_D)])
        # Loaded once, the page needs the network no more.
        self.browser.execute_cdp_cmd("Network.enable", {})
        self.browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.addCleanup(self.browser.execute_cdp_cmd, "Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        # From the keyboard alone: the end leaves the focus on the offer to
        # start again, and starting puts it back on the terminal.
        offer = self.browser.switch_to.active_element
        self.assertEqual(offer.get_attribute("id"), "again")
        offer.send_keys(Keys.ENTER)
        self.wait_until(lambda: self.status() == "greeting is running.", "the second start")
        self.assert_as_at_linux(worked_example)
        # Tab leaves the console, rather than going into the line.
        self.type_keys("\t")
        self.assertEqual(self.browser.switch_to.active_element.get_attribute("id"), "again")


if __name__ == "__main__":
    unittest.main()
