"""The updater's question and restart dialogs and its page events, through the
real framework under a display of its own, against a local server, with a
package made by zip and signed by minisign with a key pair made here."""

import base64
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "e2e"))

from harness import Display, StandIn, wait_for  # noqa: E402

APP = os.environ.get("KOV_UPDATE_APP", "")
QUESTION = "A new version of Kovdesk is available! "
RESTART = "Ready to Restart"

# Reports every updater event it gets, in order; with "?check" it then asks
# for a check.
PAGE = """<!doctype html><title>updates</title><script>
let sent = Promise.resolve();
const report = (r) => sent = sent.then(() => fetch("/report", {method: "POST", body: JSON.stringify(r)}));
Promise.all([
  __KOV__.event.listen("update-status", (e) => report({kind: "status", payload: JSON.stringify(e.payload)})),
  __KOV__.event.listen("update-progress", (e) => report({kind: "progress", payload: e.payload})),
]).then(() => {
  report({kind: "ready"});
  if (location.search === "?check") __KOV__.event.emit("update-check");
}, (e) => report({kind: "ready", error: String(e)}));
</script>"""


def make_signed_package(folder):
    """(package bytes, base64 signature, base64 public key)."""
    run = lambda *args: subprocess.run(args, cwd=folder, check=True, capture_output=True)
    run("minisign", "-G", "-W", "-p", "key.pub", "-s", "key.sec")
    content = os.path.join(folder, "content")
    os.makedirs(content)
    with open(os.path.join(content, "readme.txt"), "wb") as out:
        out.write(os.urandom(200000))  # several pieces on the wire
    subprocess.run(["zip", "-q", "-r", os.path.join(folder, "package.zip"), "."], cwd=content, check=True)
    run("minisign", "-S", "-W", "-s", "key.sec", "-m", "package.zip")

    def read(name):
        with open(os.path.join(folder, name), "rb") as file:
            return file.read()
    return read("package.zip"), base64.b64encode(read("package.zip.minisig")).decode(), \
        base64.b64encode(read("key.pub")).decode()


class UpdateDialogs(unittest.TestCase):
    def setUp(self):
        if not APP:
            self.skipTest("KOV_UPDATE_APP is not set")
        self.home = tempfile.mkdtemp(prefix="kov-update-e2e-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.package, signature, self.public_key = make_signed_package(self.home)
        self.display = Display()
        self.addCleanup(self.display.close)
        self.server = StandIn(pages={"/page": ("text/html; charset=utf-8", PAGE.encode()),
                                     "/pkg.zip": ("application/zip", self.package)})
        self.addCleanup(self.server.stop)
        self.server.start()
        self.signature = signature

    def offer(self, version):
        manifest = {"version": version, "notes": "Fixes",
                    "platforms": {"windows-x86_64": {"url": self.server.localhost + "/pkg.zip",
                                                     "signature": self.signature}}}
        self.server.pages["/updates.json"] = ("application/json", json.dumps(manifest).encode())

    def start(self, page="/page"):
        env = dict(self.display.env, HOME=self.home, XDG_DATA_HOME=os.path.join(self.home, "local"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"), TMPDIR=self.home)
        process = subprocess.Popen([APP, self.server.localhost + "/updates.json", self.public_key,
                                    self.server.localhost + page],
                                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   start_new_session=True)

        def stop():
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.communicate()
        self.addCleanup(stop)
        ready = self.report("ready")
        self.assertNotIn("error", ready)
        return process

    def report(self, kind):
        return self.server.wait_report(lambda r: isinstance(r, dict) and r.get("kind") == kind)

    def answer(self, title, key):
        """Answers one of the open dialogs titled `title` (with several open,
        the window manager decides which one gets the key). A key that went
        astray while the window manager was still raising the dialog is sent
        again."""
        shown = len(wait_for(lambda: self.display.windows(title), "a dialog '%s'" % title))
        closed = lambda: len(self.display.windows(title)) < shown
        for _ in range(5):
            window = (self.display.windows(title) or [None])[0]
            if window is None:
                break
            self.display.run(["xdotool", "windowactivate", "--sync", window], check=False)
            self.display.run(["xdotool", "key", key])
            try:
                wait_for(closed, "a dialog '%s' to close" % title, timeout=10)
                return
            except TimeoutError:
                continue
        self.assertTrue(closed(), "a dialog '%s' did not close" % title)

    def test_yes_downloads_with_progress_then_asks_to_restart(self):
        self.offer("2.0.2")
        process = self.start()
        self.answer(QUESTION, "alt+y")
        total = 0
        while total < len(self.package):
            event = self.report("progress")["payload"]
            self.assertEqual(list(event), ["chunkLength", "contentLength"])
            self.assertEqual(event["contentLength"], len(self.package))
            total += event["chunkLength"]
        self.assertEqual(total, len(self.package))
        self.assertEqual(self.report("status")["payload"], '{"status":"DOWNLOADED","error":null}')
        self.assertEqual(self.report("status")["payload"], '{"status":"DONE","error":null}')
        self.answer(RESTART, "alt+n")
        self.assertIsNone(process.poll())

    def test_yes_to_restart_starts_the_program_again(self):
        self.offer("2.0.2")
        process = self.start()
        self.answer(QUESTION, "alt+y")
        self.answer(RESTART, "alt+y")
        self.assertEqual(process.wait(60), 0)
        # The program started again with the same arguments checks again.
        self.display.window(QUESTION)
        self.answer(QUESTION, "alt+n")

    def test_no_downloads_nothing_and_a_check_request_asks_again(self):
        self.offer("2.0.2")
        self.start("/page?check")
        wait_for(lambda: len(self.display.windows(QUESTION)) == 2, "two questions")
        self.answer(QUESTION, "alt+n")
        self.answer(QUESTION, "alt+n")
        requested = []
        while not self.server.requests.empty():
            requested.append(self.server.requests.get())
        self.assertIn("/updates.json", requested)
        self.assertNotIn("/pkg.zip", requested)

    def test_up_to_date_on_request(self):
        self.offer("2.0.1")
        self.start("/page?check")
        self.assertEqual(self.report("status")["payload"], '{"status":"UPTODATE","error":null}')
        self.assertEqual(self.display.windows(QUESTION), [])


if __name__ == "__main__":
    unittest.main()
