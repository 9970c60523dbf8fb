#!/usr/bin/env python3
"""Our stand-in for the maker's update web service, written from what the
update client expects of it (Python's http.server and ssl; it shares no code
with the client).

    update_service.py --cert CERT --key KEY --envelope-key-file FILE
                      [--fixtures FILE] [--host 127.0.0.1] [--port 0] [--plain]

It serves HTTPS (plain HTTP with --plain) on the host and port (0: a free
one) and says "port N" on standard output once it listens. Then:

    POST /services/check      a signed envelope around {"model": M}; answers
                              200 with a signed envelope around
                              {"versions": [records]}, in the fixture's order
                              (an unknown model has no versions)
    GET  /services/changelog  ?model=M&version=V; answers the change log as
                              plain JSON, or 404 when there is none
    POST /services/update     a signed envelope around {"model", "version",
                              "build", "serial_no", "machine_id"}; answers 200
                              with the install file, or 403 {"outcome": 1}
                              when no such version exists

A version record holds "model", "version", "build", "release_date",
"file_size" and "checksum" ("sha256-" and the Base64 of the file's SHA-256),
and whatever else the fixture gives it. Requests whose envelope is malformed
or wrongly signed get 400. Envelopes: "content" is the Base64 of the payload
text, "signature_alg" "TEV1", "nonce" a fresh UUID, "signature" the Base64 of
the HMAC-SHA1, under the 36-byte envelope key, of the content text followed
by the nonce.

Each request is reported on standard output as one line:

    request C check PAYLOAD           C numbers the connection from 1;
    request C changelog MODEL VERSION PAYLOAD is the compact JSON of the
    request C update PAYLOAD          envelope's content
    request C rejected REASON         the envelope could not be checked

Commands on standard input (one per line) choose how an endpoint (check,
changelog, update, or all) answers from then on:

    fail ENDPOINT none            as described above
    fail ENDPOINT status N [TEXT] status N with TEXT as the body (none without)
    fail ENDPOINT bad-signature   the reply envelope is signed with another key
    fail ENDPOINT content TEXT    a well-signed envelope whose content is TEXT
    fail ENDPOINT corrupt         one byte of the install file differs
    fail ENDPOINT cut N           the full Content-Length, N bytes, then close
    fail ENDPOINT drop            the connection closes without an answer
    fail ENDPOINT delay MS        the answer comes MS milliseconds late
    fail ENDPOINT slow MS         the body goes in 16 KiB pieces, MS apart
    fail ENDPOINT stall           no answer until the service ends
    quit                          the service ends (as at the end of input)

The fixture file (fixtures/products.json beside this script unless given)
maps models to their "versions" (records whose "file" gives the install
file's "size" and "seed"; its bytes are made from them) and "changelogs" (by
version text). A product's files are made when it is first asked for.
"""

import argparse
import base64
import hashlib
import hmac
import http.server
import json
import os
import random
import socketserver
import ssl
import struct
import sys
import threading
import time
import urllib.parse
import uuid

ENDPOINTS = ("check", "changelog", "update")
released = threading.Event()
out_lock = threading.Lock()


def say(*words):
    with out_lock:
        sys.stdout.write(" ".join(str(w) for w in words) + "\n")
        sys.stdout.flush()


def compact(value):
    return json.dumps(value, separators=(",", ":"), sort_keys=False)


class Envelopes:
    def __init__(self, key):
        self.key = key

    def sign(self, payload, key=None):
        content = base64.b64encode(payload).decode("ascii")
        nonce = str(uuid.uuid4())
        mac = hmac.new(key or self.key, (content + nonce).encode("ascii"), hashlib.sha1).digest()
        return {"content": content, "signature_alg": "TEV1", "nonce": nonce,
                "signature": base64.b64encode(mac).decode("ascii")}

    def open(self, body):
        """The payload of a received envelope; ValueError when it cannot be
        read or its signature does not match."""
        envelope = json.loads(body)
        if not isinstance(envelope, dict):
            raise ValueError("not an envelope")
        for name in ("content", "signature_alg", "nonce", "signature"):
            if not isinstance(envelope.get(name), str):
                raise ValueError("no " + name)
        if envelope["signature_alg"].upper() != "TEV1":
            raise ValueError("unknown algorithm")
        expected = hmac.new(self.key, (envelope["content"] + envelope["nonce"]).encode("ascii"),
                            hashlib.sha1).digest()
        if not hmac.compare_digest(expected, base64.b64decode(envelope["signature"])):
            raise ValueError("bad signature")
        return base64.b64decode(envelope["content"])


