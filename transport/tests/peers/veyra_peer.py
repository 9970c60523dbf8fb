#!/usr/bin/env python3
"""A Veyra messaging peer for the transport tests, written apart from the C++
router: it listens on 127.0.0.1, frames messages itself (a 4-byte big-endian
length, then the session number, the message type and the body) and is
driven line by line on standard input. It reports on standard output:

    port N                      once, when it listens
    connected N HOST PORT       the N-th connection was accepted
    msg S T HEX                 a message arrived (session, type, body in hex;
                                not while muted)
    closed N                    connection N ended
    sent                        a send command has been written and drained
    flooded N                   a flood has been written and drained (N
                                messages)
    tally N B                   messages and bytes read (framing included)
                                on the newest connection, heart beats left
                                out
    done VERB                   stall, resume or mute has taken effect
    error TEXT                  a command could not be carried out

Commands (they act on the newest connection):

    msg S T HEX                 send one framed message
    batch S:T:HEX S:T:HEX ...   send several framed messages in one write
    raw HEX                     send bytes as they are (no framing)
    flood S T SIZE COUNT        send COUNT messages with SIZE-byte bodies as
                                fast as the connection takes them, in the
                                background; each body starts with its number
                                (uint4 big-endian, from 0)
    stall / resume              stop and start reading from the connection
    mute                        count arriving messages instead of reporting
                                each one
    echo                        send every message read from now on back
                                on its connection, framed anew
    tally                       report the count
    close                       close the connection
    reset                       end the connection with a reset (RST)
    dial PORT                   connect to 127.0.0.1:PORT (reported as a
                                connection like an accepted one)
    quit                        stop
"""

import asyncio
import socket
import struct
import sys
from pathlib import Path

# The shared wire module lies in testsupport/peers of the source tree.
sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "testsupport" / "peers"))
from veyra_wire import ShortMessage, frame, outgoing, read_message, say, serve_commands  # noqa: E402


async def flood(writer, session, kind, size, count):
    """COUNT numbered messages, made before the first is written, so that
    they go out as fast as the connection takes them."""
    filler = bytes(i % 251 for i in range(max(size - 4, 0)))
    data = b"".join(frame(session, kind, struct.pack(">I", n) + filler) for n in range(count))
    piece = 1 << 20
    try:
        for start in range(0, len(data), piece):
            writer.write(data[start:start + piece])
            await writer.drain()
        say("flooded", count)
    except ConnectionError:
        say("error", "flood cut")


class Peer:
    def __init__(self):
        self.count = 0
        self.writer = None
        self.number = 0
        self.tasks = set()
        self.muted = False
        self.echoing = False
        self.messages = 0
        self.bytes = 0
        self.reading = asyncio.Event()
        self.reading.set()

    def background(self, coroutine):
        task = asyncio.ensure_future(coroutine)
        self.tasks.add(task)
        task.add_done_callback(self.tasks.discard)

    async def serve(self, reader, writer):
        self.count += 1
        number = self.count
        self.writer = writer
        self.number = number
        host, port = writer.get_extra_info("peername")[:2]
        self.messages = self.bytes = 0
        self.reading.set()
        say("connected", number, host, port)
        try:
            while True:
                await self.reading.wait()
                session, kind, body = await read_message(reader)
                if self.writer is writer and session != 0:
                    self.messages += 1
                    self.bytes += 12 + len(body)
                if not self.muted:
                    say("msg", session, kind, body.hex())
                if self.echoing:
                    writer.write(frame(session, kind, body))
                    await writer.drain()
        except ShortMessage as exc:
            say("error", "short message", exc.args[0])
        except (asyncio.IncompleteReadError, ConnectionError):
            pass
        finally:
            say("closed", number)
            if self.writer is writer:
                self.writer = None
            writer.close()

    async def command(self, verb, args):
        if verb == "dial":
            reader, writer = await asyncio.open_connection("127.0.0.1", int(args[0]))
            self.background(self.serve(reader, writer))
            return
        if verb == "mute":
            self.muted = True
            say("done", verb)
            return
        if verb == "echo":
            self.echoing = True
            say("done", verb)
            return
        if verb == "tally":
            say("tally", self.messages, self.bytes)
            return
        writer = self.writer
        if writer is None:
            say("error", "no connection")
            return
        if verb == "close":
            writer.close()
            await writer.wait_closed()
            return
        if verb == "reset":
            # Lingering for no time makes the close a reset.
            writer.get_extra_info("socket").setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            writer.transport.abort()
            return
        if verb == "stall":
            # The loop stops after the message it is reading; the stream's
            # own flow control then stops taking bytes from the socket.
            self.reading.clear()
            writer.transport.pause_reading()
            say("done", verb)
            return
        if verb == "resume":
            self.reading.set()
            writer.transport.resume_reading()
            say("done", verb)
            return
        if verb == "flood":
            self.background(flood(writer, *(int(a) for a in args[:4])))
            return
        data = outgoing(verb, args)
        if data is None:
            say("error", "unknown command", verb)
            return
        writer.write(data)
        await writer.drain()
        say("sent")


async def main():
    await serve_commands(Peer())


if __name__ == "__main__":
    asyncio.run(main())
