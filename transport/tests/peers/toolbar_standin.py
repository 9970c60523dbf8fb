#!/usr/bin/env python3
"""A stand-in for the maker's launcher toolbar, for the tests of the toolbar
client: it listens on 127.0.0.1, speaks the Veyra framing (a 4-byte
big-endian length, then the session number, the message type and the body)
and the toolbar's messages 1501 to 1521, written apart from the C++ code.
It answers each registration (1501) at once, as the last "answer" command
said, and otherwise acts on commands read line by line on standard input.

Reports on standard output:

    port N                      once, when it listens (--port N, else a free one)
    connected                   a program has connected
    register NAME               1501 arrived ("-" for an empty name)
    window-reply B              1504 with its byte
    close-received              1521
    close-answer N              1506 with its value
    forward-received ID         1518 with the request id
    session-closed S            the program closed session S (type 2)
    rejected S REASON           the program rejected a message (type 4)
    msg S T HEX                 any other message
    disconnected                the program's connection ended
    ok                          a command has been carried out
    error TEXT                  a command could not be carried out

Commands (they act on the newest connection and its registered session):

    answer refuse               refuse registrations from now on
    answer accept TEXT          accept without a server block
    answer accept TEXT PORT MODE   accept with a server block
    window ACTION               1503 with the action number
    close                       1505
    forward ID KIND [VALUE] [TEXT]  1516; kind 3 takes VALUE and TEXT, kind 4 TEXT
    end-session                 close the session (type 2)
    disconnect                  close the connection
    quit                        stop
"""

import asyncio
import struct
import sys

from peer_loop import serve_commands


def wide(text):
    data = text.encode("utf-16-be")
    return struct.pack(">I", len(data) // 2) + data


def narrow(text):
    data = text.encode("utf-8")
    return struct.pack(">I", len(data)) + data


class Toolbar:
    def __init__(self):
        self.writer = None
        self.session = 0
        self.answer = ["accept", "Welcome"]

    def say(self, *words):
        sys.stdout.write(" ".join(str(w) for w in words) + "\n")
        sys.stdout.flush()

    def send(self, session, kind, body=b""):
        if self.writer is None:
            raise ConnectionError("no connection")
        self.writer.write(struct.pack(">III", 8 + len(body), session, kind) + body)

    def registration_answer(self):
        if self.answer[0] == "refuse":
            return struct.pack(">B", 0)
        body = struct.pack(">B", 1) + narrow(self.answer[1])
        if len(self.answer) > 2:
            port, mode = int(self.answer[2]), int(self.answer[3])
            body += narrow("server") + struct.pack(">I", port) + wide("one") + wide("two") + struct.pack(">I", mode)
        return body

    def on_message(self, session, kind, body):
        if kind == 1:
            return
        if kind == 2:
            self.say("session-closed", session)
        elif kind == 4:
            self.say("rejected", session, struct.unpack(">I", body[:4])[0])
        elif kind == 1501:
            (length,) = struct.unpack(">I", body[:4])
            name = body[4:4 + length].decode("utf-8")
            self.session = session
            self.say("register", name or "-")
            self.send(session, 1502, self.registration_answer())
        elif kind == 1504:
            self.say("window-reply", body[0])
        elif kind == 1521:
            self.say("close-received")
        elif kind == 1506:
            self.say("close-answer", struct.unpack(">I", body)[0])
        elif kind == 1518:
            self.say("forward-received", struct.unpack(">I", body)[0])
        else:
            self.say("msg", session, kind, body.hex())

    async def serve(self, reader, writer):
        self.writer = writer
        self.say("connected")
        try:
            while True:
                (length,) = struct.unpack(">I", await reader.readexactly(4))
                message = await reader.readexactly(length)
                session, kind = struct.unpack(">II", message[:8])
                self.on_message(session, kind, message[8:])
                await writer.drain()
        except (asyncio.IncompleteReadError, ConnectionError):
            pass
        finally:
            if self.writer is writer:
                self.writer = None
            writer.close()
            self.say("disconnected")

    async def command(self, line):
        words = line.split()
        if not words:
            return True
        verb, args = words[0], words[1:]
        if verb == "quit":
            return False
        if verb == "answer":
            self.answer = args
        elif verb == "window":
            self.send(self.session, 1503, struct.pack(">I", int(args[0])))
        elif verb == "close":
            self.send(self.session, 1505)
        elif verb == "forward":
            request_id, kind = int(args[0]), int(args[1])
            body = narrow("product") + struct.pack(">II", request_id, kind)
            if kind == 3:
                body += struct.pack(">I", int(args[2])) + narrow(args[3])
            elif kind == 4:
                body += narrow(args[2])
            self.send(self.session, 1516, body)
        elif verb == "end-session":
            self.send(self.session, 2)
        elif verb == "disconnect":
            writer, self.writer = self.writer, None
            if writer is not None:
                writer.close()
        else:
            self.say("error", "unknown command", verb)
            return True
        if self.writer is not None:
            await self.writer.drain()
        self.say("ok")
        return True


async def main():
    port = 0
    if len(sys.argv) > 2 and sys.argv[1] == "--port":
        port = int(sys.argv[2])
    await serve_commands(Toolbar(), port)


if __name__ == "__main__":
    asyncio.run(main())
