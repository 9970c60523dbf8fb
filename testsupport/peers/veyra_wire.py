"""What the Veyra messaging test peers share, written apart from the C++ code:
the framing (a 4-byte big-endian length, then the session number, the
message type and the body), the report lines the test reads, the send
commands, and the loop of a listening peer: it listens on a loopback port,
says which, then carries out the command lines the test writes to standard
input until it closes them or sends "quit"."""

import asyncio
import struct
import sys


def say(*words):
    sys.stdout.write(" ".join(str(w) for w in words) + "\n")
    sys.stdout.flush()


def frame(session, kind, body=b""):
    return struct.pack(">III", 8 + len(body), session, kind) + body


def outgoing(verb, args):
    """The bytes a send command stands for, or None when it is none of them:

    msg S T HEX                 one framed message
    batch S:T:HEX S:T:HEX ...   several framed messages in one write
    raw HEX                     bytes as they are (no framing)
    """
    if verb == "msg":
        return frame(int(args[0]), int(args[1]), bytes.fromhex(args[2]) if len(args) > 2 else b"")
    if verb == "batch":
        data = b""
        for item in args:
            fields = item.split(":")
            data += frame(int(fields[0]), int(fields[1]), bytes.fromhex(fields[2]) if len(fields) > 2 else b"")
        return data
    if verb == "raw":
        return bytes.fromhex(args[0]) if args else b""
    return None


class ShortMessage(Exception):
    """A length that cannot hold the message header; args[0] is the length."""


async def read_message(reader):
    """The next message as (session, kind, body). At the end of the stream it
    raises asyncio.IncompleteReadError."""
    (length,) = struct.unpack(">I", await reader.readexactly(4))
    if length < 8:
        raise ShortMessage(length)
    message = await reader.readexactly(length)
    session, kind = struct.unpack(">II", message[:8])
    return session, kind, message[8:]


async def serve_commands(peer, port=0):
    """`peer` has serve(reader, writer) for connections and command(verb,
    args) for each command line other than "quit"."""
    server = await asyncio.start_server(peer.serve, "127.0.0.1", port)
    say("port", server.sockets[0].getsockname()[1])
    loop = asyncio.get_running_loop()
    reader = asyncio.StreamReader()
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)
    while True:
        line = await reader.readline()
        if not line:
            break
        words = line.decode().split()
        if not words:
            continue
        if words[0] == "quit":
            break
        try:
            await peer.command(words[0], words[1:])
        except (ValueError, IndexError, ConnectionError) as exc:
            say("error", type(exc).__name__, exc)
    server.close()
