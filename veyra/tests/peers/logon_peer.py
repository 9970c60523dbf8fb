#!/usr/bin/env python3
"""A Veyra server for the log-on tests, written apart from the C++ client:
it reads the client's log-on messages field by field and checks the
challenge response with hashlib.

    logon_peer.py VERSION PASSWORD_HEX [CHALLENGE_SESSION]

VERSION is the interface version it announces (message 6), PASSWORD_HEX the
UTF-8 bytes of the account's password in hex; CHALLENGE_SESSION, when
given, is the session its challenge names (else the client's own). Texts in
reports are their UTF-8 bytes in hex ("-" when empty). It reports:

    port N                              it listens
    request S TRAN NAME APP             927 on session S
    response S A NAME ok|bad LENGTH     929 on session S naming session A;
                                        whether the digest is MD5(client
                                        nonce, server nonce, password as
                                        UTF-16 big-endian)
    plain S TRAN NAME PASSWORD APP      124 on session S
    msg S T HEX                         anything else
"""

import hashlib
import os
import struct
import sys
from pathlib import Path

# The shared wire module lies in testsupport/peers of the source tree.
sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "testsupport" / "peers"))
import asyncio  # noqa: E402

from veyra_wire import frame, read_message, say, serve_commands  # noqa: E402


class Body:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, count):
        if self.at + count > len(self.data):
            raise ValueError("message cut short")
        part = self.data[self.at:self.at + count]
        self.at += count
        return part

    def uint4(self):
        return struct.unpack(">I", self.take(4))[0]

    def wstr(self):
        count = self.uint4()
        return self.take(2 * count).decode("utf-16-be", errors="surrogatepass")


def text(value):
    data = value.encode("utf-8", errors="surrogatepass")
    return data.hex() if data else "-"


def wstr(value):
    data = value.encode("utf-16-be")
    return struct.pack(">I", len(data) // 2) + data


class Peer:
    def __init__(self, version, password, challenge_session):
        self.version = version
        self.password = password
        self.challenge_session = challenge_session

    async def serve(self, reader, writer):
        pending = {}   # challenge session -> (client session, transaction, server nonce)
        try:
            while True:
                session, kind, body = await read_message(reader)
                fields = Body(body)
                if kind == 5:
                    writer.write(frame(session, 6, wstr("logon peer") + wstr(self.version)))
                elif kind == 927:
                    transaction, name, application = fields.uint4(), fields.wstr(), fields.wstr()
                    say("request", session, transaction, text(name), text(application))
                    a = self.challenge_session or session
                    nonce = os.urandom(4)
                    pending[a] = (session, transaction, nonce)
                    writer.write(frame(session, 928, struct.pack(">I", a) + nonce + struct.pack(">I", 0)))
                elif kind == 929:
                    a, name = fields.uint4(), fields.wstr()
                    client_nonce, length = fields.take(4), fields.uint4()
                    digest = fields.take(length)
                    owner, transaction, nonce = pending.pop(a)
                    expected = hashlib.md5(client_nonce + nonce + self.password.encode("utf-16-be")).digest()
                    good = digest == expected
                    say("response", session, a, text(name), "ok" if good else "bad", length)
                    writer.write(frame(owner, 930, struct.pack(">IB", transaction, 1 if good else 0)))
                elif kind == 124:
                    transaction, name, password, application = (fields.uint4(), fields.wstr(), fields.wstr(),
                                                                 fields.wstr())
                    say("plain", session, transaction, text(name), text(password), text(application))
                    writer.write(frame(session, 125, struct.pack(">IB", transaction,
                                                                 1 if password == self.password else 0)))
                else:
                    say("msg", session, kind, body.hex())
                await writer.drain()
        except (asyncio.IncompleteReadError, ConnectionError):
            pass
        except (ValueError, KeyError) as exc:
            say("error", type(exc).__name__, exc)
        finally:
            writer.close()

    async def command(self, verb, args):
        say("error", "unknown command", verb)


def main():
    version = sys.argv[1]
    password = bytes.fromhex(sys.argv[2]).decode("utf-8")
    challenge_session = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    asyncio.run(serve_commands(Peer(version, password, challenge_session)))


if __name__ == "__main__":
    main()
