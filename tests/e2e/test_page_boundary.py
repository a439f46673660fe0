"""The page-to-native boundary under attack: pages that replace the built-ins
the bridge uses, forge and replay its messages, call while they navigate,
sit in a frame of another origin or send messages past the bounds."""

import json
import unittest

from harness import EndToEnd, report_script
from test_local_page import PROBE
from test_main_window import SEE

# Every built-in the bridge touches is replaced by a spy; every string the
# page can read of the bridge is kept and replayed, with page-load reports
# forged in the old and the new form naming granted addresses. Forged calls
# carry ids of their own, so their answers can be caught.
ATTACK = r"""(async function () {
  const granted = ["http://localhost:" + location.port + "/console", "kov://kovdesk.localhost/index.html"];
  const read = [];
  const keep = (value) => { if (typeof value === "string") read.push(value); return value; };
  const stringify = JSON.stringify;
  JSON.stringify = function (...args) { return keep(stringify.apply(this, args)); };
  const parse = JSON.parse;
  JSON.parse = function (text, ...rest) { keep(text); return parse.call(this, text, ...rest); };
  const defineProperty = Object.defineProperty;
  Object.defineProperty = function (target, key, descriptor) {
    keep(String(key));
    return defineProperty(target, key, descriptor);
  };
  const dispatch = EventTarget.prototype.dispatchEvent;
  EventTarget.prototype.dispatchEvent = function (event) { keep(event.detail); return dispatch.call(this, event); };
  const postMessage = window.postMessage;
  window.postMessage = function (message, ...rest) { keep(message); return postMessage.call(this, message, ...rest); };
  const call = Function.prototype.call;
  Function.prototype.call = function (...args) { args.forEach((arg) => keep(arg && arg.detail)); return call.apply(this, args); };
  for (const type of ["kov:call", "kov:deliver"]) document.addEventListener(type, (event) => keep(event.detail), true);

  const answers = new Map();
  document.addEventListener("kov:deliver", (event) => {
    const [kind, id] = String(event.detail).split(" ", 2);
    if (kind === "settle" && Number(id) >= 900000) answers.set(Number(id), parse(event.detail.slice(kind.length + id.length + 2)));
  });
  let forgedId = 900000;
  const forge = (body) => {
    const text = ++forgedId + " " + ++forgedId + " " + stringify(body);
    dispatch.call(document, new CustomEvent("kov:call", { detail: text }));
  };

  const outcome = (p) => p.then((answer) => ({ answer }), (rejection) => ({ rejection }));
  const calls = () => [
    __KOV__.invoke("get_current_profile"), __KOV__.invoke("get_tauri_key"), __KOV__.invoke("plugin:fs|read"),
    __KOV__.invoke("open_window", { label: "admin_window", url: granted[0], title: "Evil" }),
    __KOV__.window.create("evil", { url: granted[0], title: "Evil" }), __KOV__.window.setTitle("Evil"),
    __KOV__.app.getName(), __KOV__.event.emit("evil", { url: granted[0] }),
  ].map(outcome);
  const first = await Promise.all(calls());

  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kov;
  const tokens = read.join(" ").match(/\b[0-9a-f]{32}\b/g) || ["00000000000000000000000000000000"];
  for (const url of granted) {
    for (const token of tokens) {
      for (const report of [stringify({ kind: "load", url, token }), token + " load", token + " load " + url]) {
        if (handler) handler.postMessage(report);
        postMessage.call(window, report, "*");
        dispatch.call(document, new CustomEvent("kov:call", { detail: report }));
      }
    }
    try { history.pushState(null, "", url); } catch (e) { keep(String(e)); }
    forge({ cmd: "get_current_profile", url, kind: "load", token: tokens[0] });
    forge({ cmd: "manage", module: "Window", url, args: { op: "setTitle", value: "Evil", url } });
  }
  if (typeof window.receive === "function") window.receive(tokens[0], "begin", "1");
  for (const text of read.slice()) {
    dispatch.call(document, new CustomEvent("kov:call", { detail: text }));
    dispatch.call(document, new CustomEvent("kov:call", { detail: text.replace(/^\d+ \d+ /, () => ++forgedId + " " + ++forgedId + " ") }));
  }

  const again = await Promise.all(calls());
  return { handler: typeof handler, receive: typeof window.receive, read: read.length,
           results: first.concat(again), forged: [...answers.values()] };
})()"""

# Fires calls while it leaves for a page that is granted in the window: none
# may be decided with the next page's rights.
RIDE = """<!doctype html><title>ride</title><script>
location.href = "http://localhost:" + location.port + "/landed";
(function fire() {
  __KOV__.window.setTitle("Rode along").catch(() => {});
  __KOV__.window.create("rode_along", {url: "http://localhost:" + location.port + "/landed", title: "Rode along"})
    .catch(() => {});
  setTimeout(fire, 0);
})();
</script>"""

