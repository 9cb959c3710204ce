"""Serves the web build: tools/web/serve runs it, and the browser test serves through it.

Each file is sent precompressed when a .gz copy lies beside it (tools/web/webapp.py makes
them) and the browser takes gzip, with the type of the file itself. A request for a build's
own files (?v=BUILD, see tools/web/sw.js) may be kept by the browser for good; everything else
is checked again at each use, so a new build reaches the page at once.
"""

import argparse
import email.utils
import http.server
import os
import socket
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
}


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "tumbix-serve"
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        if self.server.log:
            super().log_message(fmt, *args)

    def do_HEAD(self):
        self.respond(body=False)

    def do_GET(self):
        self.respond(body=True)

    def respond(self, body):
        url = urllib.parse.urlsplit(self.path)
        name = urllib.parse.unquote(url.path).lstrip("/") or "tumbix.html"
        root = self.server.root
        path = os.path.realpath(os.path.join(root, name))
        if not path.startswith(root + os.sep) or not os.path.isfile(path):
            return self.fail(404, "no such file")
        ext = os.path.splitext(path)[1]
        if ext not in TYPES:
            return self.fail(404, "no such file")
        sent = path
        encoding = None
        accepts = self.headers.get("Accept-Encoding", "")
        if "gzip" in [a.split(";")[0].strip() for a in accepts.split(",")] and os.path.isfile(path + ".gz"):
            sent, encoding = path + ".gz", "gzip"
        st = os.stat(sent)
        etag = f'"{int(st.st_mtime_ns):x}-{st.st_size:x}{"-gz" if encoding else ""}"'
        versioned = "v" in urllib.parse.parse_qs(url.query)
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            self.common_headers(etag, versioned)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES[ext])
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(st.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        self.common_headers(etag, versioned)
        self.end_headers()
        if body:
            with open(sent, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)
            self.server.count(st.st_size)

    def common_headers(self, etag, versioned):
        self.send_header("ETag", etag)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control",
                         "public, max-age=31536000, immutable" if versioned else "no-cache")

    def fail(self, code, text):
        data = (text + "\n").encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


class Server(http.server.ThreadingHTTPServer):
    """The web build's folder over HTTP; counts the body bytes it sends."""

    daemon_threads = True

    def __init__(self, root, bind="127.0.0.1", port=0, log=False):
        super().__init__((bind, port), Handler)
        self.root = os.path.realpath(root)
        self.log = log
        self.sent = 0
        self.lock = threading.Lock()
        self.open = set()  # the connections being served (browsers keep them alive)

    def count(self, n):
        with self.lock:
            self.sent += n

    def process_request(self, request, client_address):
        with self.lock:
            self.open.add(request)
        super().process_request(request, client_address)

    def shutdown_request(self, request):
        with self.lock:
            self.open.discard(request)
        super().shutdown_request(request)

    def cut(self):
        """Stops serving and drops every open connection: the network is gone."""
        self.shutdown()
        self.server_close()
        with self.lock:
            for conn in list(self.open):
                try:
                    conn.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass


def main():
    ap = argparse.ArgumentParser(description="Serves the web build")
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("port", type=int, nargs="?", default=8080)
    ap.add_argument("dir")
    a = ap.parse_args()
    srv = Server(a.dir, a.bind, a.port, log=True)
    try:
        srv.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
