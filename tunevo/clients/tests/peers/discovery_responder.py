#!/usr/bin/env python3
"""A stand-in for devices that answer UDP discovery requests.

Listens for requests on one address and port; every request it takes (5
bytes: 0xF2, type 0x17, a transaction byte and the two signature bytes that
make the signature of the whole 0) is logged as

    request <hex> from <host> <port> sig=<ok|bad>

and answered with every answer set up so far, each from a socket of its own
source host, to the request's sender. Once every answer is sent it says
"answered <count>".

Lines on standard input set up the answers (the first word is the command;
--device "HOST TYPE ..." on the command line sets one up before the first
request):

    device HOST[#N] TYPE MAJOR MINOR PORT [item ...]
        an answer from HOST (port chosen by the system; "#N" names another
        socket on the same host, so another source port; "self" is the
        listening socket) of that device type, versions and port field.
        Items, in order:
          mac=TEXT station=TEXT serial=TEXT os=TEXT   text items 1 to 4
          encrypted=N item6=N item7=N                 items 5 to 7
          tag=T:HEX                                   any tag, its length and value
        and what spoils it:
          version=N         the version byte (1 by default)
          type=N            the message type (0x97 by default)
          cut=N             N bytes off the body's end before signing
          badsig            the last signature byte changed
          overrun=N         a last item (tag 9) whose length says N more bytes
                            than it holds
          pad=N             a tag 9 item of filler that makes the datagram N bytes
    clear               forgets the answers
    sync                says "synced" (every line before it has been done)

The signature: 16 bits, seed 0xAAAA; for each byte b, with lo the low and hi
the high byte of the signature and t = 2*lo + (1 if lo >= 0x80 else 0), the
next signature is (lo << 8) | ((t + b + hi) & 0xFF).
"""

import argparse
import os
import select
import socket
import sys

SEED = 0xAAAA


def signature(data, seed=SEED):
    sig = seed
    for b in data:
        lo = sig & 0xFF
        hi = sig >> 8
        t = 2 * lo + (1 if lo >= 0x80 else 0)
        sig = (lo << 8) | ((t + b + hi) & 0xFF)
    return sig


def nullifier(sig):
    """The two bytes that bring the signature to 0."""
    lo = sig & 0xFF
    hi = sig >> 8
    t = 2 * lo + (1 if lo >= 0x80 else 0)
    first = (-(t + hi)) & 0xFF
    after = (lo << 8) | ((t + first + hi) & 0xFF)
    # The low byte of `after` is 0 now, so the next step adds only its high byte.
    second = (-(after >> 8)) & 0xFF
    return bytes([first, second])


def text_item(tag, text):
    value = text.encode() + b"\0"
    return bytes([tag, len(value) & 0xFF]) + value


def build_answer(words, tran):
    fields = {"version": 1, "type": 0x97}
    device_type, major, minor, port = (int(w, 0) for w in words[:4])
    items = b""
    spoilers = {}
    for word in words[4:]:
        name, _, value = word.partition("=")
        if name in ("mac", "station", "serial", "os"):
            items += text_item({"mac": 1, "station": 2, "serial": 3, "os": 4}[name], value)
        elif name == "encrypted":
            items += bytes([5, 1, int(value, 0)])
        elif name in ("item6", "item7"):
            items += bytes([6 if name == "item6" else 7, 2]) + int(value, 0).to_bytes(2, "big")
        elif name == "tag":
            tag, _, hexvalue = value.partition(":")
            raw = bytes.fromhex(hexvalue)
            items += bytes([int(tag, 0), len(raw)]) + raw
        elif name in ("version", "type"):
            fields[name] = int(value, 0)
        elif name == "badsig":
            spoilers["badsig"] = True
        else:
            spoilers[name] = int(value, 0)
    body = bytes([fields["version"]]) + device_type.to_bytes(2, "big") + bytes([major, minor]) + port.to_bytes(2, "big")
    body += items
    if "overrun" in spoilers:
        body += bytes([9, 2 + spoilers["overrun"], 0xEE, 0xEE])
    message = bytes([0xF2, fields["type"], tran]) + body
    if "pad" in spoilers:
        filler = spoilers["pad"] - len(message) - 2 - 2
        while filler > 0:
            piece = min(filler, 255)
            message += bytes([9, piece]) + b"\x55" * piece
            filler -= piece + 2
    if "cut" in spoilers:
        message = message[: len(message) - spoilers["cut"]]
    datagram = message + nullifier(signature(message))
    if spoilers.get("badsig"):
        datagram = datagram[:-1] + bytes([datagram[-1] ^ 0x01])
    return datagram


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--listen", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--device", action="append", default=[], help="a device line, as on the input")
    parser.add_argument("--no-input", action="store_true", help="read no commands; run until killed")
    args = parser.parse_args()

    family = socket.AF_INET6 if ":" in args.listen else socket.AF_INET
    listener = socket.socket(family, socket.SOCK_DGRAM)
    if args.listen == "::":
        # Both families on one socket: IPv4 requests arrive as mapped addresses.
        listener.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
    listener.bind((args.listen, args.port))
    answers = []       # (source, words)
    senders = {"self": listener}   # source -> socket

    def add_device(words):
        source = words[0]
        host = source.split("#")[0]
        if source not in senders:
            s = socket.socket(socket.AF_INET6 if ":" in host else socket.AF_INET, socket.SOCK_DGRAM)
            s.bind((host, 0))
            senders[source] = s
        answers.append((source, words[1:]))

    for line in args.device:
        add_device(line.split())
    print("ready", flush=True)

    def command(words):
        if words[0] == "device":
            add_device(words[1:])
        elif words[0] == "clear":
            answers.clear()
        elif words[0] == "sync":
            print("synced", flush=True)
        else:
            print("unknown command " + words[0], flush=True)

    # The input is read by its descriptor: select does not see lines that a
    # buffered reader already holds.
    stdin = sys.stdin.fileno()
    watched = [listener] if args.no_input else [listener, stdin]
    pending = b""
    while True:
        readable, _, _ = select.select(watched, [], [])
        if stdin in readable:
            chunk = os.read(stdin, 65536)
            if not chunk:
                return
            pending += chunk
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                words = line.decode().split()
                if words:
                    command(words)
        if listener in readable:
            data, sender = listener.recvfrom(65536)
            ok = len(data) == 5 and data[0] == 0xF2 and data[1] == 0x17 and signature(data) == 0
            print("request %s from %s %d sig=%s" % (data.hex(), sender[0], sender[1], "ok" if ok else "bad"), flush=True)
            if not ok:
                continue
            for source, words in answers:
                senders[source].sendto(build_answer(words, data[2]), sender)
            print("answered %d" % len(answers), flush=True)


if __name__ == "__main__":
    main()
