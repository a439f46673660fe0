"""Downloads that a page starts, in every form, asked of the user in a save
dialog of its own window; what a user keeps or loses on each answer; and a
window's dialogs going with the window."""

import base64
import os
import re
import threading
import unittest

from harness import EndToEnd, wait_for
from standin import Download
from test_local_page import PROBE
from test_script_api import DRIVER

SERVED = b"served bytes \x00\x1b[31m\r\n" + bytes(range(256)) * 40
OLD = b"the user's own file\n"

# Served on 127.0.0.1, which no grant admits, in "chat_window": it starts
# each download the test hands it through /next, in the form asked for.
STARTER = """<!doctype html><title>starter</title><body><script>
const click = (href, name) => {
  const a = document.createElement("a");
  a.href = href;
  a.download = name;
  document.body.appendChild(a);
  a.click();
};
const forms = {
  frame: (path) => {
    const frame = document.createElement("iframe");
    frame.src = path;
    document.body.appendChild(frame);
  },
  anchor: (path) => click(path, ""),
  blob: async (path) => click(URL.createObjectURL(new Blob([await (await fetch(path)).arrayBuffer()])), "notes.txt"),
  data: () => click("data:application/octet-stream;base64,%s", "notes.txt"),
};
(async function () {
  for (;;) {
    const response = await fetch("/next");
    if (response.status === 200) {
      const {form, path} = await response.json();
      await forms[form](path);
    }
  }
})();
</script>""" % base64.b64encode(SERVED).decode()


class Stderr:
    """The program's standard error, read line by line as it comes."""

    def __init__(self, program):
        self.lines = []
        self._lock = threading.Lock()
        thread = threading.Thread(target=self._read, args=(program.process.stderr,), daemon=True)
        thread.start()

    def _read(self, stream):
        for line in stream:
            with self._lock:
                self.lines.append(line.decode(errors="replace").rstrip("\n"))

    def downloads(self):
        with self._lock:
            return [line for line in self.lines if line.startswith("Download ")]

    def wait_download_line(self, count):
        """The download lines once there are `count` of them."""
        return wait_for(lambda: len(self.downloads()) >= count and self.downloads(), "%d download lines" % count)


