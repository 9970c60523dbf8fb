#!/usr/bin/env python3
"""A satellite transmitter's text dialogue, standing in for a real one in the
tests.

    transmitter.py [--firmware 7.03] [--satellite GOES] [--seed N]

It holds the master side of a pseudo-terminal and prints "pty <slave path>",
then "ready". The client on the slave side talks to it as to a transmitter:

  - a carriage return on an empty line is a wake-up, answered with the
    prompt "\\r\\n>";
  - every character of a command line is echoed as it comes, its closing
    carriage return as "\\r\\n"; then the answer follows, each line ended by
    "\\r\\n", and the prompt: "RCFG\\r" gives "RCFG\\r\\n" "NESID=...\\r\\n" ...
    "\\r\\n>"; a setting written ("TCH=12\\r") answers "OK"; an error answers
    "ERROR: <why>".

Commands it knows: VER, SAT (firmware 7.0 and later), RCFG, TIME, POS, GPS,
RST, RTEMP, TML, MTML, RML, MRML, LTXS, KEY=VALUE for each setting that
firmware has (SAT=KIND too from 7.0; the configuration's keys are the ones
RCFG lists), DEFAULT, SAVE, RSTR (the saved configuration back), ETX,
CSMODE=SDC. Firmware before 6.0 has TPR and TIL and no TDF or RDF; from 8.0 the
position report's altitude line reads "Alt:" instead of "Alt".

Every line it prints starts with a word; traffic lines carry the seconds
since it started:

    in <t> <hex>            each chunk read from the link
    wake <t>                a carriage return on an empty line
    line <t> <hex>          a command line, without its carriage return
    fault <t> <name>        a fault applied to the wake-up or line just read
    saved | restored | defaults   the configuration saved, restored, reset
    pty <path> | hangup | ok <command> | error <text> | value <key> <text>

Commands on standard input, one a line (the input's end stops it):

    fault <name> [count=N|all] [match=TEXT|wake] [bytes=N] [keep=N]
        applies to the next N (1 by default) command lines that start with
        TEXT (letter case ignored; any line without match=), or with
        match=wake to wake-ups; the faults:
          silent     nothing at all: no echo, answer or prompt
          no-echo    the answer and prompt without the echo
          no-prompt  the echo and answer without the closing prompt
          refuse     the echo, "ERROR: refused" and the prompt
          cut        the answer cut to its first keep=N bytes (default 0)
          stray      bytes=N (default 5) of noise before the echo
          split      everything written one byte at a time
          garbage    bytes=N (default 64) of noise in place of the answer
    faults clear
    mute on|off         mute: wake-ups and lines get nothing at all
    set KEY VALUE       a configuration value (as RCFG lists it), or one of
                        serial, firmware-line, time, temp, ltxs-lines, gps
                        (fix|nofix|lower: the position
                        and status in lower case "no gps fix"), transmitter
    show KEY            prints "value KEY VALUE" (saved:KEY for the saved one)
    hangup              closes the link (a new pty, its path printed)
    sync                takes the bytes already on the link; its "ok"
                        follows every line said before it
    quit
"""

import argparse
import os
import random
import select
import selectors
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tunevo_device"))

import tunevo_device  # noqa: E402
from tunevo_device import PtyLink, say, stamp  # noqa: E402

PROMPT = b"\r\n>"
LONGEST_LINE = 256


def version_tuple(text):
    parts = []
    for word in text.split("."):
        digits = "".join(c for c in word if c.isdigit())
        parts.append(int(digits or "0"))
    return tuple(parts)


# -- the transmitter's configuration ----------------------------------------

