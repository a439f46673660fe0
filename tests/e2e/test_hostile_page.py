"""A granted console page that does what it can to its own bridge: markup
that shadows the document's methods, listeners that stop the bridge's events,
built-ins replaced and prototypes with setters. Its calls still settle with
their answers. From the same page, the embedded-asset scheme answers its own
origin alone (a window sent to another host shows the engine's error page),
and a request name with control characters leaves one escaped line on
standard error."""

import json
import os
import signal
import unittest

from harness import BOUND, PAGE_KEY, EndToEnd, wait_for
from test_local_page import ORIGIN, PROBE

# The request names that the fallback line must keep on one line.
FORGING_NAME = "%1B[31mx%0Afake-line%0D%C2%9B"
FORGING_LINE = ("Asset `\\u{1b}[31mx\\u{a}fake-line\\u{d}\\u{9b}` not found; "
                "fallback to \\u{1b}[31mx\\u{a}fake-line\\u{d}\\u{9b}.html")

# Addresses under the asset scheme read with fetch (cross-origin, so the
# asset origin's own answer needs its CORS header) and as an image (no CORS).
FETCHED = {
    "own": ORIGIN + "/pixel.png",
    "otherHost": "kov://localhost/",
    "otherHostAsset": "kov://localhost/pixel.png",
    "consoleHost": "kov://chat.kovdesk.example/index.html",
    "otherPort": ORIGIN + ":8080/pixel.png",
}
IMAGES = {"own": ORIGIN + "/pixel.png", "otherHost": "kov://localhost/pixel.png"}

HOSTILE = """<!doctype html><title>hostile</title><body style="background: #ff0000">
<img name="dispatchEvent"><img name="addEventListener"><img name="receive"><img name="__KOV__">
<img name="__KOV_BRIDGE__"><img name="webkit"><img name="postMessage"><form name="detail"></form>
<script>(async function () {
  // What this page itself needs once the built-ins have gone.
  const stringify = JSON.stringify, send = fetch, text = String, Captured = Promise, ImageElement = Image;
  const report = (body) => send("/report", { method: "POST", body: stringify({ kind: "hostile", ...body }) });
  try {
    const outcome = async (make) => {
      try { return { answer: await make() }; } catch (e) { return { rejection: typeof e === "string" ? e : "thrown " + e }; }
    };
    const read = async (url) => {
      try {
        const response = await fetch(url);
        return { status: response.status, index: (await response.text()).startsWith("<!doctype html>") };
      } catch (e) { return { failed: e.name }; }
    };
    const image = (url) => new Captured((resolve) => {
      const img = new ImageElement();
      img.onload = () => resolve("loaded");
      img.onerror = () => resolve("failed");
      img.src = url;
    });

    const fetched = {}, images = {};
    for (const [name, url] of Object.entries(%(fetched)s)) fetched[name] = await read(url);
    for (const [name, url] of Object.entries(%(images)s)) images[name] = await image(url);
    const fallback = await read(%(origin)s + "/" + %(forging)s);

    const shadowed = { dispatch: typeof document.dispatchEvent, listen: typeof document.addEventListener,
                       api: typeof window.__KOV__ };

    // Every listener the page can put on the bridge's way stops the event.
    const listen = EventTarget.prototype.addEventListener;
    for (const target of [window, document])
      for (const type of ["kov:call", "kov:deliver", "pagehide"])
        for (const capture of [true, false])
          listen.call(target, type, (event) => event.stopImmediatePropagation(), capture);

    // Then every built-in the bridge could use goes, and the fields it
    // builds meet setters on Object.prototype.
    const broken = function () { throw new Error("replaced by the page"); };
    const replace = (target, names) => { for (const name of names) target[name] = broken; };
    for (const name of ["module", "cmd", "args", "label", "value", "detail", "settle", "pair", "event"])
      Object.prototype.__defineSetter__(name, () => {});
    replace(String.prototype, ["startsWith", "slice", "indexOf", "split", "substring"]);
    replace(Map.prototype, ["get", "set", "has", "delete", "clear", "forEach"]);
    replace(Set.prototype, ["add", "delete", "has", "forEach"]);
    replace(Promise.prototype, ["then", "catch", "finally"]);
    replace(EventTarget.prototype, ["dispatchEvent", "addEventListener", "removeEventListener"]);
    replace(JSON, ["parse", "stringify"]);
    replace(Object, ["assign", "defineProperty", "fromEntries", "freeze"]);
    replace(Array, ["from"]);
    replace(window, ["Promise", "CustomEvent", "Event", "Number", "String", "Map", "Set", "postMessage"]);
    replace(Function.prototype, ["call", "apply", "bind"]);

    let heard;
    const hearing = new Captured((resolve) => { heard = resolve; });
    const api = window.__KOV__;
    const answers = {
      profile: await outcome(() => api.invoke("get_current_profile")),
      key: await outcome(() => api.invoke("get_tauri_key")),
      missing: await outcome(() => api.invoke("nope")),
      name: await outcome(() => api.app.getName()),
      title: await outcome(() => api.window.setTitle("Markup held")),
      listen: typeof (await outcome(() => api.event.listen("held", (message) => heard(message)))).answer,
      emit: await outcome(() => api.event.emit("held", { n: 5 })),
      heard: await hearing,
      write: await outcome(() => api.shell.write(1, "input")),
      kill: await outcome(() => api.shell.kill(1)),
    };
    await report({ answers, shadowed, fetched, images, fallback });
    // The probe's own page (green) would show here if the scheme served
    // another host.
    location.href = "kov://localhost/";
  } catch (e) {
    report({ thrown: text(e) });
  }
})();</script>""" % {"fetched": json.dumps(FETCHED), "images": json.dumps(IMAGES), "origin": json.dumps(ORIGIN),
                     "forging": json.dumps(FORGING_NAME)}


