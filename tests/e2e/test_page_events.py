"""Page events reach the documents that listen to them, and only those: a
page whose listen was refused hears nothing, even on the bridge's raw
deliveries to its document."""

import itertools
import json
import unittest

from harness import EndToEnd
from test_local_page import PROBE
from test_main_window import SEE
from test_script_api import DRIVER

# Served on 127.0.0.1, which no grant admits, in "chat_window": it listens
# through the API (refused) and on every raw delivery to its document; once
# /go exists it makes one more call, whose answer comes after anything sent
# to it before, and reports what reached it.
EAVESDROP = """<!doctype html><title>eavesdrop</title><script>
const deliveries = [];
document.addEventListener("kov:deliver", (e) => deliveries.push(String(e.detail)));
const handled = [];
const outcome = (p) => p.then((answer) => ({answer}), (rejection) => ({rejection}));
const report = (value) => fetch("/report", {method: "POST", body: JSON.stringify(value)});
(async function () {
  const listened = await outcome(__KOV__.event.listen("news", (e) => handled.push(e)));
  await report({kind: "eavesdropping", listened});
  while ((await fetch("/go")).status !== 200) await new Promise((resolve) => setTimeout(resolve, 20));
  const after = await outcome(__KOV__.app.getName());
  report({kind: "eavesdropped", after, handled,
          settled: deliveries.filter((d) => d.startsWith("settle ")).length,
          other: deliveries.filter((d) => !d.startsWith("settle "))});
})();
</script>"""


# Granted in "chat_window": listens, goes to a page that comes straight back,
# and once the page cache shows it again emits to itself.
LISTENING = r"""<!doctype html><title>listening</title><script>
const heard = [];
const listened = __KOV__.event.listen("news", (e) => heard.push(e.payload));
addEventListener("pageshow", async (shown) => {
  if (!shown.persisted) {
    await listened;
    // Once the load has ended, so that the page stays in the history.
    setTimeout(() => { location.href = "/back"; });
    return;
  }
  await __KOV__.event.emit("news", "again");
  while (!heard.length) await new Promise((resolve) => setTimeout(resolve, 10));
  fetch("/report", { method: "POST", body: JSON.stringify({ kind: "listening again", heard }) });
});
</script>"""


class PageEvents(EndToEnd):
    pages = {
        "/granted": DRIVER,
        "/eavesdrop": EAVESDROP,
        "/tolistening": "<!doctype html><script>location.href = location.href.replace('127.0.0.1', 'localhost')"
                        ".replace('/tolistening', '/listening')</script>",
        "/listening": LISTENING,
        "/back": "<!doctype html><title>back</title><script>history.back()</script>",
    }

    def setUp(self):
        if not PROBE:
            self.skipTest("KOV_PROBE is not set")
        super().setUp()
        self.ids = itertools.count()

    def run_js(self, expr):
        """{"answer": ...} or {"rejection": ...} of the expression, run in
        the granted console."""
        id = next(self.ids)
        self.server.commands.put({"id": id, "expr": expr})
        result = self.server.wait_report(lambda r: isinstance(r, dict) and r.get("kind") == "answer" and
                                         r.get("id") == id)
        return {key: value for key, value in result.items() if key not in ("kind", "id")}

    def test_an_ungranted_page_hears_nothing_of_an_emit_that_granted_listeners_get(self):
        # The local page in "main" listens to "news" and opens the granted
        # console in "admin_window".
        self.start("-p", "probe-%d-events" % self.server.port, program=PROBE)
        self.display.window("Granted console")
        url = "http://127.0.0.1:%d/eavesdrop" % self.server.port
        refusal = "Scope not defined for URL `%s`" % url + SEE
        self.assertEqual(self.run_js("k.window.create('chat_window', {url: %s, title: 'Eavesdrop'})" % json.dumps(url)),
                         {"answer": None})
        self.assertEqual(self.report("eavesdropping")["listened"], {"rejection": refusal})

        news = {"event": "news", "payload": {"n": 1}}
        # The console's own listener, in another window than the
        # eavesdropper's.
        self.assertEqual(self.run_js("""(async () => {
            const got = [];
            await k.event.listen('news', (e) => got.push(e));
            await k.event.emit('news', {n: 1});
            while (!got.length) await new Promise((resolve) => setTimeout(resolve, 10));
            return got;
        })()"""), {"answer": [news]})
        self.assertEqual(self.report("main heard")["heard"], news)

        self.server.pages["/go"] = ("text/plain", b"go")
        heard = self.report("eavesdropped")
        self.assertEqual(heard["after"], {"rejection": refusal})
        self.assertEqual(heard["handled"], [])
        self.assertEqual(heard["other"], [])
        # Its raw listener did hear what was meant for it: both answers.
        self.assertEqual(heard["settled"], 2)

    def test_a_page_shown_again_from_the_page_cache_keeps_its_listeners(self):
        self.start("-p", "probe-%d-chat-tolistening" % self.server.port, program=PROBE)
        self.assertEqual(self.report("listening again")["heard"], ["again"])


if __name__ == "__main__":
    unittest.main()
