"""The window "main" of the real program: its settings, the start-up URL, the
page key in every document, the refusals a page without a grant gets, the
exit rule and the failure report."""

import os
import signal
import sys
import unittest

from harness import HERE, PAGE_KEY, EndToEnd, report_script, wait_for

sys.path.insert(0, os.path.join(HERE, "..", "..", "src", "shell", "settings"))
from window_icon import rgba_16  # noqa: E402


def application_icon_16():
    with open(os.path.join(HERE, "..", "..", "icons", "icon.ico"), "rb") as icon:
        return rgba_16(icon.read())

SEE = (". See https://docs.kovdesk.example/security/remote-access and "
       "https://docs.kovdesk.example/reference/settings#remote-ipc-access to grant remote pages access.")

# Posts the page key once the page-load report has set it, then reloads
# itself once and navigates to /other: every document reports.
KEY_PAGE = """<!doctype html><title>key</title><script>
const loads = Number(sessionStorage.getItem(location.pathname) || 0) + 1;
sessionStorage.setItem(location.pathname, loads);
(function poll() {
  if (window.tauri_key === undefined) return setTimeout(poll, 20);
  fetch("/report", {method: "POST", body: JSON.stringify(
      {kind: "key", path: location.pathname, loads, key: window.tauri_key, api: typeof window.__KOV__})})
    .then(() => {
      if (location.pathname !== "/key") return;
      if (loads === 1) location.reload();
      else location.href = "/other";
    });
})();
</script>"""

CALLS = """Promise.all([
  ["get_tauri_key", {}], ["get_args", {}], ["open_window", {label: 5}], ["plugin:shell|open", {}]
].map(([cmd, args]) => __KOV__.invoke(cmd, args).then(v => ({answer: v}), e => ({rejection: e}))).concat([
  __KOV__.window.hide().then(v => ({answer: v}), e => ({rejection: e})),
  __KOV__.dialog.message("x").then(v => ({answer: v}), e => ({rejection: e}))
])).then(results => ({results}))"""


class MainWindow(EndToEnd):
    pages = {
        "/key": KEY_PAGE,
        "/other": KEY_PAGE,
        "/calls": "<!doctype html><title>calls</title>" + report_script("calls", CALLS),
        "/query": "<!doctype html><title>query</title>" + report_script("query", "({search: location.search})"),
    }

    def test_launcher_window_settings_and_exit_on_close(self):
        program = self.start()
        window = self.display.window("Kovdesk")
        self.assertEqual(self.display.geometry(window), (900, 600))
        # Centred on the 1600 by 1200 screen, give or take the title bar.
        x, y = self.display.centre(window)
        self.assertLessEqual(abs(x - 800), 20)
        self.assertLessEqual(abs(y - 600), 20)
        hints = self.display.property(window, "WM_NORMAL_HINTS")
        self.assertIn("program specified minimum size: 900 by 600", hints)
        self.assertIn("program specified maximum size: 900 by 600", hints)
        actions = self.display.property(window, "_NET_WM_ALLOWED_ACTIONS")
        self.assertNotIn("MAXIMIZE", actions)
        self.assertIn("_NET_WM_ACTION_CLOSE", actions)
        self.assertEqual(self.window_icon(window), application_icon_16())
        # The web view keeps its data in the profile folder that the start-up
        # named in WEBVIEW2_USER_DATA_FOLDER; the application local data
        # folder is made all the same, and stays empty.
        profile = os.path.join(self.home, "roaming", "app.kovai.desktop", "profiles", "default")
        wait_for(lambda: os.path.isdir(os.path.join(profile, "storage")), "web view data in the profile folder")
        self.assertEqual(os.listdir(os.path.join(self.home, "local", "app.kovai.desktop")), [])

        self.display.close_unasked(window)
        status, out, err = program.wait()
        self.assertEqual(status, 0, err)
        self.assertEqual(out, "")

    def window_icon(self, window):
        """The window's 16 by 16 icon as RGBA bytes."""
        out = self.display.property(window, "-notype -f _NET_WM_ICON 32c _NET_WM_ICON".split())
        values = [int(v) for v in out.split("=", 1)[1].split(",")]
        self.assertEqual(values[:2], [16, 16])
        return b"".join(bytes(((v >> 16) & 255, (v >> 8) & 255, v & 255, v >> 24)) for v in values[2:2 + 256])

    def test_startup_url_shows_the_page_with_title_and_page_key_in_every_document(self):
        url = self.server.origin + "/key"
        program = self.start("--startup-url", url, "--startup-title", "Probe window")
        seen = [self.report("key") for _ in range(3)]
        expected = [{"path": "/key", "loads": 1}, {"path": "/key", "loads": 2}, {"path": "/other", "loads": 1}]
        for report, where in zip(seen, expected):
            self.assertEqual(report, dict(where, kind="key", key=PAGE_KEY, api="object"))

        window = self.display.window("Probe window")
        self.assertEqual(self.display.geometry(window), (900, 600))
        hints = self.display.property(window, "WM_NORMAL_HINTS")
        self.assertNotIn("program specified maximum size", hints)
        self.assertIn("MAXIMIZE", self.display.property(window, "_NET_WM_ALLOWED_ACTIONS"))
        self.assertTrue(program.running())

    def test_startup_url_keeps_its_non_ascii_letters(self):
        # Percent-encoded as UTF-8, as the launcher page's own document would.
        self.start("--startup-url", self.server.origin + "/query?é=ü")
        self.assertEqual(self.report("query")["search"], "?%C3%A9=%C3%BC")

    def test_title_absent_keeps_the_product_name(self):
        self.start("--startup-url", self.server.origin + "/key")
        self.report("key")
        self.display.window("Kovdesk")

    def test_startup_values_from_the_environment(self):
        # Inherited values count as well as the start-up's own; an empty
        # title is a title, an empty URL is none.
        url = self.server.origin + "/key"
        with self.subTest("empty title"):
            program = self.start(env={"KOV_STARTUP_URL": url, "KOV_STARTUP_TITLE": ""})
            self.report("key")
            window = wait_for(lambda: self.display.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(program.process.pid)], check=False).split(),
                "the window")[0]
            self.assertEqual(self.display.title(window), "")
            program.stop()
        with self.subTest("empty URL"):
            self.start(env={"KOV_STARTUP_URL": "", "KOV_STARTUP_TITLE": "Unused"})
            window = self.display.window("Kovdesk")
            self.assertIn("program specified maximum size: 900 by 600", self.display.property(window, "WM_NORMAL_HINTS"))

    def test_page_without_grant_is_refused_with_the_scope_texts(self):
        for host, subject in (("127.0.0.1", "window `main` and URL `{url}`"), ("localhost", "window `main`")):
            with self.subTest(host=host):
                url = "http://%s:%d/calls" % (host, self.server.port)
                program = self.start("--startup-url", url)
                refusal = "Scope not defined for " + subject.format(url=url) + SEE
                results = self.report("calls")["results"]
                self.assertEqual(results, [{"rejection": refusal}] * 6)
                program.stop()

    def test_failed_assembly_writes_the_failure_report_and_ends_abnormally(self):
        # The application local data folder cannot be made under a file, so
        # the window "main" cannot be created.
        blocker = os.path.join(self.home, "local")
        with open(blocker, "w") as out:
            out.write("not a folder")
        program = self.start()
        status, out, err = program.wait()
        self.assertIn("thread 'main' panicked at ", err)
        self.assertIn("error while running tauri application: ", err)
        self.assertEqual(status, -signal.SIGABRT)
        self.assertEqual(self.display.windows("Kovdesk"), [])


if __name__ == "__main__":
    unittest.main()
