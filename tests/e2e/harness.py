"""End-to-end harness: each test gets its own X server with a window manager
(so tests can run in parallel), the stand-in services on a free port, and the
real program in a fresh application-data folder."""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "standin"))

from standin import StandIn  # noqa: E402

PROGRAM = os.environ.get("KOV_PROGRAM", "")
PAGE_KEY = os.environ.get("KOV_PAGE_KEY", "")
BOUND = 60  # seconds any single wait may take (sanitizer builds are slow)


def wait_for(condition, what, timeout=BOUND, step=0.05):
    """Polls `condition` until it gives a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError("timed out waiting for " + what)
        time.sleep(step)


class Display:
    """Xvfb on a display number of its own, with openbox."""

    def __init__(self, size="1600x1200"):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", size + "x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)
        # Openbox now and then quits at once when several start together;
        # it is started again then.
        for _ in range(5):
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            state = wait_for(lambda: ("running" if self._wm_running() else None) or
                             ("ended" if self.wm.poll() is not None else None), "the window manager")
            if state == "running":
                break
        else:
            raise RuntimeError("openbox did not start on " + self.name)

    def _wm_running(self):
        out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id" in out and self.wm.poll() is None

    def run(self, args, check=True):
        done = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=BOUND)
        if check and done.returncode != 0:
            raise RuntimeError("%s failed: %s" % (args, done.stderr))
        return done.stdout

    def windows(self, title):
        """Ids of the visible windows whose title is exactly `title`."""
        return self.windows_matching("^%s$" % _regex(title))

    def windows_matching(self, pattern):
        """Ids of the visible windows whose title matches the regular expression."""
        # xdotool ends on the X error it gets when a window goes while it
        # walks the tree; it is asked again then.
        for _ in range(10):
            done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern], env=self.env,
                                  capture_output=True, text=True, timeout=BOUND)
            if "X Error" not in done.stderr:
                break
        return [line for line in done.stdout.split() if line]

    def window(self, title):
        return wait_for(lambda: (self.windows(title) or [None])[0], "window '%s'" % title)

    def title(self, window):
        return self.run(["xdotool", "getwindowname", window]).rstrip("\n")

    def geometry(self, window):
        """(width, height) of the window's inside."""
        return self._info(window)[2:]

    def centre(self, window):
        """The centre of the window's inside, on the screen."""
        x, y, width, height = self._info(window)
        return x + width // 2, y + height // 2

    def _info(self, window):
        out = self.run(["xwininfo", "-id", window])
        fields = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        return tuple(int(fields[name]) for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def property(self, window, name):
        """xprop's output for the property; `name` may be a list of arguments."""
        return self.run(["xprop", "-id", window] + (name if isinstance(name, list) else [name]), check=False)

    def request_close(self, window):
        """A close request as the user makes it: Alt+F4 through the window manager."""
        self.press(window, "alt+F4")

    def close_unasked(self, window):
        """Requests closing a window that closes without asking, until it is
        gone."""
        self._request_close_until(window, lambda: window not in self.windows_matching(""), "window %s to go" % window)

    def close_asking(self, window, dialog_title):
        """Requests closing a window that asks first; gives the dialog."""
        return self._request_close_until(window, lambda: (self.windows(dialog_title) or [None])[0],
                                         "the dialog '%s'" % dialog_title)

    def _request_close_until(self, window, outcome, what):
        # Under load the window manager now and then drops the key; a request
        # that had no outcome is made again.
        for _ in range(5):
            self.request_close(window)
            try:
                return wait_for(outcome, what, 10)
            except TimeoutError:
                continue
        raise TimeoutError("no " + what)

    def press(self, window, *keys):
        """Types the keys into the window as the user would."""
        # Keys sent to a window directly never reach the window manager's
        # bindings: focus it (a window that has just appeared may still take
        # the focus), then type through the X test extension.
        def active():
            self.run(["xdotool", "windowactivate", "--sync", window], check=False)
            return self.run(["xdotool", "getactivewindow"], check=False).strip() == window
        wait_for(active, "window %s to take the focus" % window)
        self.run(["xdotool", "key"] + list(keys))

    def screenshot(self, path):
        self.run(["import", "-window", "root", path])

    def close(self):
        for process in (self.wm, self.xvfb):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()


def _regex(text):
    return "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in text)


class Program:
    """The program, started in its own application-data folders."""

    def __init__(self, display, home, program, args=(), env=None):
        self.env = dict(display.env)
        self.env.update({
            "APPDATA": os.path.join(home, "roaming"),
            "XDG_DATA_HOME": os.path.join(home, "local"),
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_CACHE_HOME": os.path.join(home, "cache"),
            "HOME": home,
        })
        for name in ("KOV_STARTUP_URL", "KOV_STARTUP_TITLE", "WEBVIEW2_USER_DATA_FOLDER"):
            self.env.pop(name, None)
        self.env.update(env or {})
        self.args = [program] + list(args)
        self.process = subprocess.Popen(self.args, env=self.env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, start_new_session=True)

    def wait(self, timeout=BOUND):
        """(exit status, stdout, stderr) once the program has ended."""
        out, err = self.process.communicate(timeout=timeout)
        return self.process.returncode, out.decode(errors="replace"), err.decode(errors="replace")

    def running(self):
        return self.process.poll() is None

    def stop(self):
        if self.running():
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.communicate()


class EndToEnd(unittest.TestCase):
    """Base: a display, the stand-in services and a home folder per test."""

    pages = {}
    downloads = {}

    def setUp(self):
        if not PROGRAM:
            self.skipTest("KOV_PROGRAM is not set")
        self.home = tempfile.mkdtemp(prefix="kov-e2e-")
        self.display = Display()
        self.addCleanup(self.display.close)
        self.server = StandIn(pages={path: ("text/html; charset=utf-8", body.encode())
                                     for path, body in self.pages.items()},
                             downloads=self.downloads).start()
        self.addCleanup(self.server.stop)
        self.addCleanup(shutil.rmtree, self.home, True)

    def start(self, *args, env=None, program=None):
        program = Program(self.display, self.home, program or PROGRAM, args, env)
        self.addCleanup(program.stop)
        return program

    def report(self, kind, timeout=BOUND):
        return self.server.wait_report(lambda r: isinstance(r, dict) and r.get("kind") == kind, timeout)


def report_script(kind, expression):
    """A page script that posts {"kind": kind, ...expression} to /report."""
    return ("<script>(async function(){let r;try{r=await (%s);}catch(e){r={thrown:String(e)};}"
            "r.kind=%s;fetch('/report',{method:'POST',body:JSON.stringify(r)});})();</script>"
            % (expression, json.dumps(kind)))
