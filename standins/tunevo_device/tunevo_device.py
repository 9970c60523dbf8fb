#!/usr/bin/env python3
"""A device that speaks the Tunevo protocol, standing in for a real one in
the tests.

    tunevo_device.py --model FILE (--tcp | --pty) [--seed N]

With --tcp it listens on 127.0.0.1 at a free port and prints "tcp <port>";
a new connection replaces the one before. With --pty it holds the master
side of a pseudo-terminal and prints "pty <slave path>". Then "ready".

It answers requests from its device model (device_model.py). Every line it
prints starts with a word and, for traffic, the seconds since it started:

    rx <t> <hex>            a request that passed the frame check
    tx <t> <hex>            an answer as it goes out (the message, no nullifier)
    in <t> <hex>            every chunk read from the link
    out <t> <hex>           bytes written for "send"
    drop <t> <reason> <hex> a frame that failed (short, signature, sync,
                            quote, overflow)
    fault <t> <name>        a fault applied to the request just read
    conn open | conn closed | hangup | pty <path>
    ok <command> | error <text> | value <id> <hex>

Commands on standard input, one a line (the input's end stops it). Only a
terminal, a pipe or a socket is read: a launcher's or a script's input
(</dev/null, a file) is left alone, and the stand-in then runs until a
signal ends it:

    fault <name> [count=N|all] [type=T] [tran=N] [action=N] [ms=N] [bytes=N]
        applies to the next N requests (1 by default) that match the
        filters; the faults:
          silent         no answer
          late           the answer after ms (default 200)
          double         the answer twice
          wrong-tran     the answer under the next transaction number
          wrong-type     the answer under another response type
          bad-signature  a changed nullifier
          bad-quote      0xBC 0x41 inside the answer's frame
          garbage        bytes (default 16) of noise before the answer
          oversize       a frame of 1100 bytes before the answer
          one-byte       the answer written one byte at a time
          chunks         the answer written in random pieces
          hangup         the link hung up instead of an answer
          ready          the device's own ready message (149) right behind
                         the answer, in the same write
          cut            the answer's last bytes (default 1) left out, or
                         all but its first keep=N body bytes
        skip=N lets the first N matching requests pass untouched
    faults clear
    outcome <type> <action|*> <byte|none> [count=N]
        forces the outcome of answers to a request type (control,
        get-settings, get-fragment, set-settings, set-fragment, or a
        number) and, for control, an action; "none": an empty body
    outcome clear
    file [outcome=N] [offset=D] [wait=S] [count=N] [text=...]
        how the next N file fragments (1 by default) are answered: another
        outcome, the echoed offset moved by D, a wait of S seconds, a text
        after the answer (the rest of the line)
    reboot <seconds>|off
                        the fragment that ends a file is answered with
                        outcome 3 and the seconds the device needs to
                        restart (in the answer's wait field); off: as any
                        other fragment
    file-ready          the device's own message that it can take the next
                        file fragment (after a wait)
    files               prints "file <name> <size> <sha256>" for every file
                        received whole, then "file-part <name> <size>" for
                        one still coming
    status <id> <n>     set-settings records of that id get status n
    set <id> <hex>      a setting's value;   show <id>: prints it
    send <hex>          raw bytes to the link
    frame <hex>         a message (header and body) signed and framed
    hangup              ends the link now (a pty gets a new path)
    requests            prints "requests" and what set-settings and control
                        requests asked since the last time, in order:
                        "set <id> <hex value>" and "control <action>",
                        separated by ", "
    echo on|off         every chunk read from the link is written straight
                        back (logged as "out"), as a line with echo on does;
                        requests are still read and answered
    echo terminal       only the bytes outside frames are written back (a
                        terminal's typing, as the device's own terminal
                        echoes it), each chunk's as one write
    quit
"""

import argparse
import hashlib
import heapq
import os
import random
import selectors
import socket
import stat
import sys
import time
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import device_model  # noqa: E402
import tunevo_wire as wire  # noqa: E402

T0 = time.monotonic()


def now():
    return time.monotonic() - T0


