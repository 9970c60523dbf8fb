#!/usr/bin/env python3
"""An HTTP/1.1 server for the HTTP client tests, on Python's http.server
(written apart from the C++ client). It listens on 127.0.0.1 at a free port
and reports on standard output:

    port N                  once, when it listens
    mute-port N             a second port, where connections are accepted
                            and never hear a byte
    full-port N             a third port, whose queue of connections waiting
                            to be accepted is full, so a connect to it is
                            never answered
    request C B64           a request arrived on connection C (numbered from
                            1); B64 is every byte the server read for it, the
                            head and the body, in Base64
    late-sent               the late bytes of /overlong-late went out

It stops when its standard input ends. Paths (any method; the body of a POST
or PUT is read by its Content-Length or its chunks):

    /echo...                200 with the body "hello" and Content-Length
    /post                   200 whose body is the request's body
    /chunked                200 in the chunks "hello" and "abc"
    /big                    200 with 100000 bytes and Content-Length
    /redirect               302 to /echo, Content-Length 0
    /close                  200 without length or chunks; the server closes
    /status/N               status N with a short body
    /headers                200 with headers written without the usual spaces,
                            header text inside other headers' values, and
                            Last-Modified
    /raw/NAME               one of the malformed responses in RAW below
    /upgrade                101 to web sockets with "first" right behind the
                            head; then answers 4 bytes with "pong" and closes
    /silent                 never answers
    /head-size/N            200 "ok" whose head is N bytes long, its blank
                            line included
    /chunk-line/N           200 in one chunk "ok" whose size line is N bytes
                            long, its line end included
    /endless-head           a head that never ends (8 MiB of header lines,
                            or until the client goes)
    /endless-chunk-line     a chunk-size line that never ends, likewise
    /informational/C-C...   the 1xx heads of the codes, then 200 "ok"; with
                            /informational-split/ each head in a write of
                            its own, 50 ms apart
    /continue-then-silent   "100 Continue" after a second, then nothing
    /trickle                200 with Content-Length 100000, then its body one
                            byte every 100 ms
    /slow-big               200 with Content-Length 100000, its body in five
                            writes of 20000 bytes, 300 ms apart
    /overlong               Content-Length 5, and "helloEVIL" in one write
    /overlong-late          200 "hello" with Content-Length; 200 ms later a
                            second response "EVIL" nobody asked for
    /chunked-late-end       "hello" in one chunk; the line end that closes
                            the last chunk's trailer 200 ms after the rest
    /chunked-trailer        "hello" in one chunk, then trailer fields
"""

import base64
import os
import http.server
import socket
import socketserver
import sys
import threading
import time

released = threading.Event()

RAW = {
    "no-reason": b"HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok",
    "bad-status": b"HTTP/1.1 2x0 OK\r\nContent-Length: 2\r\n\r\nok",
    "zero-status": b"HTTP/1.1 0 Zero\r\nContent-Length: 2\r\n\r\nok",
    "two-digit-status": b"HTTP/1.1 99 Low\r\nContent-Length: 2\r\n\r\nok",
    "bad-length": b"HTTP/1.1 200 OK\r\nContent-Length: two\r\n\r\nok",
    "bad-chunk": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nok\r\n0\r\n\r\n",
    "no-content": b"HTTP/1.1 204 No Content\r\n\r\n",
    "zero-length": b"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n",
    "huge-chunk": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFF\r\nok\r\n0\r\n\r\n",
}

CHUNKED_HEAD = b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"


def padded(prefix, suffix, size):
    """prefix, filler and suffix, size bytes in all."""
    return prefix + b"a" * (size - len(prefix) - len(suffix)) + suffix