def make_file(size, seed):
    """Deterministic bytes: a random megabyte, each copy led by its number."""
    block = random.Random(seed).randbytes(1 << 20)
    pieces = []
    left, number = size, 0
    while left > 0:
        piece = (struct.pack(">Q", number) + block[8:])[:left]
        pieces.append(piece)
        left -= len(piece)
        number += 1
    return b"".join(pieces)


class Catalogue:
    """The products of the fixture file, their records made on first use."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            self.products = json.load(f)
        self.lock = threading.Lock()
        self.made = {}

    def product(self, model):
        with self.lock:
            if model not in self.made:
                fixture = self.products.get(model)
                if fixture is None:
                    return None
                versions = []
                for entry in fixture.get("versions", []):
                    data = make_file(entry["file"]["size"], entry["file"]["seed"])
                    record = {"model": model}
                    record.update({k: v for k, v in entry.items() if k != "file"})
                    record["file_size"] = len(data)
                    record["checksum"] = "sha256-" + base64.b64encode(hashlib.sha256(data).digest()).decode()
                    versions.append((record, data))
                self.made[model] = (versions, fixture.get("changelogs", {}))
            return self.made[model]

    def versions(self, model):
        product = self.product(model)
        return [record for record, _ in product[0]] if product else []

    def changelog(self, model, version):
        product = self.product(model)
        return product[1].get(version) if product else None

    def install_file(self, model, version, build):
        product = self.product(model)
        for record, data in (product[0] if product else []):
            if record["version"] == version and record["build"] == build:
                return data
        return None


class Modes:
    """How each endpoint answers; changed by the command lines."""

    def __init__(self):
        self.lock = threading.Lock()
        self.modes = {name: ("none",) for name in ENDPOINTS}

    def set(self, endpoint, mode):
        with self.lock:
            for name in (ENDPOINTS if endpoint == "all" else (endpoint,)):
                self.modes[name] = mode

    def get(self, endpoint):
        with self.lock:
            return self.modes[endpoint]


def replaces_answer(mode):
    """Whether the mode answers in place of the service (so that it does not
    look the request up first)."""
    return mode[0] in ("status", "drop", "stall")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    connections = 0
    count_lock = threading.Lock()

    def setup(self):
        super().setup()
        with Handler.count_lock:
            Handler.connections += 1
            self.number = Handler.connections

    def log_message(self, *args):
        pass

    def read_body(self):
        # The client knows its whole body before it sends: always a Content-Length.
        return self.rfile.read(int(self.headers.get("Content-Length", "0")))

    def head(self, status, length, content_type="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(length))
        self.end_headers()

    def reply(self, status, body=b"", content_type="application/json"):
        self.head(status, len(body), content_type)
        if body:
            self.wfile.write(body)

    def send_body(self, body, mode):
        """The body as the endpoint's mode has it: whole, slowly or cut."""
        kind = mode[0]
        if kind == "cut":
            self.wfile.write(body[:int(mode[1])])
            self.wfile.flush()
            self.close_connection = True
            return
        if kind == "slow":
            pause = int(mode[1]) / 1000.0
            for start in range(0, len(body), 16384):
                self.wfile.write(body[start:start + 16384])
                self.wfile.flush()
                time.sleep(pause)
            return
        view = memoryview(body)
        for start in range(0, len(body), 1 << 18):
            self.wfile.write(view[start:start + (1 << 18)])

    def answer(self, mode, body, content_type="application/json"):
        """A 200 answer with the body, unless the mode replaces it."""
        kind = mode[0]
        if kind == "status":
            text = " ".join(mode[2:]).encode("utf-8")
            self.reply(int(mode[1]), text)
            return
        if kind == "drop":
            self.close_connection = True
            return
        if kind == "stall":
            released.wait()
            self.close_connection = True
            return
        if kind == "delay":
            time.sleep(int(mode[1]) / 1000.0)
        self.head(200, len(body), content_type)
        self.send_body(body, mode)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path != "/services/changelog":
            self.reply(404, b"{}")
            return
        query = urllib.parse.parse_qs(url.query)
        model = query.get("model", [""])[0]
        version = query.get("version", [""])[0]
        say("request", self.number, "changelog", model, version)
        mode = Server.modes.get("changelog")
        changelog = Server.catalogue.changelog(model, version)
        if changelog is None and not replaces_answer(mode):
            self.reply(404, b'{"error": "no such model or version"}')
            return
        self.answer(mode, json.dumps(changelog, indent=2).encode("utf-8"))

    def do_POST(self):
        body = self.read_body()
        endpoint = {"/services/check": "check", "/services/update": "update"}.get(self.path)
        if endpoint is None:
            self.reply(404, b"{}")
            return
        try:
            payload = json.loads(Server.envelopes.open(body))
            if not isinstance(payload, dict):
                raise ValueError("content is not an object")
        except ValueError as e:
            say("request", self.number, "rejected", str(e).replace(" ", "-") or "unreadable")
            self.reply(400, b'{"error": "malformed or unsigned request"}')
            return
        say("request", self.number, endpoint, compact(payload))
        mode = Server.modes.get(endpoint)
        if endpoint == "check":
            self.check(payload, mode)
        else:
            self.update(payload, mode)

    def check(self, payload, mode):
        content = compact({"versions": Server.catalogue.versions(str(payload.get("model", "")))})
        if mode[0] == "content":
            content = " ".join(mode[1:])
        key = os.urandom(36) if mode[0] == "bad-signature" else None
        envelope = Server.envelopes.sign(content.encode("utf-8"), key)
        self.answer(mode, json.dumps(envelope, indent=2).encode("ascii"))

    def update(self, payload, mode):
        data = Server.catalogue.install_file(payload.get("model"), payload.get("version"), payload.get("build"))
        if data is None and not replaces_answer(mode):
            self.reply(403, b'{"outcome": 1}')
            return
        data = data or b""
        if mode[0] == "corrupt" and data:
            data = data[:-1] + bytes([data[-1] ^ 0x55])
        self.answer(mode, data, "application/octet-stream")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    tls = None
    catalogue = None
    envelopes = None
    modes = Modes()

    def handle_error(self, request, client_address):
        # A client that goes away in the middle of an answer is no error here.
        if isinstance(sys.exc_info()[1], (OSError, ssl.SSLError)):
            return
        super().handle_error(request, client_address)

    def finish_request(self, request, client_address):
        # The handshake runs on the connection's own thread, so a client that
        # never finishes one holds up nobody else.
        if Server.tls is not None:
            try:
                request = Server.tls.wrap_socket(request, server_side=True)
            except (ssl.SSLError, OSError):
                return
        super().finish_request(request, client_address)


def read_key(path):
    with open(path, encoding="ascii") as f:
        key = f.read().strip()
    if len(key) != 36:
        sys.exit("the envelope key file must hold 36 characters")
    return key.encode("ascii")


def commands():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "quit":
            break
        if words[0] == "fail" and len(words) >= 3 and (words[1] in ENDPOINTS or words[1] == "all"):
            Server.modes.set(words[1], tuple(words[2:]))
            say("mode", words[1], " ".join(words[2:]))
        else:
            say("unknown", line.strip())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Stand-in for the update web service")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--envelope-key-file", required=True)
    parser.add_argument("--fixtures", default=os.path.join(here, "fixtures", "products.json"))
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--plain", action="store_true", help="serve HTTP without TLS")
    args = parser.parse_args()

    Server.catalogue = Catalogue(args.fixtures)
    Server.envelopes = Envelopes(read_key(args.envelope_key_file))
    if not args.plain:
        if not args.cert or not args.key:
            sys.exit("--cert and --key are needed unless --plain is given")
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        Server.tls = context
    server = Server((args.host, args.port), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    say("port", server.server_address[1])
    commands()
    released.set()
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
