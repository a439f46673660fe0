"""Console windows opened by a local page, their data folders, the console
pages' command calls, the browser link through the system handler and a new
instance of the program."""

import os
import signal
import stat
import unittest

from harness import PAGE_KEY, EndToEnd, wait_for
from test_local_page import PROBE

REFUSED = ('open_default_brower failed: Shell("failed to open: Scoped command argument at position 0 was found, '
           'but failed regex validation ^((mailto:\\\\w+)|(tel:\\\\w+)|(https?://\\\\w+)).+")')

# Served on "localhost": the grants let it make command calls in a console
# window. It reports what it gets, telling the windows apart by its query.
CONSOLE = """<!doctype html><title>console page</title><script>
const outcome = (p) => p.then((answer) => ({answer}), (rejection) => ({rejection}));
(async function () {
  // Every console has storage of its own: none sees what another stored.
  const stored = localStorage.getItem("console");
  localStorage.setItem("console", location.search);
  const r = {kind: "console", where: location.search.slice(1), stored,
    key: await outcome(__KOV__.invoke("get_tauri_key")),
    link: await outcome(__KOV__.invoke("open_default_brower", {url: "https://example.com/" + location.search})),
    refused: await outcome(__KOV__.invoke("open_default_brower", {url: "ftp://example.com/"})),
    noUrl: await outcome(__KOV__.invoke("open_default_brower", {url: null}))};
  fetch("/report", {method: "POST", body: JSON.stringify(r)});
})();
</script>"""


class ConsoleWindows(EndToEnd):
    pages = {"/console": CONSOLE}

    def setUp(self):
        if not PROBE:
            self.skipTest("KOV_PROBE is not set")
        super().setUp()
        self.opened = os.path.join(self.home, "opened.txt")
        self.install_link_handler()

    def install_link_handler(self):
        """Makes a recording program the desktop's handler for https links, in
        the program's own XDG folders."""
        handler = os.path.join(self.home, "record-link")
        with open(handler, "w") as script:
            script.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % self.opened)
        os.chmod(handler, os.stat(handler).st_mode | stat.S_IXUSR)
        applications = os.path.join(self.home, "local", "applications")
        os.makedirs(applications)
        with open(os.path.join(applications, "kov-record-link.desktop"), "w") as entry:
            entry.write("[Desktop Entry]\nType=Application\nName=Record link\nExec=%s %%u\n"
                        "MimeType=x-scheme-handler/https;\nNoDisplay=true\n" % handler)
        os.makedirs(os.path.join(self.home, "config"))
        with open(os.path.join(self.home, "config", "mimeapps.list"), "w") as defaults:
            defaults.write("[Default Applications]\nx-scheme-handler/https=kov-record-link.desktop\n")

    def test_consoles_open_once_each_in_nested_data_folders(self):
        profile_name = "probe-%d-consoles" % self.server.port
        program = self.start("-p", profile_name, program=PROBE)
        seen = self.report("consoles")

        self.assertEqual(seen["first"], {"answer": "created_new"})
        self.assertEqual(seen["again"], {"answer": "focused_existing"})
        self.assertEqual(seen["second"], {"answer": "created_new"})
        self.assertEqual(seen["relative"], {"rejection": "invalid url 'http': RelativeUrlWithoutBase"})
        self.assertEqual(seen["appPath"], {"rejection": "failed to create window 'y_window': InvalidUrl(EmptyHost)"})
        self.assertEqual(seen["dataUrl"], {"rejection": "failed to create window 'a/b': InvalidWindowUrl(\"data URLs "
                                                        "are not supported without the `window-data-url` feature.\")"})
        self.assertEqual(seen["absolute"], {"answer": "created_new"})
        self.assertEqual(seen["badLabel"], {"rejection": "invalid args `label` for command `open_window`: "
                                                         "invalid type: integer `5`, expected a string"})
        self.assertEqual(seen["instance"], {"answer": None})

        # Each console window keeps the title and size it was opened with.
        for title in ("Console A", "Console B", "Console C"):
            self.assertEqual(self.display.geometry(self.display.window(title)), (1200, 800))
        self.assertEqual(self.display.windows("Other title"), [])

        # The first console's data lies in the profile folder's "webviews";
        # the second nests inside it, and the third, whose label would name
        # a folder outside, under its encoded name inside the second's.
        # Refused windows make no folder.
        profile = os.path.join(self.home, "roaming", "app.kovai.desktop", "profiles", profile_name)
        admin = os.path.join(profile, "webviews", "admin_window")
        chat = os.path.join(admin, "webviews", "chat_window")
        absolute = os.path.join(chat, "webviews", "%2Fabs")
        for folder in (admin, chat, absolute):
            wait_for(lambda: os.path.isdir(os.path.join(folder, "storage")), "web view data in " + folder)
        self.assertEqual(os.listdir(os.path.join(chat, "webviews")), ["%2Fabs"])
        self.assertFalse(os.path.exists("/abs"))

        # The console pages make command calls, and their links reach the
        # desktop's handler.
        # The three console pages and the new instance report in any order.
        reports = [self.server.wait_report(lambda r: r.get("kind") in ("console", "child")) for _ in range(4)]
        consoles = {r.pop("where"): r for r in reports if r.pop("kind") == "console"}
        # The console under another label has no grants, but storage of
        # its own as well.
        self.assertIsNone(consoles.pop("abs")["stored"])
        for where in ("admin", "chat"):
            self.assertEqual(consoles[where], {
                "stored": None,
                "key": {"answer": PAGE_KEY},
                "link": {"answer": None},
                "refused": {"rejection": REFUSED},
                "noUrl": {"rejection": "invalid args `url` for command `open_default_brower`: "
                                       "invalid type: null, expected a string"},
            })
        links = wait_for(lambda: self.read_links(2), "both links at the handler")
        self.assertEqual(sorted(links), ["https://example.com/?admin", "https://example.com/?chat"])

        # The new instance runs under the profile it was given.
        self.assertIn({"args": {"answer": [program.args[0], "--profile", "probe-%d-child" % self.server.port]}}, reports)

        os.killpg(program.process.pid, signal.SIGKILL)
        out, _ = program.process.communicate()
        self.assertEqual(out.decode(), "窗口已经打开 admin_window\n")

    def read_links(self, count):
        if not os.path.exists(self.opened):
            return None
        with open(self.opened) as links:
            lines = links.read().splitlines()
        return lines if len(lines) >= count else None


if __name__ == "__main__":
    unittest.main()
