#!/usr/bin/env python3
"""A device in its boot loader, for the operating-system loaders' tests.

  boot_loader.py --kind records|srecord|terminal|object|sonic (--tcp | --pty)

It says "tcp <port>" or "pty <path>", then "ready", and speaks the boot
loader's dialogue on that link. Each step it takes is said as an "event"
line. Commands on standard input, each answered "ok <line>" (or "error
<line> <why>"):
  set KEY=VALUE ...   fault knobs (below), kept until changed
  transcript          "rx|tx <seconds> <hex>" for every chunk so far
  sync                answered once every earlier line is out
  counts              "counts rx=N tx=M": the link's bytes so far each way
  hangup              drops the link (a pty comes back under a new path)

Knobs of every kind: lag=MS (0), a pause before each chunk received is
taken, as a busy device's.
Knobs by kind:
  records   model=TEXT (HKS970), reset=ok|none|wrong (ok), echo_after=N (1),
            erase=1|0 (1), answers=06,15,04,... (one per record; then 06,
            and 04 for the end record)
  srecord   answers=06,15,none,... (then 06)
  terminal  entry=prompt|cr4|none (prompt), reset=ok|none|wrong (ok),
            signature=good|wrong (good), erase=bc|silent (bc), reboot=1|0 (1),
            sync=bc|none (bc; none: the synch byte is never answered)
  object    code=N (0x1234), answer=code|ba (code), wake_after=N (1),
            signature=good|wrong (good)
  sonic     xoff=1,5 (after those lines, counted from 1), xon=3 (likewise),
            other=2 (any other byte after those lines)
"""
import argparse
import os
import select
import socket
import sys
import time
import tty

from sig import config_message, frame, sig, unframe

START = time.monotonic()
transcript = []


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def byte_list(text):
    out = []
    for part in text.split(","):
        part = part.strip()
        if part:
            out.append(None if part == "none" else int(part, 16))
    return out


class Link:
    def __init__(self, kind):
        self.kind = kind
        self.fd = None
        self.listener = None
        if kind == "tcp":
            self.listener = socket.socket()
            self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.listener.bind(("127.0.0.1", 0))
            self.listener.listen(1)
            say("tcp %d" % self.listener.getsockname()[1])
        else:
            self.open_pty()

    def open_pty(self):
        master, slave = os.openpty()
        tty.setraw(master)
        tty.setraw(slave)
        self.master, self.slave = master, slave
        self.fd = master
        say("pty " + os.ttyname(slave))

    def fds(self):
        if self.kind == "tcp" and self.fd is None:
            return [self.listener]
        return [self.fd]

    def ready(self, what):
        if self.kind == "tcp" and self.fd is None and what is self.listener:
            self.conn, _ = self.listener.accept()
            self.fd = self.conn.fileno()
            return b""
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data and self.kind == "tcp":
            self.close()
        return data

    def write(self, data):
        if self.fd is None or not data:
            return
        transcript.append(("tx", time.monotonic() - START, data))
        try:
            os.write(self.fd, data)
        except OSError:
            pass

    def close(self):
        if self.kind == "tcp":
            if self.fd is not None:
                self.conn.close()
            self.fd = None
        else:
            os.close(self.master)
            os.close(self.slave)
            self.open_pty()


class Device:
    def __init__(self, link):
        self.link = link
        self.buf = bytearray()
        self.knobs = {}

    def data(self, data):
        """Takes the bytes and steps the dialogue until a step changes nothing."""
        lag = int(self.knob("lag", "0"))
        if lag:
            time.sleep(lag / 1000)
        self.buf += data
        while True:
            before = (getattr(self, "phase", None), len(self.buf))
            self.step()
            if (getattr(self, "phase", None), len(self.buf)) == before:
                return

    def knob(self, name, default):
        return self.knobs.get(name, default)

    def reset_frames(self):
        """Answers configuration-protocol resets found in the buffer."""
        while self.buf.count(0xBD) >= 2:
            start = self.buf.index(0xBD)
            end = self.buf.index(0xBD, start + 1)
            frames = unframe(bytes(self.buf[start:end + 1]))
            del self.buf[:end + 1]
            for m in frames:
                if len(m) >= 8 and m[0] == 0xF2 and m[1] == 19 and m[5] == 5 and sig(m) == 0:
                    say("event reset code=%d" % (m[3] << 8 | m[4]))
                    answer = self.knob("reset", "ok")
                    if answer == "ok":
                        self.link.write(frame(config_message(147, 0, [4])))
                    elif answer == "wrong":
                        self.link.write(frame(config_message(147, 0, [2])))
                else:
                    say("event frame " + m.hex())

    def answer_of(self, index, default):
        answers = byte_list(self.knob("answers", ""))
        return answers[index] if index < len(answers) else default


