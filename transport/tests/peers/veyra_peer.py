#!/usr/bin/env python3
"""A Veyra messaging peer for the transport tests, written apart from the C++
router: it listens on 127.0.0.1, frames messages itself (a 4-byte big-endian
length, then the session number, the message type and the body) and is
driven line by line on standard input. It reports on standard output:

    port N                      once, when it listens
    connected N HOST PORT       the N-th connection was accepted
    msg S T HEX                 a message arrived (session, type, body in hex)
    closed N                    connection N ended
    sent                        a send command has been written and drained
    error TEXT                  a command could not be carried out

Commands (they act on the newest connection):

    msg S T HEX                 send one framed message
    batch S:T:HEX S:T:HEX ...   send several framed messages in one write
    raw HEX                     send bytes as they are (no framing)
    close                       close the connection
    dial PORT                   connect to 127.0.0.1:PORT (reported as a
                                connection like an accepted one)
    quit                        stop
"""

import asyncio
import struct
import sys

from peer_loop import serve_commands


class Peer:
    def __init__(self):
        self.count = 0
        self.writer = None
        self.number = 0
        self.tasks = set()

    def say(self, *words):
        sys.stdout.write(" ".join(str(w) for w in words) + "\n")
        sys.stdout.flush()

    async def serve(self, reader, writer):
        self.count += 1
        number = self.count
        self.writer = writer
        self.number = number
        host, port = writer.get_extra_info("peername")[:2]
        self.say("connected", number, host, port)
        try:
            while True:
                head = await reader.readexactly(4)
                (length,) = struct.unpack(">I", head)
                if length < 8:
                    self.say("error", "short message", length)
                    break
                message = await reader.readexactly(length)
                session, kind = struct.unpack(">II", message[:8])
                self.say("msg", session, kind, message[8:].hex())
        except (asyncio.IncompleteReadError, ConnectionError):
            pass
        finally:
            self.say("closed", number)
            if self.writer is writer:
                self.writer = None
            writer.close()

    @staticmethod
    def frame(session, kind, body):
        return struct.pack(">III", 8 + len(body), session, kind) + body

    async def command(self, line):
        words = line.split()
        if not words:
            return True
        verb, args = words[0], words[1:]
        if verb == "quit":
            return False
        if verb == "dial":
            reader, writer = await asyncio.open_connection("127.0.0.1", int(args[0]))
            task = asyncio.ensure_future(self.serve(reader, writer))
            self.tasks.add(task)
            task.add_done_callback(self.tasks.discard)
            return True
        writer = self.writer
        if writer is None:
            self.say("error", "no connection")
            return True
        if verb == "msg":
            body = bytes.fromhex(args[2]) if len(args) > 2 else b""
            data = self.frame(int(args[0]), int(args[1]), body)
        elif verb == "batch":
            data = b""
            for item in args:
                fields = item.split(":")
                body = bytes.fromhex(fields[2]) if len(fields) > 2 else b""
                data += self.frame(int(fields[0]), int(fields[1]), body)
        elif verb == "raw":
            data = bytes.fromhex(args[0]) if args else b""
        elif verb == "close":
            writer.close()
            await writer.wait_closed()
            return True
        else:
            self.say("error", "unknown command", verb)
            return True
        writer.write(data)
        await writer.drain()
        self.say("sent")
        return True


async def main():
    await serve_commands(Peer())


if __name__ == "__main__":
    asyncio.run(main())