class Downloads(EndToEnd):
    pages = {"/starter": STARTER, "/granted": DRIVER}
    downloads = {
        "/notes.txt": Download("notes.txt", SERVED),
        "/other.txt": Download("other.txt", SERVED),
        "/hidden.txt": Download("../.notes.txt", SERVED),
        "/shown/notes.txt": Download(None, SERVED),
        "/broken.txt": Download("notes.txt", SERVED, sent=1000),
        "/held.txt": Download("notes.txt", SERVED, sent=1000, hold=True),
    }

    def setUp(self):
        if not PROBE:
            self.skipTest("KOV_PROBE is not set")
        super().setUp()

    def start_probe(self, mode, download_folder=True):
        self.folder = os.path.join(self.home, "Downloads") if download_folder else self.home
        if download_folder:
            os.makedirs(os.path.join(self.home, "config"))
            os.makedirs(self.folder)
            with open(os.path.join(self.home, "config", "user-dirs.dirs"), "w") as dirs:
                dirs.write('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
        program = self.start("-p", "probe-%d-%s" % (self.server.port, mode), program=PROBE,
                             env={"LC_ALL": "C.UTF-8"})
        return Stderr(program)

    def files(self):
        """The download folder's files with their contents."""
        found = {}
        for name in os.listdir(self.folder):
            path = os.path.join(self.folder, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    found[name] = f.read()
        return found

    def dialog(self, name="notes.txt"):
        return self.display.window("Save download: " + name)

    def transient_for(self, window):
        out = self.display.property(window, "WM_TRANSIENT_FOR")
        found = re.search(r"window id # (0x[0-9a-f]+)", out)
        return str(int(found.group(1), 16)) if found else None

    def confirmation(self, chooser):
        """The chooser's question whether to replace a file, once it shows."""
        def shown():
            active = self.display.run(["xdotool", "getactivewindow"], check=False).strip()
            return active if active and self.transient_for(active) == chooser else None
        return wait_for(shown, "the question whether to replace the file")

    def test_each_form_asks_in_its_own_window_and_the_answer_decides_what_is_written(self):
        stderr = self.start_probe("chat-starter")
        chat = self.display.window("Chat")
        url = self.server.origin
        target = os.path.join(self.home, "Downloads", "notes.txt")

        def replace(chooser):
            self.display.press(chooser, "Return")
            self.display.press(self.confirmation(chooser), "alt+r")

        def keep(chooser):
            self.display.press(chooser, "Return")
            self.display.press(self.confirmation(chooser), "Escape")
            self.display.press(chooser, "Escape")

        # The form and what it downloads, the file there before, the
        # answer, then the files left and the line on standard error.
        cases = [
            ("frame", "/notes.txt", None, ["Return"], {"notes.txt": SERVED},
             "Download %s/notes.txt -> %s: saved" % (url, target)),
            ("anchor", "/notes.txt", None, ["Escape"], {},
             "Download %s/notes.txt -> cancelled: nothing written" % url),
            ("blob", "/notes.txt", None, ["Return"], {"notes.txt": SERVED},
             r"Download blob:%s/[-0-9a-f]+ -> %s: saved" % (url, target)),
            # A body the engine cannot show; a name with folder parts, a
            # leading dot.
            ("frame", "/shown/notes.txt", None, ["Return"], {"notes.txt": SERVED},
             "Download %s/shown/notes.txt -> %s: saved" % (url, target)),
            ("anchor", "/hidden.txt", None, ["Return"], {"notes.txt": SERVED},
             "Download %s/hidden.txt -> %s: saved" % (url, target)),
            ("data", None, None, ["Return"], {"notes.txt": SERVED},
             # A long address is cut in the line.
             r"Download data:application/octet-stream;base64,[A-Za-z0-9+/]+\.\.\. \(%d bytes\) -> %s: saved"
             % (len("data:application/octet-stream;base64,") + len(base64.b64encode(SERVED)), target)),
            ("anchor", "/notes.txt", OLD, ["Escape"], {"notes.txt": OLD},
             "Download %s/notes.txt -> cancelled: nothing written" % url),
            ("frame", "/notes.txt", OLD, keep, {"notes.txt": OLD},
             "Download %s/notes.txt -> cancelled: nothing written" % url),
            ("anchor", "/notes.txt", OLD, replace, {"notes.txt": SERVED},
             "Download %s/notes.txt -> %s: saved" % (url, target)),
            ("anchor", "/broken.txt", OLD, replace, {"notes.txt": OLD},
             "Download %s/broken.txt -> (%s|unasked): failed: .+; nothing written" % (url, target)),
        ]
        for number, (form, path, before, answer, after, line) in enumerate(cases):
            with self.subTest(form=form, path=path, before=before, line=line):
                for name in self.files():
                    os.remove(os.path.join(self.folder, name))
                if before is not None:
                    with open(target, "wb") as f:
                        f.write(before)
                self.server.commands.put({"form": form, "path": path})
                chooser = self.dialog()
                self.assertEqual(self.transient_for(chooser), chat)
                self.assertEqual(self.files(), {} if before is None else {"notes.txt": before})
                if callable(answer):
                    answer(chooser)
                else:
                    self.display.press(chooser, *answer)
                lines = stderr.wait_download_line(number + 1)
                self.assertRegex(lines[number], "^%s$" % line)
                self.assertEqual(len(lines), number + 1)
                wait_for(lambda: not self.display.windows("Save download: notes.txt"), "the dialog to close")
                self.assertEqual(self.files(), after)

    def test_a_download_while_the_question_is_open_is_refused(self):
        stderr = self.start_probe("chat-starter")
        url = self.server.origin
        with open(os.path.join(self.folder, "other.txt"), "wb") as f:
            f.write(OLD)
        self.server.commands.put({"form": "anchor", "path": "/notes.txt"})
        chooser = self.dialog()
        for form in ("anchor", "frame"):
            self.server.commands.put({"form": form, "path": "/other.txt"})
        self.assertEqual(stderr.wait_download_line(2), [
            "Download %s/other.txt -> refused: another download question is open in this window; nothing written"
            % url] * 2)
        self.assertEqual(self.display.windows("Save download: other.txt"), [])
        self.assertEqual(self.display.windows("Save download: notes.txt"), [chooser])
        self.display.press(chooser, "Escape")
        self.assertEqual(stderr.wait_download_line(3)[2], "Download %s/notes.txt -> cancelled: nothing written" % url)
        self.assertEqual(self.files(), {"other.txt": OLD})
        # The question is closed: the next download asks again.
        self.server.commands.put({"form": "anchor", "path": "/other.txt"})
        self.display.press(self.dialog("other.txt"), "Escape")
        self.assertEqual(stderr.wait_download_line(4)[3], "Download %s/other.txt -> cancelled: nothing written" % url)

    def test_without_a_download_folder_the_question_starts_in_the_home_folder(self):
        stderr = self.start_probe("chat-starter", download_folder=False)
        self.server.commands.put({"form": "anchor", "path": "/notes.txt"})
        self.display.press(self.dialog(), "Return")
        self.assertEqual(stderr.wait_download_line(1), [
            "Download %s/notes.txt -> %s: saved" % (self.server.origin, os.path.join(self.home, "notes.txt"))])
        self.assertEqual(self.files()["notes.txt"], SERVED)

    def test_a_windows_dialogs_close_with_it_and_the_others_stay(self):
        stderr = self.start_probe("console")
        console = self.display.window("Granted console")
        main = self.display.window("Kovdesk")
        target = os.path.join(self.folder, "notes.txt")
        with open(target, "wb") as f:
            f.write(OLD)
        anchor = ("(document.body.appendChild(Object.assign(document.createElement('a'), "
                  "{href: '%s', download: ''})).click(), null)")
        # A download under way, half written, beside the user's file.
        self.server.commands.put({"id": "held", "expr": anchor % "/held.txt"})
        chooser = self.dialog()
        self.display.press(chooser, "Return")
        self.display.press(self.confirmation(chooser), "alt+r")
        wait_for(lambda: [name for name, body in self.files().items()
                          if name.startswith(".") and body == SERVED[:1000]], "the partial file")
        dialogs = (
            ("k.dialog.open({title: 'Pick one'})", "Pick one"),
            ("k.dialog.ask('Still there?', {title: 'Asking'})", "Asking"),
            ("k.window.print()", "Print"),
            (anchor % "/notes.txt", "Save download: notes.txt"),
        )
        for expression, title in dialogs:
            self.server.commands.put({"id": title, "expr": expression})
            dialog = self.display.window(title)
            self.assertEqual(self.transient_for(dialog), console)
        self.server.commands.put({"id": "close", "expr": "k.window.close()"})
        wait_for(lambda: console not in self.display.windows_matching(""), "the console to close")
        for _, title in dialogs:
            wait_for(lambda: not self.display.windows(title), "the dialog '%s' to close" % title)
        self.assertEqual(sorted(stderr.wait_download_line(2)), [
            "Download http://localhost:%d/held.txt -> %s: the window closed; nothing written" % (self.server.port, target),
            "Download http://localhost:%d/notes.txt -> cancelled: the window closed; nothing written" % self.server.port])
        self.assertEqual(self.display.windows("Kovdesk"), [main])
        self.assertEqual(self.files(), {"notes.txt": OLD})


if __name__ == "__main__":
    unittest.main()
