"""The built-in script API driven from a granted console page: each window
operation with its effect in the window system, the other modules, every
refusal text, hostile arguments, and dialogs that leave the other windows
working."""

import itertools
import os
import platform
import struct
import unittest
import zlib

import harness
from harness import EndToEnd, wait_for
from test_local_page import PROBE

ALLOWLIST = " (https://docs.kovdesk.example/reference/settings#allowlist)"

# Served on "localhost", where the probe opens it in "admin_window": it runs
# each expression the test hands it through /next and reports the outcome.
DRIVER = """<!doctype html><title>driver</title><script>
const k = window.__KOV__;
async function run({id, expr}) {
  let result;
  try {
    result = await (0, eval)("(async () => (" + expr + "))()").then(
      (answer) => ({answer: answer === undefined ? null : answer}), (rejection) => ({rejection}));
  } catch (e) {
    result = {thrown: String(e)};
  }
  await fetch("/report", {method: "POST", body: JSON.stringify(Object.assign(result, {kind: "answer", id}))});
}
(async function () {
  // Commands run side by side: one may wait for a dialog while others go on.
  for (;;) {
    const response = await fetch("/next");
    if (response.status === 200) run(await response.json());
  }
})();
</script>"""

# A page that reports the keys typed into it.
KEYS = """<!doctype html><title>keys</title><script>
const report = (value) => fetch("/report", {method: "POST", body: JSON.stringify(
  Object.assign(value, {where: location.search}))});
addEventListener("keydown", (e) => report({kind: "key", key: e.key}));
addEventListener("load", () => report({kind: "ready"}));
</script>"""

# A console page that shows whether its storage held a value before it
# stored its own.
STORED = """<!doctype html><title>stored</title><script>
const stored = localStorage.getItem("console");
localStorage.setItem("console", location.search);
fetch("/report", {method: "POST", body: JSON.stringify({kind: "stored", where: location.search, stored})});
</script>"""

# A call sent to the bridge as text, as any page can: its rejection rejects.
RAW_CALL = """new Promise((_, reject) => {
  document.addEventListener('kov:deliver', (e) => e.detail.startsWith('settle 900002 ') &&
    reject(JSON.parse(e.detail.slice(14))));
  document.dispatchEvent(new CustomEvent('kov:call', {detail: '900001 900002 ' + %s}));
})"""


