"""A local page (served under the embedded-asset origin) in the window "main":
the three synchronous commands, the not-found and plugin rejections, the
built-in script API, and the origin's answers with their headers."""

import base64
import hashlib
import os
import unittest

import harness
from harness import PAGE_KEY, EndToEnd, report_script, wait_for

PROBE = os.environ.get("KOV_PROBE", "")
PAGE_SCRIPT = os.path.join(harness.HERE, "..", "..", "src", "framework", "bridge", "page_script.js")
ORIGIN = "kov://kovdesk.localhost"


def script_hash(data):
    return "'sha256-%s'" % base64.b64encode(hashlib.sha256(data).digest()).decode()


def directives(policy):
    parsed = {}
    for directive in policy.rstrip(";").split(";"):
        name, *sources = directive.split()
        parsed[name] = sources
    return parsed


# A console page that may make command calls: it reports what it gets.
GRANTED = report_script("granted", """Promise.all([
  __KOV__.invoke("get_tauri_key"), __KOV__.invoke("get_current_profile"), __KOV__.invoke("nope").catch(e => e)
]).then(answers => ({answers}))""")


class LocalPage(EndToEnd):
    pages = {"/granted": "<!doctype html><title>granted</title>" + GRANTED}

    def setUp(self):
        if not PROBE:
            self.skipTest("KOV_PROBE is not set")
        super().setUp()

    def start_probe(self, mode):
        return self.start("-p", "probe-%d-%s" % (self.server.port, mode), program=PROBE)

    def test_commands_and_asset_origin(self):
        program = self.start_probe("calls")
        seen = self.report("local")

        self.assertEqual(seen["pageKey"], PAGE_KEY)
        self.assertEqual(seen["key"], {"answer": PAGE_KEY})
        self.assertEqual(seen["args"], {"answer": program.args})
        self.assertEqual(seen["profile"], {"answer": "probe-%d-calls" % self.server.port})
        self.assertEqual(seen["otherCase"], {"rejection": "command Get_args not found"})
        self.assertEqual(seen["padded"], {"rejection": "command  get_args not found"})
        self.assertEqual(seen["empty"], {"rejection": "command  not found"})
        self.assertEqual(seen["plugin"], {"rejection": "plugin shell not found"})
        self.assertEqual(seen["appName"], {"answer": "Kovdesk"})
        self.assertEqual(seen["appVersion"], {"answer": "2.0.1"})
        self.assertEqual(seen["shellRefused"], {"rejection": 'Shell("failed to open: Scoped command argument at '
                         'position 0 was found, but failed regex validation ^((mailto:\\\\w+)|(tel:\\\\w+)|'
                         '(https?://\\\\w+)).+")'})
        self.assertEqual(seen["notMine"], {"rejection": "window not found"})
        self.assertEqual(seen["badLabel"], {"rejection": "Runtime(InvalidWindowLabel)"})
        self.assertEqual(seen["takenLabel"], {"rejection": 'WindowLabelAlreadyExists("main")'})
        self.assertEqual(seen["badPath"], {"rejection": "InvalidUrl(EmptyHost)"})

        assets = seen["assets"]
        for name in ("root", "index", "missing"):
            with self.subTest(asset=name):
                self.assertEqual(assets[name]["status"], 200)
                self.assertTrue(assets[name]["isIndex"])
                self.assertEqual(assets[name]["type"], "text/html")
                self.assertEqual(assets[name]["allowOrigin"], ORIGIN)
                with open(PAGE_SCRIPT, "rb") as page_script:
                    global_hash = script_hash(page_script.read())
                self.assertEqual(directives(assets[name]["policy"]), {
                    "default-src": ["'self'"],
                    "img-src": ["'self'", "asset:", "https://*", "http://*"],
                    "script-src": ["'self'", "'unsafe-inline'", "'unsafe-eval'", global_hash, script_hash(b"")],
                    "style-src": ["'self'", "'unsafe-inline'"],
                    "connect-src": ["'self'", "https://*", "http://*", "ws://*", "wss://*"],
                })
        for name, media_type in (("script", "text/javascript"), ("png", "image/png"), ("svg", "image/svg+xml")):
            with self.subTest(asset=name):
                self.assertEqual(assets[name]["status"], 200)
                self.assertFalse(assets[name]["isIndex"])
                self.assertEqual(assets[name]["type"], media_type)
                self.assertIsNone(assets[name]["policy"])
                self.assertEqual(assets[name]["allowOrigin"], ORIGIN)

    def test_ask_dialog_answers_without_holding_the_event_loop(self):
        for keys, answer in ((["alt+y"], True), (["alt+n"], False), (["Escape"], False)):
            with self.subTest(keys=keys):
                program = self.start_probe("ask")
                # The page retitles its window only once a command call was
                # answered while the dialog is open.
                self.display.window("Probe asking")
                dialog = self.display.window("Probe question")
                self.display.press(dialog, *keys)
                self.assertEqual(self.report("ask"),
                                 {"kind": "ask", "whileOpen": {"answer": PAGE_KEY}, "answer": {"answer": answer}})
                program.stop()

    def test_framed_document_cannot_make_calls(self):
        self.start_probe("frame")
        self.assertEqual(self.report("frame")["after"], {"answer": PAGE_KEY})
        self.display.window("Probe framed")
        self.assertEqual(self.display.windows("forged"), [])

    def test_console_window_asks_before_closing_and_is_the_last_to_go(self):
        program = self.start_probe("console")
        profile = "probe-%d-console" % self.server.port
        self.assertEqual(self.report("granted")["answers"], [PAGE_KEY, profile, "command nope not found"])
        console = self.display.window("Granted console")
        self.assertEqual(self.display.geometry(console), (700, 500))
        # The new window takes the focus first.
        wait_for(lambda: self.display.run(["xdotool", "getactivewindow"], check=False).strip() == console,
                 "the console window to take the focus")

        # "main" closes unasked; the console window keeps the process alive.
        self.display.close_unasked(self.display.window("Kovdesk"))
        self.assertTrue(program.running(), program.running() or program.wait())

        # No (or Escape) keeps the console; Yes closes it, and with it the
        # last window, so the process ends with 0.
        for keys in (["alt+n"], ["Escape"], ["alt+y"]):
            dialog = self.display.close_asking(console, "提示信息")
            self.display.press(dialog, *keys)
            if keys != ["alt+y"]:
                wait_for(lambda: not self.display.windows("提示信息"), "the dialog to close")
                self.assertEqual(self.display.windows("Granted console"), [console])
        status, out, err = program.wait()
        self.assertEqual(status, 0, err)
        self.assertEqual(out, "")

    def test_hidden_window_keeps_the_process_running(self):
        program = self.start_probe("hide")
        window = self.display.window("Kovdesk")
        wait_for(lambda: not self.display.windows("Kovdesk"), "the window to hide")
        self.assertIn(window, self.display.run(["xdotool", "search", "--name", "^Kovdesk$"]).split())
        self.assertTrue(program.running())

    def test_script_api_close_ends_the_process_without_a_close_request(self):
        program = self.start_probe("close")
        status, out, err = program.wait()
        self.assertEqual(status, 0, err)
        self.assertEqual(out, "")


if __name__ == "__main__":
    unittest.main()