# Keys in the order RCFG lists them, with the firmware range that has them
# (inclusive; None for no bound) and whether the value is a number.
CONFIG_KEYS = [
    ("NESID", None, None, False),
    ("TCH", None, None, True),
    ("TBR", None, None, True),
    ("TIN", None, None, False),
    ("FTT", None, None, False),
    ("TWL", None, None, True),
    ("CMSG", None, None, False),
    ("TDF", (6, 0), None, False),
    ("EBM", None, None, False),
    ("TPR", None, (5, 255), False),
    ("TIL", None, (5, 255), False),
    ("RCH", None, None, True),
    ("RBR", None, None, True),
    ("RIN", None, None, True),
    ("RPC", None, None, True),
    ("RRC", None, None, True),
    ("RDF", (6, 0), None, False),
    ("RMC", None, None, False),
    ("GIN", None, None, False),
    ("IRC", None, None, False),
]

FACTORY = {
    "NESID": "00000000", "TCH": "0", "TBR": "300", "TIN": "00:01:00:00", "FTT": "00:00:00", "TWL": "10",
    "CMSG": "Y", "TDF": "A", "EBM": "N", "TPR": "S", "TIL": "N", "RCH": "0", "RBR": "300", "RIN": "20",
    "RPC": "50", "RRC": "2", "RDF": "A", "RMC": "N", "GIN": "00:00:00", "IRC": "N",
}

# What a fresh stand-in holds: a configured transmitter, not a factory one.
CONFIGURED = dict(FACTORY, NESID="CE1234A6", TCH="95", TIN="00:01:00:00", FTT="00:05:10", TWL="15",
                  RCH="12", RIN="45", RPC="3")

BIT_RATES = ("100", "300", "1200")


class Transmitter:
    def __init__(self, firmware, satellite):
        self.firmware_text = firmware
        self.firmware = version_tuple(firmware)
        self.satellite = satellite
        self.keys = [k for k, low, high, _ in CONFIG_KEYS
                     if (low is None or self.firmware >= low) and (high is None or self.firmware <= high)]
        self.numeric = {k for k, _, _, number in CONFIG_KEYS if number}
        self.config = {k: CONFIGURED[k] for k in self.keys}
        if satellite.upper() == "METEOSAT_SRD":
            self.config.update(TBR="100", RBR="100", TDF="ASCII", RDF="ASCII")
        self.saved = dict(self.config)
        self.status = {
            "serial": "40315", "firmware-line": firmware + " Jun 04 2024", "time": "2026/12/17 14:40:00",
            "temp": "24.5 C", "ltxs-lines": "3", "gps": "fix", "transmitter": "Enabled",
        }

    def has_satellite(self):
        return self.firmware >= (7, 0)

    # Each answer is a list of lines (no line ends).

    def answer(self, line):
        word = line.strip()
        upper = word.upper()
        if "=" in word:
            key, value = word.split("=", 1)
            return self.write(key.strip().upper(), value)
        handler = getattr(self, "cmd_" + upper.lower(), None) if upper.isalpha() else None
        if handler is None:
            return ["ERROR: unknown command"]
        return handler()

    def write(self, key, value):
        if key == "SAT" and self.has_satellite():
            self.satellite = value
            return ["OK"]
        if key == "CSMODE":
            return ["OK"] if value.upper() == "SDC" else ["ERROR: invalid value"]
        if key not in self.keys:
            return ["ERROR: unknown setting " + key]
        if key in self.numeric and not value.isdigit():
            return ["ERROR: invalid value"]
        if key in ("TBR", "RBR") and value not in BIT_RATES:
            return ["ERROR: invalid bit rate"]
        self.config[key] = value
        return ["OK"]

    def cmd_ver(self):
        return ["Serial Number: " + self.status["serial"], "Hardware Version: 2.1",
                "Firmware Version: " + self.status["firmware-line"], "GPS NP Version: 1.40"]

    def cmd_sat(self):
        if not self.has_satellite():
            return ["ERROR: unknown command"]
        return ["SAT=" + self.satellite]

    def cmd_rcfg(self):
        return [k + "=" + self.config[k] for k in self.keys]

    def cmd_time(self):
        return ["TIME=" + self.status["time"]]

    def cmd_pos(self):
        if self.status["gps"] == "lower":
            return ["Lat: no gps fix", "Long: no gps fix", "Alt: no gps fix"]
        if self.status["gps"] != "fix":
            return ["No fix available"]
        altitude = "Alt: 1402.5 m" if self.firmware >= (8, 0) else "Alt 1402.5 m"
        return ["Time of fix: 14:39:12", "Lat: 41.7520", "Long: -111.8322", altitude]

    def cmd_gps(self):
        if self.status["gps"] == "lower":
            return ["no gps fix"]
        return ["SV  Elev  Azim  SNR", "04    62   112   44", "09    35   250   39"]

    def cmd_rst(self):
        return ["Failsafe: OK", "Supply Voltage: 12.6 V", "Next Timed TX: 00:00:42", "Next Random TX: --",
                "Transmitter: " + self.status["transmitter"]]

    def cmd_rtemp(self):
        return ["Temp = " + self.status["temp"]]

    def cmd_tml(self):
        return ["Timed Message Length=32"]

    def cmd_mtml(self):
        return ["Maximum Timed Message Length=1500"]

    def cmd_rml(self):
        return ["Random Message Length=0"]

    def cmd_mrml(self):
        return ["Maximum Random Message Length=256"]

    def cmd_ltxs(self):
        count = int(self.status["ltxs-lines"])
        return ["Last TX %d: 2026/12/17 14:%02d:00 OK" % (i + 1, 30 + i) for i in range(count)]

    def cmd_default(self):
        self.config = {k: FACTORY[k] for k in self.keys}
        say("defaults")
        return ["OK"]

    def cmd_save(self):
        self.saved = dict(self.config)
        say("saved")
        return ["OK"]

    def cmd_rstr(self):
        self.config = dict(self.saved)
        say("restored")
        return ["OK"]

    def cmd_etx(self):
        return ["Transmitter enabled", "OK"]


