"""Page events leave nothing behind in the main process: a console page emits
a hundred MiB of payloads to its own listener, and the main process's memory
grows by a small fraction of that once the deliveries have arrived."""

import os

from harness import BOUND, EndToEnd, wait_for
from proc_memory import memory
from test_local_page import PROBE

MIB = 1 << 20

# Served on "localhost", where the probe opens it in "admin_window": takes
# {id, n, size} from /next, emits n events of `size` bytes one after the
# other, waits until its listener has them all and reports how many came.
EMITTER = """<!doctype html><title>emitter</title><script>
const k = window.__KOV__;
let received = 0;
const listening = k.event.listen("bulk", () => { received++; });
(async function () {
  await listening;
  fetch("/report", {method: "POST", body: JSON.stringify({kind: "listening"})});
  for (;;) {
    const response = await fetch("/next");
    if (response.status !== 200) continue;
    const {id, n, size} = await response.json();
    const payload = "e".repeat(size);
    const first = received;
    for (let i = 0; i < n; i++) await k.event.emit("bulk", payload);
    for (let i = 0; i < 6000 && received - first < n; i++) await new Promise((r) => setTimeout(r, 10));
    fetch("/report", {method: "POST", body: JSON.stringify({kind: "emitted", id, delivered: received - first})});
  }
})();
</script>"""


class EventMemory(EndToEnd):
    pages = {"/granted": EMITTER}

    def setUp(self):
        if not PROBE:
            self.skipTest("KOV_PROBE is not set")
        super().setUp()
        # AddressSanitizer holds freed memory back before reuse (256 MiB by
        # default), which would read as growth here: a small hold keeps the
        # measure about what stays. Other builds ignore the setting.
        asan = os.environ.get("ASAN_OPTIONS", "")
        self.program = self.start("-p", "probe-%d-console" % self.server.port, program=PROBE,
                                  env={"ASAN_OPTIONS": asan + ":quarantine_size_mb=8"})
        self.report("listening")
        self.ids = iter(range(1 << 30))

    def emit(self, n, size):
        id = next(self.ids)
        self.server.commands.put({"id": id, "n": n, "size": size})
        done = self.server.wait_report(lambda r: isinstance(r, dict) and r.get("id") == id, 10 * BOUND)
        self.assertEqual(done["delivered"], n)

    def main_memory(self):
        """The main process's own memory (USS) in bytes."""
        return memory(self.program.process.pid)[1]

    def test_large_page_events_leave_nothing_in_the_main_process(self):
        size = 64 * 1024
        # The allocators' pools and the engine's caches fill first.
        self.emit(320, size)
        before = self.main_memory()
        self.emit(1600, size)  # 100 MiB of payloads, each delivered to two pages
        # Keeping each delivery's payload would add 200 MiB. Deliveries to
        # the other page may still be on their way once this page has its
        # own, and a loaded machine lets them pile up (up to some 20 MiB seen
        # under the sanitizers): they are given the time to arrive.
        bound = 64 * MIB
        grown = []

        def settled():
            grown.append(self.main_memory() - before)
            return grown[-1] < bound

        try:
            wait_for(settled, "the main process's memory to settle", step=0.5)
        except TimeoutError:
            pass
        self.assertLess(grown[-1], bound, "the main process kept %.1f MiB" % (grown[-1] / MIB))
        self.assertTrue(self.program.running())
