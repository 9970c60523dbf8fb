#!/usr/bin/env python3
"""A device configured with text commands of the AT kind, standing in for a
real one in the tests.

    at_device.py --model FILE [--guard MS] [--data-mode] [--rate BAUD]

It holds the master side of a pseudo-terminal and prints "pty <slave path>",
then "ready". The model (JSON) names the device's parameters and their
values: {"params": {"+QAPN": "internet", "S0": "0"}, "read-only": ["+QSN"]}.

In command mode it echoes every byte it receives (unless echo is off) and
runs each line at its carriage return, from its first "AT" on:

    AT                   OK
    ATE0, ATE1           echo off or on; V0, V1 (result words) may follow
                         in the same command, as in ATE1V1
    AT&W                 keeps the parameters ("saved" in the log)
    ATO                  back to data mode
    AT<name>?            the value on a line of its own, then OK
    AT<name>=<value>     sets the value (one pair of double quotes around it
                         is dropped), then OK
    anything else        ERROR

Every answer starts with a carriage return and line feed, and each line of it
ends with one, so a query gives "\\r\\n<value>\\r\\n\\r\\nOK\\r\\n".

With a line rate (--rate, or "rate" below) it takes bytes only while the
link runs at that rate: the speed its pty is set to, as the master reads the
client's settings, or the rate a test said the client opened ("line-rate");
at any other rate every chunk it reads is answered with noise ("noise" in
the log) and nothing is echoed or run.

In data mode nothing is echoed or run. The escape sequence returns it to
command mode (answered "OK"): at least the guard time (200 ms unless --guard
says otherwise) of silence, "+", at least the guard time, "+", again, "+",
and the guard time of silence. Bytes that break the pattern start it again.

Every line it prints starts with a word and, for traffic, the seconds since
it started:

    rx <t> <hex>          every chunk read from the link
    tx <t> <hex>          every chunk written
    cmd <t> <hex>         a command line it runs (hex of its text)
    escape <t>            the escape sequence was recognised
    noise <t> <rate>      a chunk read at another rate than the line's
    saved <t>             AT&W kept the parameters
    ok <command> | error <text> | value <name> <hex>

Commands on standard input, one a line (the input's end stops it):

    param <name> [<value>]   sets a parameter (the rest of the line)
    read-only <name>         a parameter that refuses to be set
    show <name>              prints "value <name> <hex>"
    saved <name>             prints the value AT&W last kept
    echo on|off
    mode data|command
    guard <ms>
    error <prefix> [count=N|all]   commands that start with the prefix (any
                             letter case) are answered ERROR
    silent <prefix> [count=N|all]  ... are echoed and never answered
    silent-save on|off       AT&W keeps the parameters but is not answered,
                             as a device that restarts to take them
    delay <ms>               answers come that much after the command
    rate <baud>|any          the line rate it answers at (any: every rate)
    line-rate <baud>|pty     the rate the client opened the port at, where
                             the pty does not show it (pty: read the pty)
    faults clear
    send <hex>               raw bytes to the link
    sync                     its "ok" follows every line said before it
    quit
"""

import argparse
import termios
import heapq
import json
import os
import re
import selectors
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tunevo_device"))

from tunevo_device import PtyLink, Standin, say, stamp  # noqa: E402

CRLF = b"\r\n"
# Echo and result-word commands, one after the other (E1V1).
BASIC = re.compile("(?:[EV][01])+")


class Rule:
    """Commands that start with a prefix get a fault, count times or always."""

    def __init__(self, kind, prefix, params):
        self.kind = kind
        self.prefix = prefix.upper()
        count = params.get("count", "all")
        self.count = None if count == "all" else int(count)

    def take(self, command):
        if not command.upper().startswith(self.prefix):
            return False
        if self.count is not None:
            if self.count <= 0:
                return False
            self.count -= 1
        return True


class EscapeWatch:
    """Follows data-mode bytes for the guarded "+++"."""

    def __init__(self):
        self.pluses = 0
        self.last = float("-inf")   # time of the last byte seen: none yet

    def feed(self, data, at, guard):
        for byte in data:
            quiet = at - self.last >= guard
            if byte == ord("+") and quiet and self.pluses < 3:
                self.pluses += 1
            else:
                self.pluses = 0
            self.last = at

    def complete(self, at, guard):
        """True once three pluses were followed by the guard's silence."""
        return self.pluses == 3 and at - self.last >= guard