def commands_readable():
    """True when standard input can be waited on for commands: /dev/null and
    plain files cannot (the selector refuses them)."""
    try:
        mode = os.fstat(sys.stdin.fileno()).st_mode
    except (AttributeError, ValueError, OSError):   # no standard input at all
        return False
    return stat.S_ISFIFO(mode) or stat.S_ISSOCK(mode) or os.isatty(sys.stdin.fileno())


def say(*words):
    print(" ".join(str(w) for w in words), flush=True)


def stamp():
    return "%.3f" % now()


# -- faults ----------------------------------------------------------------


class Answer:
    """What goes back for one request: messages, then how they travel."""

    def __init__(self, messages):
        self.messages = list(messages)
        self.delay_ms = 0
        self.prefix = b""          # wire bytes before the first frame
        self.corrupt_signature = False
        self.bad_quote = False
        self.piece_sizes = None    # a function giving the next piece size
        self.hangup = False
        self.one_write = False     # every frame in one write


def fault_silent(answer, fault, rng):
    answer.messages = []


def fault_late(answer, fault, rng):
    answer.delay_ms += int(fault.params.get("ms", 200))


def fault_double(answer, fault, rng):
    answer.messages = answer.messages * 2


def fault_wrong_tran(answer, fault, rng):
    answer.messages = [m[:2] + bytes([(m[2] + 1) & 0xFF]) + m[3:] for m in answer.messages]


def fault_wrong_type(answer, fault, rng):
    # The answer to a neighbouring request type.
    answer.messages = [m[:1] + bytes([((m[1] & 0x7F) ^ 0x01) | wire.RESPONSE_BIT]) + m[2:] for m in answer.messages]


def fault_bad_signature(answer, fault, rng):
    answer.corrupt_signature = True


def fault_bad_quote(answer, fault, rng):
    answer.bad_quote = True


def fault_garbage(answer, fault, rng):
    count = int(fault.params.get("bytes", 16))
    noise = bytes(rng.choice([b for b in range(256) if b not in (wire.DELIMITER, wire.QUOTE)]) for _ in range(count))
    answer.prefix += noise


def fault_oversize(answer, fault, rng):
    answer.prefix += wire.encode(wire.message(0x93, 0, bytes(rng.randrange(0, 0xBC) for _ in range(1100))))


def fault_one_byte(answer, fault, rng):
    answer.piece_sizes = lambda: 1


def fault_chunks(answer, fault, rng):
    answer.piece_sizes = lambda: rng.randint(1, 16)


def fault_cut(answer, fault, rng):
    # The answer's body loses its last bytes (default 1), or keeps only its
    # first keep=N: a record or field that passes the end of the message.
    if "keep" in fault.params:
        answer.messages = [m[:3 + int(fault.params["keep"])] for m in answer.messages]
        return
    count = int(fault.params.get("bytes", 1))
    answer.messages = [m[:max(3, len(m) - count)] for m in answer.messages]


def fault_hangup(answer, fault, rng):
    answer.messages = []
    answer.hangup = True


def fault_ready(answer, fault, rng):
    # A device that can take the next fragment by the time it answers says so
    # at once: both frames reach the client together.
    answer.messages.append(wire.message(device_model.FILE_READY, 0))
    answer.one_write = True


FAULTS = {
    "silent": fault_silent,
    "late": fault_late,
    "double": fault_double,
    "wrong-tran": fault_wrong_tran,
    "wrong-type": fault_wrong_type,
    "bad-signature": fault_bad_signature,
    "bad-quote": fault_bad_quote,
    "garbage": fault_garbage,
    "oversize": fault_oversize,
    "one-byte": fault_one_byte,
    "chunks": fault_chunks,
    "hangup": fault_hangup,
    "cut": fault_cut,
    "ready": fault_ready,
}


class Fault:
    def __init__(self, name, params):
        if name not in FAULTS:
            raise ValueError("unknown fault " + name)
        self.name = name
        self.apply = FAULTS[name]
        count = params.pop("count", "1")
        self.count = None if count == "all" else int(count)
        self.type = device_model.request_type(params.pop("type")) if "type" in params else None
        self.tran = int(params.pop("tran"), 0) if "tran" in params else None
        self.action = int(params.pop("action"), 0) if "action" in params else None
        self.skip = int(params.pop("skip", "0"))
        self.params = params

    def matches(self, request):
        if self.type is not None and request[1] != self.type:
            return False
        if self.tran is not None and request[2] != self.tran:
            return False
        if self.action is not None and (request[1] != wire.CONTROL or len(request) < 6 or request[5] != self.action):
            return False
        return True