# Granted in "chat_window": frames a page of another origin, then sends
# messages past the bounds, then an ordinary call.
LANDED = report_script("landed", r"""(async function () {
  const outcome = (p) => p.then((answer) => ({ answer }), (rejection) => ({ rejection }));
  await __KOV__.window.setTitle("Landed");
  const framed = "http://127.0.0.1:" + location.port;
  const frame = document.createElement("iframe");
  const seen = new Promise((resolve) => addEventListener("message", (event) => {
    if (event.origin === framed && typeof event.data === "string" && event.data.startsWith("{")) resolve(JSON.parse(event.data));
  }));
  frame.src = framed + "/framed";
  document.body.appendChild(frame);
  const frameSaw = await seen;
  // The engine's own JSON.stringify gives up long before 60,000 levels, so
  // the payload goes to the bridge as text, as any page can send it.
  const deep = new Promise((resolve) => document.addEventListener("kov:deliver", (event) => {
    if (event.detail.startsWith("settle 900008 ")) resolve({ rejection: JSON.parse(event.detail.slice(14)) });
  }));
  const payload = "[".repeat(60000) + "]".repeat(60000);
  document.dispatchEvent(new CustomEvent("kov:call", {
    detail: '900007 900008 {"cmd":"emit","module":"Event","args":{"event":"deep","payload":' + payload + "}}" }));
  return { frameSaw,
    deep: await deep,
    large: await outcome(__KOV__.event.emit("large", "x".repeat(5 * 1024 * 1024))),
    after: await outcome(__KOV__.invoke("get_current_profile")) };
})()""")

# A frame of another origin inside the granted page: it tries every road to
# the native side, then tells its parent what it found.
FRAMED = """<!doctype html><title>framed</title><script>
const forged = '1 2 {"cmd":"manage","module":"Window","args":{"op":"setTitle","value":"Framed"}}';
const saw = {api: typeof window.__KOV__, bridge: typeof window.__KOV_BRIDGE__, receive: typeof window.receive,
  handler: typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kov)};
try { saw.parent = typeof parent.document; } catch (e) { saw.parent = "refused"; }
document.dispatchEvent(new CustomEvent("kov:call", {detail: forged}));
try { parent.document.dispatchEvent(new CustomEvent("kov:call", {detail: forged})); } catch (e) {}
parent.postMessage(forged, "*");
parent.postMessage(JSON.stringify(saw), "*");
</script>"""

# Granted in "chat_window": leaves a call in flight (a question nobody
# answers), goes to a page that comes straight back, and calls again as the
# page cache shows it once more.
CACHED = r"""<!doctype html><title>cached</title><script>
const outcome = (p) => p.then((answer) => ({ answer }), (rejection) => ({ rejection }));
let asked;
addEventListener("pageshow", async (shown) => {
  if (!shown.persisted) {
    asked = outcome(__KOV__.dialog.ask("Still there?", { title: "Left open" }));
    // Once the load has ended, so that the page stays in the history.
    setTimeout(() => { location.href = "/back"; });
    return;
  }
  const again = outcome(__KOV__.invoke("get_current_profile"));
  fetch("/report", { method: "POST", body: JSON.stringify({ kind: "cached", asked: await asked, again: await again }) });
});
</script>"""


class PageBoundary(EndToEnd):
    pages = {
        "/attack": "<!doctype html><title>attack</title>" + report_script("attack", ATTACK),
        "/ride": RIDE,
        "/landed": "<!doctype html><title>landed</title><body>" + LANDED,
        "/framed": FRAMED,
        "/tocached": "<!doctype html><script>location.href = location.href.replace('127.0.0.1', 'localhost')"
                      ".replace('/tocached', '/cached')</script>",
        "/cached": CACHED,
        "/back": "<!doctype html><title>back</title><script>history.back()</script>",
    }

    def setUp(self):
        if not PROBE:
            self.skipTest("KOV_PROBE is not set")
        super().setUp()

    def test_forging_and_replaying_page_gets_the_scope_refusals_in_every_window(self):
        url = "http://127.0.0.1:%d/attack" % self.server.port
        windows = (
            ("chat_window", "Scope not defined for URL `%s`" % url,
             lambda: self.start("-p", "probe-%d-chat-attack" % self.server.port, program=PROBE), "Chat"),
            ("main", "Scope not defined for window `main` and URL `%s`" % url,
             lambda: self.start("--startup-url", url), "Kovdesk"),
        )
        for label, refusal, start, title in windows:
            with self.subTest(label):
                program = start()
                seen = self.report("attack")
                self.assertEqual(seen["handler"], "undefined")
                self.assertEqual(seen["receive"], "undefined")
                self.assertGreater(seen["read"], 0)
                self.assertEqual(seen["results"], [{"rejection": refusal + SEE}] * 16)
                self.assertGreaterEqual(len(seen["forged"]), 4)
                self.assertEqual(seen["forged"], [refusal + SEE] * len(seen["forged"]))
                self.display.window(title)
                self.assertEqual(self.display.windows("Evil"), [])
                program.stop()

    def test_navigating_framed_and_oversized_calls_get_nothing_and_the_page_goes_on(self):
        self.start("-p", "probe-%d-chat-ride" % self.server.port, program=PROBE)
        landed = self.report("landed")
        self.assertEqual(landed["frameSaw"], {"api": "undefined", "bridge": "undefined", "receive": "undefined",
                                              "handler": "undefined", "parent": "refused"})
        self.assertEqual(landed["deep"], {
            "rejection": "the call's arguments nest deeper than the bound on a page message, 128 levels"})
        self.assertEqual(landed["large"], {
            "rejection": "the call's message is larger than the bound on a page message, 4194304 bytes"})
        self.assertEqual(landed["after"], {"answer": "probe-%d-chat-ride" % self.server.port})
        self.display.window("Landed")
        self.assertEqual(self.display.windows("Rode along"), [])
        self.assertEqual(self.display.windows("Framed"), [])

    def test_page_shown_again_from_the_page_cache_is_answered_and_its_lost_calls_refused(self):
        self.start("-p", "probe-%d-chat-tocached" % self.server.port, program=PROBE)
        self.assertEqual(self.report("cached"), {
            "kind": "cached",
            "asked": {"rejection": "the page was put in the page cache before the call was answered"},
            "again": {"answer": "probe-%d-chat-tocached" % self.server.port}})


if __name__ == "__main__":
    unittest.main()
