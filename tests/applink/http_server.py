#!/usr/bin/env python3
"""Loopback HTTP peer for the HTTP client and download window tests.

Usage: http_server.py PORT [LINK_FILE]
Listens on 127.0.0.1:PORT, prints "ready" once it accepts connections, and serves until
killed. LINK_FILE, when given, holds the bytes the download-link service answers with.
"""
import base64
import sys
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LINK_PATH = "/ruanjianzhuce/vudevadiz.asp"
LINK_BODY = b"caozuo=xiazasjd&banbenhao=V7.0"
CHINESE = "中文"


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TestPeer"
    sys_version = ""

    def log_message(self, *args):
        pass

    def read_body(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        return self.rfile.read(length) if length else b""

    def reply(self, code, body=b"", headers=(), reason=None):
        self.send_response(code, reason)
        self.send_header("X-Method", self.command)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def echo(self, body):
        # What arrived, byte for byte: request line, header lines, empty line, body.
        head = self.requestline + "\r\n" + "".join(
            name + ": " + value + "\r\n" for name, value in self.headers.items())
        return head.encode("latin-1") + b"\r\n" + body

    def handle_any(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        body = self.read_body()
        path = url.path

        if path == "/echo":
            self.reply(200, self.echo(body))
        elif path == "/status":
            self.reply(int(query["code"]), b"", reason=query.get("reason"))
        elif path == "/redirect":
            self.reply(302, b"moved", [("Location", query.get("to", "/echo"))], reason="Found")
        elif path == "/cookies":
            self.reply(200, self.echo(body), [("Set-Cookie", "a=1; path=/"), ("set-cookie", "b=2")])
        elif path == "/cookie-redirect":
            self.reply(302, b"", [("Set-Cookie", "c=9; path=/"), ("Location", "/echo")], reason="Found")
        elif path == "/charset":
            charset = query["cs"]
            page = ('<html><head><meta http-equiv="Content-Type" content="text/html; charset='
                    + charset + '"></head><body>' + CHINESE + "</body></html>")
            self.reply(200, page.encode(charset))
        elif path == "/auth":
            expected = "Basic " + base64.b64encode(b"user:secret").decode()
            if self.headers.get("Authorization") == expected:
                self.reply(200, b"welcome")
            else:
                self.reply(401, b"", [("WWW-Authenticate", 'Basic realm="test"')])
        elif path == "/sleep":
            time.sleep(int(query["ms"]) / 1000.0)
            self.reply(200, b"awake")
        elif path == "/short-body":
            # Promises more than it sends, then stalls: the body cannot be read in full.
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"partial")
            self.wfile.flush()
            time.sleep(int(query.get("ms", "3000")) / 1000.0)
        elif path == LINK_PATH:
            if self.command == "POST" and body == LINK_BODY and self.server.link is not None:
                self.reply(200, self.server.link)
            else:
                self.reply(400, b"")
        else:
            self.reply(404, b"")

    do_GET = do_POST = do_HEAD = do_PUT = handle_any


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    port = int(sys.argv[1])
    server = Server(("127.0.0.1", port), Handler)
    server.link = open(sys.argv[2], "rb").read() if len(sys.argv) > 2 else None
    print("ready", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