class Device:
    def __init__(self, model, guard_ms, data_mode):
        self.params = dict(model.get("params", {}))
        self.saved = dict(self.params)
        self.read_only = set(model.get("read-only", []))
        self.echo = True
        self.data_mode = data_mode
        self.guard = guard_ms / 1000.0
        self.delay = 0.0
        self.silent_save = False
        self.rules = []
        self.line = b""
        self.escape = EscapeWatch()
        self.link = PtyLink()
        self.selector = selectors.DefaultSelector()
        self.schedule = []   # (due, sequence, bytes)
        self.sequence = 0
        self.running = True
        self.stdin_buffer = b""
        self.rate = None        # the line rate it answers at; None: any
        self.told_rate = None   # the client's rate as a test said it

    # the link

    def write(self, data, delay=0.0):
        self.sequence += 1
        heapq.heappush(self.schedule, (time.monotonic() + delay, self.sequence, data))

    def run_due(self):
        while self.schedule and self.schedule[0][0] <= time.monotonic():
            _, _, data = heapq.heappop(self.schedule)
            say("tx", stamp(), data.hex())
            self.link.write(data)
        if self.data_mode and self.escape.complete(time.monotonic(), self.guard):
            self.escape.pluses = 0
            self.data_mode = False
            self.line = b""
            say("escape", stamp())
            self.write(CRLF + b"OK" + CRLF)

    def next_timeout(self):
        timeouts = []
        if self.schedule:
            timeouts.append(self.schedule[0][0] - time.monotonic())
        if self.data_mode and self.escape.pluses == 3:
            timeouts.append(self.escape.last + self.guard - time.monotonic())
        return max(0.0, min(timeouts)) if timeouts else None

    def link_rate(self):
        if self.told_rate is not None:
            return self.told_rate
        speed = termios.tcgetattr(self.link.fd)[5]
        for name in dir(termios):
            if name.startswith("B") and name[1:].isdigit() and getattr(termios, name) == speed:
                return int(name[1:])
        return None

    def read_link(self):
        data = self.link.read()
        if not data:
            return
        at = time.monotonic()
        say("rx", stamp(), data.hex())
        if self.rate is not None:
            rate = self.link_rate()
            if rate != self.rate:
                say("noise", stamp(), rate)
                self.write(bytes((0x80 | (b * 37 + 11) & 0xFF) for b in data[:16]) + b"\xfe~")
                return
        if self.data_mode:
            self.escape.feed(data, at, self.guard)
            return
        self.escape.last = at
        if self.echo:
            self.write(data)
        for byte in data:
            if byte == 13:
                self.run_line(self.line)
                self.line = b""
            elif byte != 10:
                self.line += bytes([byte])

    # commands from the link

    def run_line(self, line):
        text = line.decode("latin-1")
        start = text.upper().find("AT")
        if start < 0:
            return
        command = text[start:]
        say("cmd", stamp(), command.encode("latin-1").hex())
        for rule in self.rules:
            if rule.take(command):
                if rule.kind == "error":
                    self.answer([], ok=False)
                return   # silent
        body = command[2:]
        upper = body.upper()
        if upper == "":
            self.answer([])
        elif BASIC.fullmatch(upper):
            for letter, digit in re.findall("([EV])([01])", upper):
                if letter == "E":
                    self.echo = digit == "1"
            self.answer([])
        elif upper == "&W":
            self.saved = dict(self.params)
            say("saved", stamp())
            if not self.silent_save:
                self.answer([])
        elif upper == "O":
            self.answer([])
            self.data_mode = True
            self.escape.pluses = 0
        elif upper.endswith("?") and self.find(body[:-1]) is not None:
            self.answer([self.params[self.find(body[:-1])]])
        elif "=" in body and self.find(body.split("=", 1)[0]) is not None:
            name = self.find(body.split("=", 1)[0])
            value = body.split("=", 1)[1]
            if len(value) >= 2 and value[0] == '"' and value[-1] == '"':
                value = value[1:-1]
            if name in self.read_only:
                self.answer([], ok=False)
            else:
                self.params[name] = value
                self.answer([])
        else:
            self.answer([], ok=False)

    def find(self, name):
        for known in self.params:
            if known.upper() == name.upper():
                return known
        return None

    def answer(self, lines, ok=True):
        data = b"".join(CRLF + line.encode("latin-1") + CRLF for line in lines)
        data += CRLF + (b"OK" if ok else b"ERROR") + CRLF
        self.write(data, self.delay)

    # the loop

    def run(self):
        self.selector.register(self.link, selectors.EVENT_READ, "link")
        self.selector.register(sys.stdin.buffer.raw, selectors.EVENT_READ, "stdin")
        say("pty", self.link.path)
        say("ready")
        while self.running:
            for key, _ in self.selector.select(self.next_timeout()):
                if key.data == "stdin":
                    self.read_commands()
                else:
                    self.read_link()
            self.run_due()

    # The same command loop as the Tunevo device stand-in's.
    read_commands = Standin.read_commands

    def command(self, text):
        verb, _, rest = text.partition(" ")
        args = rest.split()
        if verb == "param":
            name, _, value = rest.partition(" ")
            self.params[name] = value
        elif verb == "read-only":
            self.read_only.add(args[0])
        elif verb == "show":
            say("value", args[0], self.params[args[0]].encode("latin-1").hex())
        elif verb == "saved":
            say("value", args[0], self.saved[args[0]].encode("latin-1").hex())
        elif verb == "echo":
            self.echo = args[0] == "on"
        elif verb == "mode":
            self.data_mode = args[0] == "data"
            self.escape.pluses = 0
        elif verb == "guard":
            self.guard = int(args[0]) / 1000.0
        elif verb in ("error", "silent"):
            params = dict(a.split("=", 1) for a in args[1:])
            self.rules.append(Rule(verb, args[0], params))
        elif verb == "silent-save":
            self.silent_save = args[0] == "on"
        elif verb == "delay":
            self.delay = int(args[0]) / 1000.0
        elif verb == "faults" and args == ["clear"]:
            self.rules = []
            self.silent_save = False
            self.delay = 0.0
        elif verb == "send":
            data = bytes.fromhex("".join(args))
            self.write(data)
        elif verb == "rate":
            self.rate = None if args[0] == "any" else int(args[0])
        elif verb == "line-rate":
            self.told_rate = None if args[0] == "pty" else int(args[0])
        elif verb == "sync":
            pass
        elif verb == "quit":
            self.running = False
        else:
            raise ValueError("unknown command")


def main():
    parser = argparse.ArgumentParser(description="AT-command device stand-in")
    parser.add_argument("--model", required=True)
    parser.add_argument("--guard", type=int, default=200)
    parser.add_argument("--data-mode", action="store_true")
    parser.add_argument("--rate", type=int, default=None)
    options = parser.parse_args()
    with open(options.model, encoding="utf-8") as f:
        model = json.load(f)
    device = Device(model, options.guard, options.data_mode)
    device.rate = options.rate
    device.run()


if __name__ == "__main__":
    main()
