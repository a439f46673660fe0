#!/usr/bin/env python3
"""Local stand-in of the vendor's services, for `make run` and the end-to-end
tests: the launcher configuration document, a management and a messaging
console page, an update manifest, and (for tests) extra pages, a report
endpoint where pages post what they saw and a command endpoint (/next) from
which a page takes what to do next.

Run alone:  standin.py --port 8790 --config-suffix k7d2m9x4q1z
"""

import argparse
import json
import queue
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

CONSOLE_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>{title}</title>
<style>body{{font-family:sans-serif;margin:3em;background:#f4f7fb}}h1{{color:#2d5fa8}}</style>
</head><body><h1>{title}</h1><p>Stand-in console served on {host}.</p>
<p>Page key: <code id="key"></code></p>
<script>setTimeout(function () {{
  document.getElementById("key").textContent = String(window.tauri_key);
}}, 300);</script>
</body></html>
"""


class _Server(ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A client gone before its answer was written (a benchmark ends the
        # program once it has asked) is no fault of the services.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class _Backlog:
    """Items in the order they came. A wait takes the first item that matches
    and leaves the others for later waits: pages report in an order of their
    own, which a loaded machine can change."""

    def __init__(self):
        self._items = []
        self._changed = threading.Condition()

    def put(self, item):
        with self._changed:
            self._items.append(item)
            self._changed.notify_all()

    def take(self, predicate, timeout, what):
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                for i, item in enumerate(self._items):
                    if predicate(item):
                        return self._items.pop(i)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError("no matching %s within %s s" % (what, timeout))
                self._changed.wait(left)


class Download:
    """A response for tests to download: an attachment named `name`, or with
    no name a body of a type no browser shows. With `sent`, only that many
    bytes of the body go out, and then the connection drops, or with `hold`
    stays open until the services stop."""

    def __init__(self, name, body, sent=None, hold=False):
        self.name, self.body, self.sent, self.hold = name, body, sent, hold


class StandIn:
    """The services on one port of 127.0.0.1. Consoles are addressed through
    "localhost" so that the console grants admit them."""

    def __init__(self, port=0, config_suffix="k7d2m9x4q1z", manifest_version="2.0.1", pages=None, downloads=None):
        self.config_suffix = config_suffix
        self.manifest_version = manifest_version
        # Extra pages for tests: path -> (media type, body bytes).
        self.pages = dict(pages or {})
        # Downloads for tests: path -> Download.
        self.downloads = dict(downloads or {})
        self.stopping = threading.Event()
        self.reports = _Backlog()
        self.requests = queue.Queue()
        # For tests: what a page fetches from /next, one item per request.
        self.commands = queue.Queue()
        self.server = _Server(("127.0.0.1", port), self._handler())
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    @property
    def origin(self):
        return "http://127.0.0.1:%d" % self.port

    @property
    def localhost(self):
        return "http://localhost:%d" % self.port

    def launcher_config(self):
        return {
            "manage_url": self.localhost + "/manage/",
            "chat_url": self.localhost + "/chat/",
            "kov_official_url": self.localhost + "/official/",
        }

    def manifest(self):
        return {
            "version": self.manifest_version,
            "notes": "Stand-in release",
            "pub_date": "2026-01-01T00:00:00Z",
            "platforms": {
                "windows-x86_64": {"url": self.origin + "/kovdesk_%s_x64-setup.nsis.zip" % self.manifest_version,
                                   "signature": ""},
            },
        }

    def start(self):
        self.thread.start()
        return self

    def stop(self):
        self.stopping.set()
        self.server.shutdown()
        self.server.server_close()

    def wait_report(self, predicate=lambda report: True, timeout=60):
        """The first posted report (a JSON value) that satisfies `predicate`;
        the reports before it are kept for later calls."""
        return self.reports.take(predicate, timeout, "report")

    def wait_request(self, predicate=lambda path: True, timeout=60):
        """The first requested path that satisfies `predicate`."""
        return self._wait(self.requests, predicate, timeout, "request")

    @staticmethod
    def _wait(source, predicate, timeout, what):
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no matching %s within %s s" % (what, timeout))
            try:
                item = source.get(timeout=left)
            except queue.Empty:
                continue
            if predicate(item):
                return item

    def _handler(self):
        standin = self

        class Handler(BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def _send(self, status, media_type, body):
                self.send_response(status)
                self.send_header("Content-Type", media_type)
                self.send_header("Content-Length", str(len(body)))
                # The launcher page reads the configuration from the
                # embedded-asset origin.
                self.send_header("Access-Control-Allow-Origin", self.headers.get("Origin") or "*")
                self.send_header("Access-Control-Allow-Headers", "*")
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(body)

            def _json(self, value):
                self._send(200, "application/json", json.dumps(value).encode())

            def _download(self, download):
                self.send_response(200)
                if download.name is None:
                    self.send_header("Content-Type", "application/octet-stream")
                else:
                    self.send_header("Content-Type", "text/plain")
                    self.send_header("Content-Disposition", 'attachment; filename="%s"' % download.name)
                self.send_header("Content-Length", str(len(download.body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                try:
                    self.wfile.write(download.body[:download.sent])
                    self.wfile.flush()
                except OSError:
                    return  # the download was cancelled
                if download.hold:
                    standin.stopping.wait(60)
                self.close_connection = True

            def do_OPTIONS(self):
                self._send(204, "text/plain", b"")

            def do_GET(self):
                path = urlsplit(self.path).path
                standin.requests.put(path)
                host = self.headers.get("Host", "")
                if path == "/kov/kov_pc_update/kovconfig_%s.json" % standin.config_suffix:
                    self._json(standin.launcher_config())
                elif path == "/kov_pc_updater.json":
                    self._json(standin.manifest())
                elif path == "/next":
                    # Held open until the test has a command, for a while.
                    try:
                        command = standin.commands.get(timeout=20)
                    except queue.Empty:
                        command = None
                    try:
                        if command is None:
                            self._send(204, "text/plain", b"")
                        else:
                            self._json(command)
                    except OSError:
                        pass  # the page has gone
                elif path in standin.downloads:
                    self._download(standin.downloads[path])
                elif path in standin.pages:
                    media_type, body = standin.pages[path]
                    self._send(200, media_type, body)
                elif path.startswith("/manage/"):
                    self._send(200, "text/html; charset=utf-8",
                               CONSOLE_PAGE.format(title="Management console", host=host).encode())
                elif path.startswith("/chat/"):
                    self._send(200, "text/html; charset=utf-8",
                               CONSOLE_PAGE.format(title="Messaging console", host=host).encode())
                elif path.startswith("/official/"):
                    self._send(200, "text/html; charset=utf-8", b"<h1>Kovdesk</h1>")
                else:
                    self._send(404, "text/plain", b"not found")

            def do_POST(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length)
                if urlsplit(self.path).path == "/report":
                    # JSON bodies from fetch; form posts carry it in "report".
                    if self.headers.get("Content-Type", "").startswith("application/x-www-form-urlencoded"):
                        body = parse_qs(body.decode()).get("report", [""])[0]
                    try:
                        standin.reports.put(json.loads(body))
                    except ValueError:
                        standin.reports.put({"unreadable": body.decode(errors="replace")})
                    self._send(204, "text/plain", b"")
                else:
                    self._send(404, "text/plain", b"not found")

        return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--config-suffix", default="k7d2m9x4q1z")
    parser.add_argument("--manifest-version", default="2.0.1")
    parser.add_argument("--port-file", help="write the port chosen here, once listening")
    args = parser.parse_args()
    standin = StandIn(args.port, args.config_suffix, args.manifest_version).start()
    if args.port_file:
        with open(args.port_file, "w") as out:
            out.write(str(standin.port))
    print("stand-in services on %s (consoles on %s)" % (standin.origin, standin.localhost), flush=True)
    try:
        standin.thread.join()
    except KeyboardInterrupt:
        standin.stop()


if __name__ == "__main__":
    main()