def png(width, height):
    """A PNG image of one colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + b"\xff\x00\x00\xff" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class ScriptApi(EndToEnd):
    pages = {"/granted": DRIVER, "/keys": KEYS, "/stored": STORED}

    def setUp(self):
        if not PROBE:
            self.skipTest("KOV_PROBE is not set")
        super().setUp()
        self.ids = itertools.count()
        self.program = self.start("-p", "probe-%d-console" % self.server.port, program=PROBE,
                                  env={"TMPDIR": self.home, "LC_ALL": "C.UTF-8"})
        self.console = self.display.window("Granted console")

    def start_js(self, expr):
        """Starts running the expression in the console page; gives the id
        its outcome will carry."""
        id = next(self.ids)
        self.server.commands.put({"id": id, "expr": expr})
        return id

    def outcome(self, id):
        """{"answer": ...} or {"rejection": ...} of the expression started."""
        result = self.report_where(lambda r: r.get("kind") == "answer" and r.get("id") == id)
        return {key: value for key, value in result.items() if key not in ("kind", "id")}

    def run_js(self, expr):
        return self.outcome(self.start_js(expr))

    def report_where(self, predicate, timeout=harness.BOUND):
        """The first report that satisfies `predicate`; the others are kept
        for later calls."""
        return self.server.wait_report(lambda r: isinstance(r, dict) and predicate(r), timeout)

    def answer(self, expr):
        result = self.run_js(expr)
        self.assertIn("answer", result, expr)
        return result["answer"]

    def net_state(self):
        return self.display.property(self.console, "_NET_WM_STATE")

    def offers(self, function):
        """Whether the window asks the window manager to offer the function
        (its Motif hints: 0x8 minimize, 0x10 maximize, 0x20 close)."""
        out = self.display.property(self.console, "_MOTIF_WM_HINTS")
        return bool(int(out.split("=")[1].split(",")[1], 16) & function)

    def frame(self):
        """(left, right, top, bottom) of the window manager's frame."""
        out = self.display.property(self.console, "_NET_FRAME_EXTENTS")
        return tuple(int(n) for n in out.split("=")[1].split(",")) if "=" in out else (0, 0, 0, 0)

    def inside(self):
        """(x, y, width, height) of the window's inside on the screen."""
        return self.display._info(self.console)

    def viewable(self, window):
        return "IsViewable" in self.display.run(["xwininfo", "-id", window], check=False)

    def active(self):
        return self.display.run(["xdotool", "getactivewindow"], check=False).strip()

    def test_window_operations_change_the_window_and_queries_read_it(self):
        icon = list(png(24, 12))
        # Each operation, what the window system shows afterwards, and the
        # query that must agree.
        table = [
            ("k.window.setTitle('Renamed console')", lambda: self.display.title(self.console) == "Renamed console",
             "k.window.title()", "Renamed console"),
            ("k.window.setSize({width: 640, height: 480})", lambda: self.inside()[2:] == (640, 480),
             "k.window.innerSize()", {"width": 640, "height": 480}),
            ("k.window.setPosition({x: 100, y: 120})",
             lambda: self.inside()[:2] == (100 + self.frame()[0], 120 + self.frame()[2]),
             "k.window.outerPosition()", {"x": 100, "y": 120}),
            ("k.window.maximize()", lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in self.net_state(),
             "k.window.isMaximized()", True),
            ("k.window.unmaximize()", lambda: "MAXIMIZED" not in self.net_state(), "k.window.isMaximized()", False),
            ("k.window.toggleMaximize()", lambda: "_NET_WM_STATE_MAXIMIZED_HORZ" in self.net_state(),
             "k.window.isMaximized()", True),
            ("k.window.internalToggleMaximize()", lambda: "MAXIMIZED" not in self.net_state(),
             "k.window.isMaximized()", False),
            ("k.window.setAlwaysOnTop(true)", lambda: "_NET_WM_STATE_ABOVE" in self.net_state(), None, None),
            ("k.window.setAlwaysOnTop(false)", lambda: "_NET_WM_STATE_ABOVE" not in self.net_state(), None, None),
            ("k.window.setSkipTaskbar(true)", lambda: "_NET_WM_STATE_SKIP_TASKBAR" in self.net_state(), None, None),
            ("k.window.setFullscreen(true)", lambda: "_NET_WM_STATE_FULLSCREEN" in self.net_state(),
             "k.window.isFullscreen()", True),
            ("k.window.setFullscreen(false)", lambda: "FULLSCREEN" not in self.net_state(),
             "k.window.isFullscreen()", False),
            ("k.window.setDecorations(false)", lambda: self.frame()[2] == 0, "k.window.isDecorated()", False),
            ("k.window.setDecorations(true)", lambda: self.frame()[2] > 0, "k.window.isDecorated()", True),
            ("k.window.setResizable(false)", lambda: "program specified maximum size" in
             self.display.property(self.console, "WM_NORMAL_HINTS"), "k.window.isResizable()", False),
            ("k.window.setResizable(true)", lambda: "program specified maximum size" not in
             self.display.property(self.console, "WM_NORMAL_HINTS"), "k.window.isResizable()", True),
            ("k.window.setMinSize({width: 300, height: 200})", lambda: "minimum size: 300 by 200" in
             self.display.property(self.console, "WM_NORMAL_HINTS"), None, None),
            ("k.window.setMaxSize({width: 900, height: 700})", lambda: "maximum size: 900 by 700" in
             self.display.property(self.console, "WM_NORMAL_HINTS"), None, None),
            ("k.window.setMaxSize(null)", lambda: "maximum size" not in
             self.display.property(self.console, "WM_NORMAL_HINTS"), None, None),
            ("k.window.setClosable(false)", lambda: not self.offers(0x20),
             "k.window.isClosable()", False),
            ("k.window.setClosable(true)", lambda: self.offers(0x20),
             "k.window.isClosable()", True),
            ("k.window.setMaximizable(false)", lambda: not self.offers(0x10),
             "k.window.isMaximizable()", False),
            ("k.window.setMinimizable(false)", lambda: not self.offers(0x8),
             "k.window.isMinimizable()", False),
            ("k.window.setMinimizable(true)", lambda: self.offers(0x8),
             "k.window.isMinimizable()", True),
            ("k.window.requestUserAttention('critical')", lambda: "urgency" in
             self.display.property(self.console, "WM_HINTS").lower(), None, None),
            ("k.window.setIcon(%s)" % icon, lambda: "Icon (24 x 12)" in self.display.property(self.console, "_NET_WM_ICON"),
             None, None),
            ("k.window.minimize()", lambda: "Iconic" in self.display.property(self.console, "WM_STATE"),
             "k.window.isMinimized()", True),
            ("k.window.unminimize()", lambda: "Normal" in self.display.property(self.console, "WM_STATE"),
             "k.window.isMinimized()", False),
            ("k.window.hide()", lambda: not self.viewable(self.console),
             "k.window.isVisible()", False),
            ("k.window.show()", lambda: self.viewable(self.console),
             "k.window.isVisible()", True),
            ("k.window.setFocus()", lambda: self.active() == self.console, "k.window.isFocused()", True),
            ("k.window.setCursorPosition({x: 10, y: 20})", lambda: self.display.run(
                ["xdotool", "getmouselocation", "--shell"]).startswith(
                "X=%d\nY=%d\n" % (self.inside()[0] + 10, self.inside()[1] + 20)), None, None),
            ("k.window.setCursorIcon('hand')", lambda: True, None, None),
            ("k.window.setCursorVisible(false)", lambda: True, None, None),
            ("k.window.setIgnoreCursorEvents(false)", lambda: True, None, None),
            ("k.window.setContentProtected(false)", lambda: True, None, None),
        ]
        for change, effect, query, expected in table:
            with self.subTest(change=change[:60]):
                self.assertEqual(self.run_js(change), {"answer": None})
                wait_for(effect, "the effect of " + change[:60], 15)
                if query:
                    wait_for(lambda: self.answer(query) == expected, "%s to answer %r" % (query, expected), 15)

        # Centred on the screen, and the size read back both ways.
        self.assertEqual(self.run_js("k.window.center()"), {"answer": None})
        outer = self.answer("k.window.outerSize()")
        wait_for(lambda: self.answer("k.window.outerPosition()") ==
                 {"x": (1600 - outer["width"]) // 2, "y": (1200 - outer["height"]) // 2}, "the window to be centred")
        left, right, top, bottom = self.frame()
        x, y, width, height = self.inside()
        self.assertEqual(outer, {"width": width + left + right, "height": height + top + bottom})
        self.assertEqual(self.answer("k.window.innerPosition()"), {"x": x, "y": y})
        self.assertEqual(self.answer("k.window.innerSize()"), {"width": width, "height": height})

        monitor = {"name": "screen", "position": {"x": 0, "y": 0}, "size": {"width": 1600, "height": 1200},
                   "scaleFactor": 1}
        for expr, expected in (
            ("k.window.scaleFactor()", 1),
            ("k.window.theme()", "light"),
            ("k.window.currentMonitor()", monitor),
            ("k.window.availableMonitors()", [monitor]),
            ("k.window.isFocused('main')", False),
            ("k.window.title('main')", "Kovdesk"),
        ):
            with self.subTest(query=expr):
                self.assertEqual(self.answer(expr), expected)
        self.assertEqual(self.answer("k.window.primaryMonitor()"), monitor)

        # Where X11 has no such thing, the page is told.
        self.assertEqual(self.run_js("k.window.setContentProtected(true)"),
                         {"rejection": "content protection is not available on X11"})
        self.assertEqual(self.run_js("k.window.setCursorIcon('nope')"), {"rejection": "unknown cursor icon `nope`"})
        self.assertEqual(self.run_js("k.window.setIcon([1, 2, 3])"), {"rejection": "the icon is not a PNG image"})
        self.assertEqual(self.run_js("k.window.setIcon(%s)" % list(png(2000, 1))),
                         {"rejection": "the icon must measure from 1 to 1024 pixels a side"})
        self.assertEqual(self.run_js("k.window.maximize('nowhere')"), {"rejection": "window not found"})
        self.assertEqual(self.run_js("k.invokeModule('Window', 'manage', {op: 'explode'})"),
                         {"rejection": "unsupported window operation `explode`"})

        # A window named by its label: "main" is the probe's own window.
        main = self.display.window("Kovdesk")
        self.assertEqual(self.run_js("k.window.setTitle('Main renamed', 'main')"), {"answer": None})
        wait_for(lambda: self.display.title(main) == "Main renamed", "the main window's new title")

        # Close destroys at once: no confirmation, the window is gone.
        self.assertEqual(self.run_js("k.window.close('main')"), {"answer": None})
        wait_for(lambda: not self.viewable(main), "the main window to close")
        self.assertEqual(self.display.windows("提示信息"), [])

    def test_other_modules_and_every_refusal_text(self):
        cases = [
            ("k.os.platform()", {"answer": "linux"}),
            ("k.os.type()", {"answer": "Linux"}),
            ("k.os.arch()", {"answer": "x86_64"}),
            ("k.os.version()", {"answer": platform.release()}),
            ("k.os.tempDir()", {"answer": self.home}),
            ("k.os.locale()", {"answer": None}),  # the C locale names no language
            ("k.app.getName()", {"answer": "Kovdesk"}),
            ("k.app.getVersion()", {"answer": "2.0.1"}),
            ("k.app.getFrameworkVersion()", {"answer": "1.0.0"}),
            ("k.notification.isPermissionGranted()", {"answer": False}),
            ("k.notification.requestPermission()", {"answer": "denied"}),
            ("k.event.emit('ping', {a: [1]})", {"answer": None}),
            ("k.window.label", {"answer": "admin_window"}),
            # The refusal texts.
            ("k.app.show()", {"rejection": "'app > show' not in the allowlist" + ALLOWLIST}),
            ("k.app.hide()", {"rejection": "'app > hide' not in the allowlist" + ALLOWLIST}),
            ("k.notification.send({title: 'x'})", {"rejection": "'notification > all' not in the allowlist" + ALLOWLIST}),
            ("k.shell.execute('sh', ['-c', 'true'])",
             {"rejection": "program not allowed on the configured shell scope: sh"}),
            ("k.invokeModule('Fs', 'readFile', {path: '/etc/passwd'})",
             {"rejection": "The `Fs` module is not enabled. You must enable one of its APIs in the allowlist."}),
            ("k.invokeModule('Http', 'fetch', {})",
             {"rejection": "The `Http` module is not enabled. You must enable one of its APIs in the allowlist."}),
        ]
        for expr, expected in cases:
            with self.subTest(expr=expr):
                self.assertEqual(self.run_js(expr), expected)

        # A page event reaches the page's listener until it stops listening.
        self.assertEqual(self.run_js("""(async () => {
            const got = [];
            const stop = await k.event.listen('ping', (e) => got.push(e));
            await k.event.emit('ping', {a: [1]});
            while (got.length === 0) await new Promise((r) => setTimeout(r, 10));
            await stop();
            await k.event.emit('ping', 'late');
            await k.app.getName();
            return got;
        })()"""), {"answer": [{"event": "ping", "payload": {"a": [1]}}]})

        # The process ends with the code the page gives.
        self.start_js("k.process.exit(3)")
        status, _, _ = self.program.wait()
        self.assertEqual(status, 3)

    def test_hostile_arguments_get_their_errors_and_the_page_goes_on(self):
        long_title = "'x'.repeat(1 << 20)"
        text_error = "a text of 1048576 bytes is longer than the limit of 65536 bytes"
        cases = [
            ("k.window.setTitle(%s)" % long_title,
             "invalid args `value` for command `manage`: " + text_error),
            ("k.window.create('big', {url: 'about:blank', title: %s})" % long_title,
             "invalid args `title` for command `createWebview`: " + text_error),
            ("k.invoke('open_window', {label: 'big', url: 'about:blank', title: %s})" % long_title,
             "failed to create window 'big': TextTooLong(\"the title of 1048576 bytes is longer than 65536 bytes\")"),
        ]
        for value, shown in (("1e300", "1e300"), ("-1e300", "-1e300"), ("3e9", "3e9"), ("0", "0")):
            cases.append(("k.window.create('w', {url: 'about:blank', width: %s})" % value,
                          "invalid args `width` for command `createWebview`: %s is not within 1 to 16384" % shown))
            cases.append(("k.window.setSize({width: 500, height: %s})" % value,
                          "invalid args `height` for command `manage`: %s is not within 1 to 16384" % shown))
        for value, shown in (("1e300", "1e300"), ("-1e300", "-1e300"), ("3e9", "3e9")):
            cases.append(("k.window.setPosition({x: %s, y: 0})" % value,
                          "invalid args `x` for command `manage`: %s is not within -16384 to 16384" % shown))
        cases += [
            ("k.window.setSize({width: NaN, height: 10})",
             "invalid args `width` for command `manage`: command manage missing required key width"),
            ("k.window.setSize({width: '10', height: 10})",
             "invalid args `width` for command `manage`: invalid type: string \"10\", expected f64"),
            ("k.window.setAlwaysOnTop('yes')",
             "invalid args `value` for command `manage`: invalid type: string \"yes\", expected a boolean"),
            ("k.window.setCursorPosition({x: Infinity, y: 1})",
             "invalid args `x` for command `manage`: command manage missing required key x"),
            ("k.process.exit(3e9)", "invalid args `code` for command `exit`: 3e9 is not a whole number "
                                    "within -2147483648 to 2147483647"),
            ("k.dialog.open({filters: 5})",
             "invalid args `filters` for command `openDialog`: invalid type: integer `5`, expected a sequence"),
            # The engine's own JSON.stringify gives up long before this depth.
            (RAW_CALL % """'{"cmd":"emit","module":"Event","args":{"event":"deep","payload":' +
                           '['.repeat(60000) + ']'.repeat(60000) + '}}'""",
             "the call's arguments nest deeper than the bound on a page message, 128 levels"),
            ("k.invoke('open_window', {label: 'big', url: 'about:blank', title: 'x'.repeat(17 << 20)})",
             "the call's message is larger than the bound on a page message, 4194304 bytes"),
            ("k.invoke('open_window', {label: 'a/b', url: 'data:text/html,x', title: 'd'})",
             "failed to create window 'a/b': InvalidWindowUrl(\"data URLs are not supported without the "
             "`window-data-url` feature.\")"),
        ]
        for expr, error in cases:
            with self.subTest(expr=expr[:70]):
                self.assertEqual(self.run_js(expr), {"rejection": error})
        # Still answering, and nothing was built.
        self.assertEqual(self.answer("k.window.title()"), "Granted console")
        for label in ("w", "big", "a/b"):
            self.assertEqual(self.run_js("k.window.title('%s')" % label), {"rejection": "window not found"})
        self.assertTrue(self.program.running())

        # Labels whose folder would lie outside the profile: each window's
        # page loads with storage of its own, in a folder under the label's
        # encoded name inside the one before. The refused "a/b" made none.
        folder = os.path.join(self.home, "roaming", "app.kovai.desktop", "profiles",
                              "probe-%d-console" % self.server.port)
        self.assertFalse(os.path.exists(os.path.join(folder, "webviews")))
        for label, encoded in (("/abs", "%2Fabs"), ("C:/x", "%43%3A%2Fx"), ("//srv/share", "%2F%2Fsrv%2Fshare")):
            with self.subTest(label=label):
                self.assertEqual(self.run_js("k.invoke('open_window', {label: '%s', url: 'http://localhost:%d/stored?%s',"
                                             " title: 'Console %s'})" % (label, self.server.port, encoded, label)),
                                 {"answer": "created_new"})
                seen = self.report_where(lambda r: r.get("kind") == "stored" and r.get("where") == "?" + encoded)
                self.assertIsNone(seen["stored"])
                folder = os.path.join(folder, "webviews", encoded)
                wait_for(lambda: os.path.isdir(os.path.join(folder, "storage")), "web view data in " + folder)
                self.assertEqual(os.listdir(os.path.dirname(folder)), [encoded])

    def test_dialogs_leave_every_other_window_working(self):
        # Two more console windows and one that shows what is typed into it.
        port = self.server.port
        # (Only the first console runs the driver: it alone takes commands.)
        for label, path, title in (("chat_window", "/keys?second", "Second console"),
                                   ("keys_window", "/keys?third", "Keys")):
            self.assertEqual(self.run_js("k.window.create('%s', {url: 'http://localhost:%d%s', title: '%s'})"
                                         % (label, port, path, title)), {"answer": None})
        second = self.display.window("Second console")
        keys = self.display.window("Keys")

        # Both consoles ask at once.
        first_dialog = self.display.close_asking(self.console, "提示信息")
        self.display._request_close_until(second, lambda: len(self.display.windows("提示信息")) == 2,
                                          "the second dialog")
        # Typing into the third window reaches its page while both ask. (A
        # key that came before the page had the focus is typed again.)
        self.report_where(lambda r: r.get("where") == "?third" and r.get("kind") == "ready")
        for key in ("a", "b"):
            def typed():
                self.display.press(keys, key)
                try:
                    return self.report_where(lambda r: r.get("where") == "?third" and r.get("kind") == "key", 5)
                except TimeoutError:
                    return None
            self.assertEqual(wait_for(typed, "the key %s to reach the page" % key)["key"], key)
        # The console's page still gets answers while its own dialog is open.
        self.assertEqual(self.answer("k.window.title()"), "Granted console")

        # Each dialog answers for its own window: No keeps the first, Yes
        # closes the second.
        self.display.press(first_dialog, "alt+n")
        wait_for(lambda: len(self.display.windows("提示信息")) == 1, "the first dialog to close")
        self.display.press(self.display.window("提示信息"), "alt+y")
        wait_for(lambda: not self.viewable(second), "the second console to close")
        self.assertTrue(self.viewable(self.console))

        # A page's own dialogs: the message shows, the page goes on, and
        # the open dialog answers with the path chosen.
        with open(os.path.join(self.home, "chosen.txt"), "w") as chosen:
            chosen.write("x")
        pending = self.start_js("k.dialog.open({title: 'Pick one', defaultPath: %r})"
                                % os.path.join(self.home, "chosen.txt"))
        chooser = self.display.window("Pick one")
        self.assertEqual(self.answer("k.window.isVisible('keys_window')"), True)
        self.display.press(chooser, "Return")
        self.assertEqual(self.outcome(pending), {"answer": os.path.join(self.home, "chosen.txt")})

        pending = self.start_js("k.dialog.save({title: 'Save it', defaultPath: %r})"
                                % os.path.join(self.home, "saved.txt"))
        self.display.press(self.display.window("Save it"), "Return")
        self.assertEqual(self.outcome(pending), {"answer": os.path.join(self.home, "saved.txt")})

        for kind, answer in (("message", None), ("ask", False), ("confirm", False)):
            pending = self.start_js("k.dialog.%s('Text', {title: 'Kind %s', kind: 'warning'})" % (kind, kind))
            self.display.press(self.display.window("Kind " + kind), "Escape")
            self.assertEqual(self.outcome(pending), {"answer": answer})


if __name__ == "__main__":
    unittest.main()