# -- links -----------------------------------------------------------------


class Link:
    """A byte link to the client: a TCP connection or a pty master."""

    def __init__(self, fd):
        self.fd = fd

    def fileno(self):
        return self.fd

    def read(self):
        try:
            return os.read(self.fd, 65536)
        except (BlockingIOError, InterruptedError):
            return None
        except OSError:
            return b""

    def write(self, data):
        while data:
            try:
                written = os.write(self.fd, data)
            except (BlockingIOError, InterruptedError):
                time.sleep(0.001)
                continue
            except OSError:
                return False
            data = data[written:]
        return True


class TcpLink(Link):
    def __init__(self, sock):
        self.sock = sock
        sock.setblocking(True)
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        super().__init__(sock.fileno())

    def read(self):
        try:
            return self.sock.recv(65536)
        except OSError:
            return b""

    def write(self, data):
        try:
            self.sock.sendall(data)
            return True
        except OSError:
            return False

    def close(self):
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()


_retired_slaves = []


class PtyLink(Link):
    def __init__(self):
        master, slave = os.openpty()
        tty.setraw(slave)
        tty.setraw(master)
        # A readiness the loop still holds after a command has taken the
        # bytes must not block the stand-in in a read.
        os.set_blocking(master, False)
        # The slave stays open here too, so the master reads nothing but
        # "no data" while the client has the port closed.
        self.slave = slave
        self.path = os.ttyname(slave)
        super().__init__(master)

    def read(self):
        data = super().read()
        # With no client on the slave side a read fails; that is no hang-up.
        return None if data == b"" else data

    def close(self):
        os.close(self.fd)
        # The slave is kept until the stand-in ends: a freed pty number goes
        # to the next pty made, and a client that opens this path again
        # (after the hang-up) must fail, not reach another program's pty.
        _retired_slaves.append(self.slave)


# -- the stand-in ----------------------------------------------------------