def write_endlessly(stream, start, piece):
    """start, then piece after piece up to 8 MiB; a client that goes ends it."""
    try:
        stream.write(start)
        for _ in range(8 * 1024 * 1024 // len(piece)):
            stream.write(piece)
        stream.flush()
    except OSError:
        pass


class Recorder:
    """The handler's input, remembering every byte read through it."""

    def __init__(self, stream):
        self.stream = stream
        self.seen = bytearray()

    def readline(self, *args):
        line = self.stream.readline(*args)
        self.seen += line
        return line

    def read(self, *args):
        data = self.stream.read(*args)
        self.seen += data
        return data

    def take(self):
        data = bytes(self.seen)
        self.seen.clear()
        return data

    def __getattr__(self, name):
        return getattr(self.stream, name)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    connections = 0
    lock = threading.Lock()

    def setup(self):
        super().setup()
        with Handler.lock:
            Handler.connections += 1
            self.number = Handler.connections
        self.rfile = Recorder(self.rfile)

    def log_message(self, *args):
        pass

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            body = bytearray()
            while True:
                size = int(self.rfile.readline().split(b";")[0], 16)
                if size == 0:
                    self.rfile.readline()
                    return bytes(body)
                body += self.rfile.read(size)
                self.rfile.readline()
        return self.rfile.read(int(self.headers.get("Content-Length", "0")))

    def reply(self, status, body=b"", headers=()):
        head = "HTTP/1.1 %d %s\r\n" % (status, self.responses.get(status, ("Whatever",))[0])
        for name, value in headers:
            head += "%s: %s\r\n" % (name, value)
        head += "Content-Length: %d\r\n\r\n" % len(body)
        self.wfile.write(head.encode("latin-1") + body)

    def handle_any(self):
        body = self.read_body()
        sys.stdout.write("request %d %s\n" % (self.number, base64.b64encode(self.rfile.take()).decode()))
        sys.stdout.flush()
        path = self.path
        port = self.server.server_address[1]
        if path.startswith("/echo"):
            self.reply(200, b"hello", [("Content-Type", "text/plain; charset=utf-8")])
        elif path == "/post":
            self.reply(200, body, [("Content-Type", "application/octet-stream")])
        elif path == "/chunked":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
            self.wfile.flush()
            for piece in (b"5\r\nhello\r\n", b"3;ext=1\r\nabc\r\n", b"0\r\n\r\n"):
                self.wfile.write(piece)
                self.wfile.flush()
        elif path == "/big":
            self.reply(200, bytes(i % 251 for i in range(100000)))
        elif path == "/redirect":
            self.reply(302, b"", [("Location", "http://127.0.0.1:%d/echo" % port)])
        elif path == "/close":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n")
            self.wfile.flush()
            self.wfile.write(b"the body runs until the server closes")
            self.wfile.flush()
            self.close_connection = True
        elif path.startswith("/status/"):
            self.reply(int(path[8:]), b"status body")
        elif path == "/headers":
            self.wfile.write(
                b"HTTP/1.1 200 Fine Thanks\r\n"
                b"content-type:text/plain;charset=latin1\r\n"
                b"X-Note: Content-Length: 999\r\n"
                b"X-Connection: close\r\n"
                b"X-Transfer: Transfer-Encoding: chunked\r\n"
                b"Content-Length: \t 4  \r\n"
                b"Last-Modified:Sun, 06 Nov 1994 08:49:37 GMT\r\n"
                b"Content-Disposition:  attachment; filename=\"a.txt\"\r\n"
                b"Content-Encoding: identity\r\n"
                b"\r\n"
                b"body")
        elif path.startswith("/raw/"):
            self.wfile.write(RAW[path[5:]])
        elif path == "/upgrade":
            self.wfile.write(b"HTTP/1.1 101 Switching Protocols\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                             b"Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\nfirst")
            self.wfile.flush()
            self.rfile.read(4)
            self.wfile.write(b"pong")
            self.close_connection = True
        elif path.startswith("/head-size/"):
            self.wfile.write(padded(b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-Fill: ", b"\r\n\r\n",
                                    int(path[11:])) + b"ok")
        elif path.startswith("/chunk-line/"):
            self.wfile.write(CHUNKED_HEAD + padded(b"2;x=", b"\r\n", int(path[12:])) + b"ok\r\n0\r\n\r\n")
        elif path == "/endless-head":
            write_endlessly(self.wfile, b"HTTP/1.1 200 OK\r\n", b"X-Fill: " + b"a" * 1014 + b"\r\n")
            self.close_connection = True
            return
        elif path == "/endless-chunk-line":
            write_endlessly(self.wfile, CHUNKED_HEAD + b"2;x=", b"a" * 1024)
            self.close_connection = True
            return
        elif path.startswith("/informational"):
            split = path.startswith("/informational-split/")
            for code in path.rsplit("/", 1)[1].split("-"):
                self.wfile.write(b"HTTP/1.1 %s Informational\r\nX-Hint: %s\r\n\r\n" % (code.encode(), code.encode()))
                if split:
                    self.wfile.flush()
                    time.sleep(0.05)
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")
        elif path == "/continue-then-silent":
            time.sleep(1)
            self.wfile.write(b"HTTP/1.1 100 Continue\r\n\r\n")
            self.wfile.flush()
            released.wait(60)
            self.close_connection = True
        elif path == "/overlong":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEVIL")
        elif path == "/overlong-late":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello")
            self.wfile.flush()
            time.sleep(0.2)
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nEVIL")
            self.wfile.flush()
            sys.stdout.write("late-sent\n")
            sys.stdout.flush()
        elif path == "/chunked-late-end":
            self.wfile.write(CHUNKED_HEAD + b"5\r\nhello\r\n0\r\n")
            self.wfile.flush()
            time.sleep(0.2)
            self.wfile.write(b"\r\n")
        elif path == "/chunked-trailer":
            self.wfile.write(CHUNKED_HEAD + b"5\r\nhello\r\n0\r\nX-Sum: 1\r\nX-More: two\r\n\r\n")
        elif path == "/trickle":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")
            self.wfile.flush()
            try:
                for _ in range(100000):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.1)
            except OSError:
                pass   # the client gave up
        elif path == "/slow-big":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")
            for _ in range(5):
                self.wfile.flush()
                time.sleep(0.3)
                self.wfile.write(b"y" * 20000)
        elif path == "/silent":
            released.wait(60)
            self.close_connection = True
        else:
            self.reply(404, b"no such path")
        self.wfile.flush()

    do_GET = handle_any
    do_POST = handle_any
    do_PUT = handle_any


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def mute_listener():
    """A port whose connections are accepted and kept, and hear nothing."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    kept = []

    def accept():
        while True:
            kept.append(listener.accept()[0])

    threading.Thread(target=accept, daemon=True).start()
    return listener


def full_listener():
    """A port whose accept queue is full: it is never accepted from, and
    connections fill the queue first, so the next connect gets no answer."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    fillers = []
    for _ in range(3):
        filler = socket.socket()
        filler.setblocking(False)
        filler.connect_ex(listener.getsockname())
        fillers.append(filler)
    return listener, fillers


def main():
    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    mute = mute_listener()
    full = full_listener()
    sys.stdout.write("port %d\n" % server.server_address[1])
    sys.stdout.write("mute-port %d\n" % mute.getsockname()[1])
    sys.stdout.write("full-port %d\n" % full[0].getsockname()[1])
    sys.stdout.flush()
    sys.stdin.read()
    # Ends at once, whatever the handlers are doing.
    released.set()
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