class Records(Device):
    def __init__(self, link):
        super().__init__(link)
        self.phase = "model"
        self.seen = 0
        self.records = 0

    def data(self, data):
        self.buf += data
        if self.phase == "model":
            if self.buf.startswith(b"\xBD") or b"\xBD" in self.buf:
                self.reset_frames()
            model = self.knob("model", "HKS970").encode()
            while model in self.buf:
                self.seen += 1
                del self.buf[:self.buf.index(model) + len(model)]
                if self.seen >= int(self.knob("echo_after", "1")):
                    say("event model")
                    self.link.write(model)
                    if self.knob("erase", "1") == "1":
                        self.link.write(b"\x06")
                    self.phase = "records"
                    self.buf.clear()
                    return
        while self.phase == "records" and b"\r\n" in self.buf:
            line, _, rest = bytes(self.buf).partition(b"\r\n")
            self.buf = bytearray(rest)
            end = line.upper() == b":00000001FF"
            answer = self.answer_of(self.records, 0x04 if end else 0x06)
            say("event record %d %s %s" % (self.records, line.decode(), "none" if answer is None else "%02x" % answer))
            self.records += 1
            if answer is not None:
                self.link.write(bytes([answer]))


class SRecord(Device):
    def __init__(self, link):
        super().__init__(link)
        self.lines = 0

    def data(self, data):
        self.buf += data
        while b"\r\n" in self.buf:
            line, _, rest = bytes(self.buf).partition(b"\r\n")
            self.buf = bytearray(rest)
            good = check_s_record(line)
            answer = self.answer_of(self.lines, 0x06 if good else 0x15)
            shown = "none" if answer is None else "%02x" % answer
            say("event line %d %s %s" % (self.lines, "good" if good else "bad", shown))
            self.lines += 1
            if answer is not None:
                self.link.write(bytes([answer]))


def check_s_record(line):
    try:
        pairs = bytes.fromhex(line[2:].decode())
    except ValueError:
        return False
    return line[:1] == b"S" and (~sum(pairs[:-1])) & 0xFF == pairs[-1]


class Terminal(Device):
    def __init__(self, link):
        super().__init__(link)
        self.phase = "idle"
        self.running = 0xAAAA
        self.fragments = 0
        self.count = 0
        self.unheard = 0


    def step(self):
        if self.phase == "idle":
            if b"\xBD" in self.buf:
                self.reset_frames()
            if self.buf.startswith(b"\r"):
                del self.buf[:1]
                entry = self.knob("entry", "prompt")
                if entry == "prompt":
                    self.link.write(b">")
                elif entry == "cr4":
                    self.link.write(b"\r\r\r\r")
            elif b"TOBOOT" in self.buf:
                del self.buf[:self.buf.index(b"TOBOOT") + 6]
                say("event toboot")
                self.link.write(b"BOOT!")
            elif self.buf[:1] == b"\xBC":
                del self.buf[:1]
                if self.knob("sync", "bc") == "none":
                    # A device that is off or elsewhere: the tries go unheard.
                    self.unheard += 1
                    say("event unheard %d" % self.unheard)
                else:
                    self.link.write(b"\xBC")
                    self.phase = "sync"
            elif self.buf and self.buf[0] not in b"TOB\xBD":
                del self.buf[:1]
        elif self.phase == "sync":
            if self.buf[:1] == b"\xBC":
                del self.buf[:1]
                say("event sync")
                self.link.write(b"\x5A\xFE")
                self.phase = "header"
        elif self.phase == "header":
            # The header comes after the go mark C0 DE. A host whose synch
            # byte this device answered late has sent it again, and its own
            # answer to that then arrives here first: bytes before the mark
            # are no part of the header.
            mark = self.buf.find(b"\xC0\xDE")
            if mark > 0:
                say("event stray %s" % bytes(self.buf[:mark]).hex())
                del self.buf[:mark]
            if mark >= 0 and len(self.buf) >= 12:
                head = bytes(self.buf[2:12])
                del self.buf[:12]
                code_le = int.from_bytes(head[8:10], "little")
                order = "little" if code_le in (0x30, 0x96, 0x2348) else "big"
                length = int.from_bytes(head[2:6], order)
                self.count = (length + 1023) // 1024
                say("event header %s length=%d fragments=%d" % (order, length, self.count))
                if self.knob("erase", "bc") == "bc":
                    self.link.write(b"\xBC\xBD")
                self.phase = "fragments" if self.count else "reboot"
        elif self.phase == "fragments":
            if len(self.buf) >= 1026:
                chunk = bytes(self.buf[:1026])
                del self.buf[:1026]
                self.running = sig(chunk[:1024], self.running)
                sent = int.from_bytes(chunk[1024:], "little")
                say("event fragment %d %s" % (self.fragments, "ok" if sent == self.running else "mismatch"))
                self.fragments += 1
                echo = self.running if self.knob("signature", "good") == "good" else self.running ^ 0x5555
                self.link.write(echo.to_bytes(2, "little"))
                if self.fragments == self.count:
                    self.phase = "reboot"
        elif self.phase == "reboot":
            if self.buf[:1] == b"\r":
                del self.buf[:1]
                if self.knob("reboot", "1") == "1":
                    say("event rebooted")
                    self.link.write(b"\r\n")
            elif self.buf:
                del self.buf[:1]


