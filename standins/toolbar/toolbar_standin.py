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
    forward-request TARGET N KIND [VALUE TEXT | FILE]
                                1515 with the target ("-" when empty), the
                                request number, the kind and, for kind 3, the
                                value and text, for kind 4, the file name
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
    answer hold                 keep registrations unanswered from now on
    release TEXT                accept the registration held last
    to N COMMAND ...            the command aimed at the N-th registration (from
                                1, in the order they came) instead of the newest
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
from pathlib import Path

# The shared wire module lies in testsupport/peers of the source tree.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "testsupport" / "peers"))
from veyra_wire import ShortMessage, frame, read_message, say, serve_commands  # noqa: E402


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
        self.held = []              # (writer, session) of the registrations not yet answered
        self.registrations = []     # (writer, session) of every registration, in order
        self.reading = None         # the connection whose message is being handled

    def send(self, session, kind, body=b""):
        if self.writer is None:
            raise ConnectionError("no connection")
        self.writer.write(frame(session, kind, body))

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
            say("session-closed", session)
        elif kind == 4:
            say("rejected", session, struct.unpack(">I", body[:4])[0])
        elif kind == 1501:
            (length,) = struct.unpack(">I", body[:4])
            name = body[4:4 + length].decode("utf-8")
            self.session = session
            self.registrations.append((self.reading, session))
            say("register", name or "-")
            if self.answer[0] == "hold":
                self.held.append((self.reading, session))
            else:
                self.send(session, 1502, self.registration_answer())
        elif kind == 1504:
            say("window-reply", body[0])
        elif kind == 1521:
            say("close-received")
        elif kind == 1506:
            say("close-answer", struct.unpack(">I", body)[0])
        elif kind == 1518:
            say("forward-received", struct.unpack(">I", body)[0])
        elif kind == 1515:
            say("forward-request", *self.forward_request(body))
        else:
            say("msg", session, kind, body.hex())

    @staticmethod
    def forward_request(body):
        def string(at):
            (length,) = struct.unpack(">I", body[at:at + 4])
            return body[at + 4:at + 4 + length].decode("utf-8"), at + 4 + length

        target, at = string(0)
        number, kind = struct.unpack(">II", body[at:at + 8])
        at += 8
        fields = [target or "-", number, kind]
        if kind == 3:
            (value,) = struct.unpack(">I", body[at:at + 4])
            text, at = string(at + 4)
            fields += [value, text or "-"]
        elif kind == 4:
            name, at = string(at)
            fields.append(name or "-")
        if at != len(body):
            fields.append("trailing=%d" % (len(body) - at))
        return fields

    async def serve(self, reader, writer):
        self.writer = writer
        say("connected")
        try:
            while True:
                message = await read_message(reader)
                self.reading = writer
                self.on_message(*message)
                await writer.drain()
        except (asyncio.IncompleteReadError, ShortMessage, ConnectionError):
            pass
        finally:
            if self.writer is writer:
                self.writer = None
            writer.close()
            say("disconnected")

    async def command(self, verb, args):
        if verb == "answer":
            self.answer = args
        elif verb == "release":
            aimed = (self.writer, self.session)
            chosen = aimed if aimed in self.held else (self.held[-1] if self.held else None)
            if chosen is None:
                say("error", "no registration is held")
                return
            self.held.remove(chosen)
            chosen[0].write(frame(chosen[1], 1502, struct.pack(">B", 1) + narrow(args[0] if args else "Welcome")))
        elif verb == "to":
            index = int(args[0]) - 1
            if not 0 <= index < len(self.registrations):
                say("error", "no registration", args[0])
                return
            saved = (self.writer, self.session)
            self.writer, self.session = self.registrations[index]
            try:
                await self.command(args[1], args[2:])
            finally:
                self.writer, self.session = saved
            return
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
            say("error", "unknown command", verb)
            return
        if self.writer is not None:
            await self.writer.drain()
        say("ok")


async def main():
    port = 0
    if len(sys.argv) > 2 and sys.argv[1] == "--port":
        port = int(sys.argv[2])
    await serve_commands(Toolbar(), port)


if __name__ == "__main__":
    asyncio.run(main())
