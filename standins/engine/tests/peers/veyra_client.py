#!/usr/bin/env python3
"""A Veyra messaging client for the tests of the stand-in server's TCP front,
written apart from the C++ code: it frames messages itself (a 4-byte
big-endian length, then the session number, the message type and the body)
and is driven line by line on standard input. It reports on standard output:

    connected                   the connection is open
    msg S T HEX                 a message arrived (session, type, body in hex),
                                unless quiet
    closed                      the server closed the connection
    count N                     answer to "count"
    flooded N                   a flood has been written whole
    error TEXT                  a command could not be carried out

Commands:

    connect PORT                connect to 127.0.0.1 at the port
    msg S T HEX                 send one framed message
    batch S:T:HEX S:T:HEX ...   send several framed messages in one write
    raw HEX                     send bytes as they are (no framing)
    hold                        stop reading from the connection
    release                     read again
    quiet                       count arriving messages instead of reporting them
    count                       report how many messages have arrived
    flood S T N                 write N framed messages without body, in the
                                background
    quit                        stop
"""

import socket
import struct
import sys
import threading
from pathlib import Path

# The shared wire module lies in testsupport/peers of the source tree.
sys.path.insert(0, str(Path(__file__).resolve().parents[4] / "testsupport" / "peers"))
from veyra_wire import frame, outgoing, say  # noqa: E402


reading = threading.Event()
reading.set()
quiet = threading.Event()
received = 0


def receive(sock):
    global received
    buffer = b""
    while True:
        reading.wait()
        try:
            data = sock.recv(4096)
        except OSError:
            data = b""
        if not data:
            say("closed")
            return
        buffer += data
        while len(buffer) >= 4:
            (length,) = struct.unpack(">I", buffer[:4])
            if len(buffer) < 4 + length:
                break
            message, buffer = buffer[4:4 + length], buffer[4 + length:]
            received += 1
            if not quiet.is_set():
                session, kind = struct.unpack(">II", message[:8])
                say("msg", session, kind, message[8:].hex())


def flood(sock, session, kind, count):
    piece = frame(session, kind) * 1000
    for start in range(0, count, 1000):
        sock.sendall(piece[:12 * min(1000, count - start)])
    say("flooded", count)


def main():
    sock = None
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        verb, args = words[0], words[1:]
        if verb == "quit":
            break
        if verb == "connect":
            sock = socket.create_connection(("127.0.0.1", int(args[0])))
            threading.Thread(target=receive, args=(sock,), daemon=True).start()
            say("connected")
            continue
        if sock is None:
            say("error", "not connected")
            continue
        if verb in ("hold", "release", "quiet"):
            {"hold": reading.clear, "release": reading.set, "quiet": quiet.set}[verb]()
            continue
        if verb == "count":
            say("count", received)
            continue
        if verb == "flood":
            threading.Thread(target=flood, args=(sock, int(args[0]), int(args[1]), int(args[2])),
                             daemon=True).start()
            continue
        data = outgoing(verb, args)
        if data is None:
            say("error", "unknown command", verb)
        else:
            sock.sendall(data)
    if sock is not None:
        sock.close()


if __name__ == "__main__":
    main()