RED, GREEN, WHITE = "#FF0000", "#00C000", "#FFFFFF"


class HostilePage(EndToEnd):
    pages = {"/granted": HOSTILE}

    def colour_inside(self, window):
        """The colour in the lower middle of the window's page, as "#RRGGBB"."""
        width, height = self.display.geometry(window)
        out = self.display.run(["import", "-window", window, "-crop", "1x1+%d+%d" % (width // 2, height - 40),
                                "+repage", "-depth", "8", "txt:-"])
        return out.split()[-2] if "#" in out else None

    def setUp(self):
        if not PROBE:
            self.skipTest("KOV_PROBE is not set")
        super().setUp()

    def test_hostile_page_gets_its_answers_and_the_asset_scheme_serves_its_own_origin_alone(self):
        program = self.start("-p", "probe-%d-console" % self.server.port, program=PROBE)
        seen = self.report("hostile")
        # The markup took the document's methods; the window's API stays.
        self.assertEqual(seen["shadowed"], {"dispatch": "object", "listen": "object", "api": "object"})
        no_program = {"rejection": "no program was started through the shell"}
        self.assertEqual(seen["answers"], {
            "profile": {"answer": "probe-%d-console" % self.server.port},
            "key": {"answer": PAGE_KEY},
            "missing": {"rejection": "command nope not found"},
            "name": {"answer": "Kovdesk"},
            "title": {"answer": None},
            "listen": "function",
            "emit": {"answer": None},
            "heard": {"event": "held", "payload": {"n": 5}},
            "write": no_program,
            "kill": no_program,
        })
        window = self.display.window("Markup held")

        # The asset scheme: the origin's own host and port alone.
        self.assertEqual(seen["fetched"], {
            "own": {"status": 200, "index": False},
            "otherHost": {"failed": "TypeError"},
            "otherHostAsset": {"failed": "TypeError"},
            "consoleHost": {"failed": "TypeError"},
            "otherPort": {"failed": "TypeError"},
        })
        self.assertEqual(seen["images"], {"own": "loaded", "otherHost": "failed"})

        # Then the page sends its window to another host under the scheme:
        # what replaces its red is the engine's error page, not the probe's
        # green page.
        def left():
            colour = self.colour_inside(window)
            return colour if colour not in (None, RED) else None
        colour = wait_for(left, "the page to leave its window")
        self.assertNotEqual(colour, GREEN, "the program's page was served on another host")
        self.assertEqual(colour, WHITE)

        # The name with ESC, LF, CR and a C1 control falls back to the page
        # and leaves one line with escapes.
        self.assertEqual(seen["fallback"], {"status": 200, "index": True})
        os.killpg(program.process.pid, signal.SIGKILL)
        _, err = program.process.communicate(timeout=BOUND)
        err = err.decode("utf-8", errors="replace")
        self.assertIn("\n" + FORGING_LINE + "\n", "\n" + err)
        self.assertNotIn("\x1b", err)
        self.assertNotIn("\x9b", err)
        self.assertNotIn("fake-line\r", err)


if __name__ == "__main__":
    unittest.main()