class Standin:
    def __init__(self, device, use_pty, seed):
        self.device = device
        self.use_pty = use_pty
        self.rng = random.Random(seed)
        self.selector = selectors.DefaultSelector()
        self.link = None
        self.listener = None
        self.decoder = wire.Decoder()
        self.faults = []
        self.schedule = []   # (due, sequence, action)
        self.sequence = 0
        self.running = True
        self.stdin_buffer = b""
        self.echo = False
        self.echo_terminal = False
        self.in_frame = False

    # links

    def start(self):
        if self.use_pty:
            self.attach(PtyLink())
            say("pty", self.link.path)
        else:
            self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.listener.bind(("127.0.0.1", 0))
            self.listener.listen(4)
            self.selector.register(self.listener, selectors.EVENT_READ, "accept")
            say("tcp", self.listener.getsockname()[1])
        if commands_readable():
            self.selector.register(sys.stdin.fileno(), selectors.EVENT_READ, "stdin")
        say("ready")

    def attach(self, link):
        self.link = link
        self.decoder.reset()
        self.selector.register(link, selectors.EVENT_READ, "link")

    def detach(self):
        if self.link is None:
            return
        self.selector.unregister(self.link)
        self.link.close()
        self.link = None
        # Writes planned for the old link go nowhere.
        self.schedule = [entry for entry in self.schedule if entry[2][0] != "write"]
        heapq.heapify(self.schedule)

    def hang_up(self):
        say("hangup")
        self.detach()
        if self.use_pty:
            self.attach(PtyLink())
            say("pty", self.link.path)

    # the loop

    def run(self):
        self.start()
        while self.running:
            timeout = None
            if self.schedule:
                timeout = max(0.0, self.schedule[0][0] - time.monotonic())
            for key, _ in self.selector.select(timeout):
                if key.data == "accept":
                    self.accept()
                elif key.data == "stdin":
                    self.read_commands()
                elif key.data == "link" and key.fileobj is self.link:
                    self.read_link()
            self.run_due()

    def accept(self):
        sock, _ = self.listener.accept()
        if self.link is not None:
            say("conn replaced")
            self.detach()
        self.attach(TcpLink(sock))
        say("conn open")

    def read_link(self):
        data = self.link.read()
        if data is None:
            return
        if data == b"":
            say("conn closed")
            self.detach()
            return
        say("in", stamp(), data.hex())
        if self.echo:
            say("out", stamp(), data.hex())
            if not self.link.write(data):
                say("conn closed")
                self.detach()
                return
        elif self.echo_terminal:
            plain = bytearray()
            for byte in data:
                if byte == wire.DELIMITER:
                    self.in_frame = not self.in_frame
                elif not self.in_frame:
                    plain.append(byte)
            if plain:
                say("out", stamp(), plain.hex())
                if not self.link.write(bytes(plain)):
                    say("conn closed")
                    self.detach()
                    return
        for result in self.decoder.feed(data):
            if result[0] == "message":
                self.on_request(result[1])
            elif result[1] != "empty":
                say("drop", stamp(), result[1], result[2].hex())

    def later(self, delay_s, action):
        self.sequence += 1
        heapq.heappush(self.schedule, (time.monotonic() + delay_s, self.sequence, action))

    def run_due(self):
        while self.schedule and self.schedule[0][0] <= time.monotonic():
            _, _, action = heapq.heappop(self.schedule)
            kind = action[0]
            if kind == "write" and self.link is not None:
                for message in action[2]:
                    say("tx", stamp(), message.hex())
                if not self.link.write(action[1]):
                    say("conn closed")
                    self.detach()
            elif kind == "hangup" and self.link is not None:
                self.hang_up()

    # requests

    def on_request(self, request):
        say("rx", stamp(), request.hex())
        answer = Answer(self.device.handle(request))
        for fault in list(self.faults):
            if not fault.matches(request):
                continue
            if fault.skip > 0:
                fault.skip -= 1
                continue
            fault.apply(answer, fault, self.rng)
            say("fault", stamp(), fault.name)
            if fault.count is not None:
                fault.count -= 1
                if fault.count <= 0:
                    self.faults.remove(fault)
        self.plan(answer)

    def wire_bytes(self, message, answer):
        signed = wire.sign(message)
        if answer.corrupt_signature:
            signed = signed[:-1] + bytes([signed[-1] ^ 0x5A])
        framed = wire.frame(signed)
        if answer.bad_quote:
            middle = max(1, len(framed) // 2)
            framed = framed[:middle] + bytes([wire.QUOTE, 0x41]) + framed[middle:]
        return framed

    def plan(self, answer):
        delay = answer.delay_ms / 1000.0
        pieces = []   # (bytes, message to log or None)
        if answer.prefix:
            pieces.append((answer.prefix, None))
        for message in answer.messages:
            pieces.append((self.wire_bytes(message, answer), message))
        if answer.one_write:
            pieces = [(b"".join(data for data, _ in pieces), [m for _, m in pieces if m is not None])]
        else:
            pieces = [(data, [] if message is None else [message]) for data, message in pieces]
        for data, messages in pieces:
            if answer.piece_sizes is None:
                self.later(delay, ("write", data, messages))
                continue
            at = 0
            while at < len(data):
                size = answer.piece_sizes()
                # The messages are logged with the first piece.
                self.later(delay, ("write", data[at:at + size], messages if at == 0 else []))
                at += size
                delay += 0.002
        if answer.hangup:
            self.later(delay, ("hangup",))

    # commands

    def read_commands(self):
        chunk = os.read(sys.stdin.fileno(), 65536)
        if not chunk:
            self.running = False
            return
        self.stdin_buffer += chunk
        while b"\n" in self.stdin_buffer:
            line, self.stdin_buffer = self.stdin_buffer.split(b"\n", 1)
            text = line.decode("utf-8", "replace").strip()
            if not text:
                continue
            try:
                self.command(text)
                say("ok", text)
            except Exception as e:  # a bad command line must not end the stand-in
                say("error", text, "--", e)

    def command(self, text):
        words = text.split()
        verb, args = words[0], words[1:]
        handler = COMMANDS.get(verb)
        if handler is None:
            raise ValueError("unknown command")
        handler(self, args)

    def cmd_fault(self, args):
        params = dict(a.split("=", 1) for a in args[1:])
        self.faults.append(Fault(args[0], params))

    def cmd_faults(self, args):
        if args != ["clear"]:
            raise ValueError("faults clear")
        self.faults = []

    def cmd_outcome(self, args):
        if args == ["clear"]:
            self.device.clear_forced()
            return
        msg_type = device_model.request_type(args[0])
        action = None if args[1] == "*" else int(args[1], 0)
        outcome = None if args[2] == "none" else int(args[2], 0)
        params = dict(a.split("=", 1) for a in args[3:])
        count = int(params["count"]) if "count" in params else None
        self.device.force(msg_type, action, outcome, count)

    def cmd_file(self, args):
        params = {}
        for at, word in enumerate(args):
            key, value = word.split("=", 1)
            if key == "text":
                params[key] = " ".join([value] + args[at + 1:])
                break
            params[key] = value
        self.device.script_file_answer(device_model.FileAnswer(params))

    def cmd_reboot(self, args):
        self.device.reboot_seconds = None if args[0] == "off" else int(args[0], 0)

    def cmd_file_ready(self, args):
        self.cmd_frame(["%02x%02x00" % (wire.SYNC, device_model.FILE_READY)])

    def cmd_files(self, args):
        for name, data in self.device.files.items():
            say("file", name, len(data), hashlib.sha256(data).hexdigest())
        if self.device.file is not None and not self.device.file["done"]:
            say("file-part", self.device.file["name"], len(self.device.file["data"]))

    def cmd_status(self, args):
        self.device.forced_status[int(args[0], 0)] = int(args[1], 0)

    def cmd_set(self, args):
        self.device.by_id[int(args[0], 0)].value = device_model.hex_bytes("".join(args[1:]))

    def cmd_show(self, args):
        setting = self.device.by_id[int(args[0], 0)]
        say("value", setting.id, setting.value.hex())

    def cmd_send(self, args):
        data = device_model.hex_bytes("".join(args))
        if self.link is None:
            raise ValueError("no link")
        say("out", stamp(), data.hex())
        self.link.write(data)

    def cmd_frame(self, args):
        message = device_model.hex_bytes("".join(args))
        if self.link is None:
            raise ValueError("no link")
        say("tx", stamp(), message.hex())
        self.link.write(wire.encode(message))

    def cmd_requests(self, args):
        say("requests", ", ".join(self.device.take_request_log()))

    def cmd_hangup(self, args):
        if self.link is None:
            raise ValueError("no link")
        self.hang_up()

    def cmd_echo(self, args):
        if args not in (["on"], ["off"], ["terminal"]):
            raise ValueError("echo on|off|terminal")
        self.echo = args == ["on"]
        self.echo_terminal = args == ["terminal"]
        self.in_frame = False

    def cmd_quit(self, args):
        self.running = False

    def cmd_sync(self, args):
        # Its "ok" follows every line said before it: a test waits for it to
        # know it has read the log up to now.
        pass


COMMANDS = {
    "fault": Standin.cmd_fault,
    "faults": Standin.cmd_faults,
    "outcome": Standin.cmd_outcome,
    "file": Standin.cmd_file,
    "file-ready": Standin.cmd_file_ready,
    "reboot": Standin.cmd_reboot,
    "files": Standin.cmd_files,
    "status": Standin.cmd_status,
    "set": Standin.cmd_set,
    "show": Standin.cmd_show,
    "send": Standin.cmd_send,
    "frame": Standin.cmd_frame,
    "hangup": Standin.cmd_hangup,
    "requests": Standin.cmd_requests,
    "echo": Standin.cmd_echo,
    "quit": Standin.cmd_quit,
    "sync": Standin.cmd_sync,
}


def main():
    parser = argparse.ArgumentParser(description="Tunevo device stand-in")
    parser.add_argument("--model", required=True)
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--tcp", action="store_true")
    group.add_argument("--pty", action="store_true")
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    Standin(device_model.Device.load(options.model), options.pty, options.seed).run()


if __name__ == "__main__":
    main()