class Object(Device):
    def __init__(self, link):
        super().__init__(link)
        self.phase = "wake"
        self.wakes = 0
        self.fragments = 0


    def step(self):
        if self.phase in ("wake", "go") and b"\xFF\xFF" in self.buf:
            # The loader gave up: it says so before it ends.
            self.buf.clear()
            say("event end %d" % self.fragments)
            self.phase = "done"
            return
        if self.phase == "wake":
            while b"\xBA" in self.buf:
                del self.buf[:self.buf.index(b"\xBA") + 1]
                self.wakes += 1
                if self.wakes >= int(self.knob("wake_after", "1")):
                    say("event wake %d" % self.wakes)
                    code = int(self.knob("code", "0x1234"), 0)
                    if self.knob("answer", "code") == "ba":
                        self.link.write(b"\xBA")
                    else:
                        self.link.write(code.to_bytes(2, "big"))
                    self.phase = "go"
                    return
            self.buf.clear()
        elif self.phase == "go":
            if b"\xA5\x5A" in self.buf:
                del self.buf[:self.buf.index(b"\xA5\x5A") + 2]
                self.phase = "fragments"
            elif len(self.buf) > 1 and b"\xA5" not in self.buf[-1:]:
                self.buf.clear()
        elif self.phase == "fragments":
            if self.buf[:2] == b"\xFF\xFF":
                del self.buf[:2]
                say("event end %d" % self.fragments)
                self.phase = "done"
            elif len(self.buf) >= 260:
                chunk = bytes(self.buf[:260])
                del self.buf[:260]
                number = int.from_bytes(chunk[:2], "big")
                own = sig(chunk[:258])
                good = own == int.from_bytes(chunk[258:], "big")
                say("event fragment %d %s" % (number, "ok" if good else "mismatch"))
                self.fragments += 1
                echo = own if self.knob("signature", "good") == "good" else own ^ 0x5555
                self.link.write(echo.to_bytes(2, "big"))
        elif self.phase == "done":
            self.buf.clear()


class Sonic(Device):
    def __init__(self, link):
        super().__init__(link)
        self.lines = 0

    def data(self, data):
        self.buf += data
        while b"\r\n" in self.buf:
            line, _, rest = bytes(self.buf).partition(b"\r\n")
            self.buf = bytearray(rest)
            self.lines += 1
            say("event line %d %s" % (self.lines, line.decode(errors="replace")))
            for name, byte in (("xoff", b"\x13"), ("xon", b"\x11"), ("other", b"A")):
                if str(self.lines) in self.knob(name, "").split(","):
                    self.link.write(byte)


KINDS = {"records": Records, "srecord": SRecord, "terminal": Terminal, "object": Object, "sonic": Sonic}


def command(line, link, device):
    words = line.split()
    if not words:
        return
    if words[0] == "set":
        for word in words[1:]:
            key, _, value = word.partition("=")
            device.knobs[key] = value
    elif words[0] == "transcript":
        for direction, when, data in transcript:
            say("%s %.3f %s" % (direction, when, data.hex()))
    elif words[0] == "counts":
        rx = sum(len(data) for direction, _, data in transcript if direction == "rx")
        tx = sum(len(data) for direction, _, data in transcript if direction == "tx")
        say("counts rx=%d tx=%d" % (rx, tx))
    elif words[0] == "hangup":
        link.close()
    elif words[0] not in ("sync",):
        say("error %s unknown command" % line)
        return
    say("ok " + line)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kind", choices=sorted(KINDS), required=True)
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--tcp", action="store_true")
    group.add_argument("--pty", action="store_true")
    args = parser.parse_args()
    link = Link("tcp" if args.tcp else "pty")
    device = KINDS[args.kind](link)
    say("ready")
    pending = b""
    while True:
        waits = [sys.stdin] + link.fds()
        readable, _, _ = select.select(waits, [], [], 1.0)
        for what in readable:
            if what is sys.stdin:
                chunk = os.read(sys.stdin.fileno(), 4096)
                if not chunk:
                    return 0
                pending += chunk
                while b"\n" in pending:
                    line, _, pending = pending.partition(b"\n")
                    command(line.decode().strip(), link, device)
            else:
                data = link.ready(what)
                if data:
                    transcript.append(("rx", time.monotonic() - START, data))
                    device.data(data)


if __name__ == "__main__":
    sys.exit(main())
