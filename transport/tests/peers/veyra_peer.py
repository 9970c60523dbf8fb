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
import sys
from pathlib import Path

# The shared wire module lies in testsupport/peers of the source tree.
sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "testsupport" / "peers"))
from veyra_wire import ShortMessage, outgoing, read_message, say, serve_commands  # noqa: E402


class Peer:
    def __init__(self):
        self.count = 0
        self.writer = None
        self.number = 0
        self.tasks = set()

    async def serve(self, reader, writer):
        self.count += 1
        number = self.count
        self.writer = writer
        self.number = number
        host, port = writer.get_extra_info("peername")[:2]
        say("connected", number, host, port)
        try:
            while True:
                session, kind, body = await read_message(reader)
                say("msg", session, kind, body.hex())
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
            task = asyncio.ensure_future(self.serve(reader, writer))
            self.tasks.add(task)
            task.add_done_callback(self.tasks.discard)
            return
        writer = self.writer
        if writer is None:
            say("error", "no connection")
            return
        if verb == "close":
            writer.close()
            await writer.wait_closed()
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