# -- faults ------------------------------------------------------------------


FAULT_NAMES = ("silent", "no-echo", "no-prompt", "refuse", "cut", "stray", "split", "garbage")


class Fault:
    def __init__(self, name, params):
        if name not in FAULT_NAMES:
            raise ValueError("unknown fault " + name)
        self.name = name
        count = params.pop("count", "1")
        self.count = None if count == "all" else int(count)
        self.match = params.pop("match", None)
        self.params = params

    def matches(self, line):
        """line is None for a wake-up."""
        if self.match is None:
            return line is not None
        if self.match.lower() == "wake":
            return line is None
        return line is not None and line.upper().startswith(self.match.upper())


# -- the stand-in --------------------------------------------------------------


class Standin:
    def __init__(self, transmitter, seed):
        self.tx = transmitter
        self.rng = random.Random(seed)
        self.selector = selectors.DefaultSelector()
        self.link = None
        self.line = b""
        self.faults = []
        self.muted = False
        self.running = True
        self.stdin_buffer = b""

    def attach(self):
        self.link = PtyLink()
        self.line = b""
        self.selector.register(self.link, selectors.EVENT_READ, "link")
        say("pty", self.link.path)

    def detach(self):
        self.selector.unregister(self.link)
        self.link.close()
        self.link = None

    def run(self):
        self.attach()
        self.selector.register(sys.stdin.buffer.raw, selectors.EVENT_READ, "stdin")
        say("ready")
        while self.running:
            for key, _ in self.selector.select():
                if key.data == "stdin":
                    self.read_commands()
                elif key.data == "link" and key.fileobj is self.link:
                    self.read_link()

    # the link

    def read_link(self):
        data = self.link.read()
        if not data:
            return False
        say("in", stamp(), data.hex())
        for byte in data:
            self.on_byte(byte)
        return True

    def read_link_waiting(self):
        """Takes what already waits on the link, before a command that reports."""
        while self.link is not None and select.select([self.link], [], [], 0)[0]:
            if not self.read_link():
                return

    def take_fault(self, line):
        for fault in list(self.faults):
            if not fault.matches(line):
                continue
            if fault.count is not None:
                fault.count -= 1
                if fault.count <= 0:
                    self.faults.remove(fault)
            say("fault", stamp(), fault.name)
            return fault
        return None

    def on_byte(self, byte):
        if byte == 0x0D:
            line, self.line = self.line, b""
            if not line:
                say("wake", stamp())
                fault = self.take_fault(None)
                if not self.muted and (fault is None or fault.name != "silent"):
                    self.write(PROMPT, fault)
                return
            self.on_line(line)
            return
        if byte == 0x0A:
            return
        self.line += bytes([byte])
        if len(self.line) > LONGEST_LINE:
            # A line that never ends is no command: dropped unanswered.
            self.line = b""

    def on_line(self, line):
        say("line", stamp(), line.hex())
        text = line.decode("latin-1")
        fault = self.take_fault(text)
        if self.muted or (fault is not None and fault.name == "silent"):
            return
        name = fault.name if fault is not None else None
        if name == "refuse":
            lines = ["ERROR: refused"]
        else:
            lines = self.tx.answer(text)
        answer = b"".join(l.encode("latin-1") + b"\r\n" for l in lines)
        if name == "cut":
            answer = answer[:int(fault.params.get("keep", "0"))]
        if name == "garbage":
            answer = self.noise(int(fault.params.get("bytes", "64")))
        echo = line + b"\r\n"
        out = b""
        if name == "stray":
            out += self.noise(int(fault.params.get("bytes", "5")))
        if name != "no-echo":
            out += echo
        out += answer
        if name != "no-prompt":
            out += PROMPT
        self.write(out, fault)

    def noise(self, count):
        # No carriage returns, so the noise never holds a prompt.
        return bytes(self.rng.choice([b for b in range(0x20, 0x7F) if b != ord(">")]) for _ in range(count))

    def write(self, data, fault):
        if fault is not None and fault.name == "split":
            for i in range(len(data)):
                self.link.write(data[i:i + 1])
                time.sleep(0.002)
            return
        self.link.write(data)

    # commands

    # Command lines are read as the device stand-in reads them: "ok" or
    # "error" after each, and the input's end stops the stand-in.
    read_commands = tunevo_device.Standin.read_commands

    def command(self, text):
        words = text.split()
        verb, args = words[0], words[1:]
        if verb == "fault":
            params = dict(a.split("=", 1) for a in args[1:])
            self.faults.append(Fault(args[0], params))
        elif verb == "faults" and args == ["clear"]:
            self.faults = []
        elif verb == "mute" and args in (["on"], ["off"]):
            self.muted = args == ["on"]
        elif verb == "set" and len(args) >= 2:
            key, value = args[0], " ".join(args[1:])
            if key in self.tx.status:
                self.tx.status[key] = value
            elif key.upper() in self.tx.config:
                self.tx.config[key.upper()] = value
            else:
                raise ValueError("unknown key " + key)
        elif verb == "show" and len(args) == 1:
            key = args[0]
            if key.startswith("saved:"):
                say("value", key, self.tx.saved.get(key[6:].upper(), ""))
            elif key.lower() == "sat":
                say("value", key, self.tx.satellite)
            else:
                say("value", key, self.tx.config.get(key.upper(), self.tx.status.get(key, "")))
        elif verb == "hangup":
            say("hangup")
            self.detach()
            self.attach()
        elif verb == "sync":
            # A test syncs to read the log up to now: bytes that reached the
            # link before the command belong in it, though the selector may
            # have handed over the command first.
            self.read_link_waiting()
        elif verb == "quit":
            self.running = False
        else:
            raise ValueError("unknown command")


def main():
    parser = argparse.ArgumentParser(description="Satellite transmitter stand-in")
    parser.add_argument("--firmware", default="7.03")
    parser.add_argument("--satellite", default="GOES")
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    Standin(Transmitter(options.firmware, options.satellite), options.seed).run()


if __name__ == "__main__":
    main()
