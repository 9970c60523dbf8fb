#!/usr/bin/env python3
"""A cable under the serial loopback test: the far end of a pty that plays
what a bridged (or open) connector does.

    loopback_peer.py MODE

Prints "pty <path>" and then "ready"; every chunk read is logged as
"in <count>". The modes:

    echo      every byte back as it came (pins bridged all along)
    silence   nothing back (pins never bridged)
    tail      only the last 100 bytes of the first block back
    noise     4 bytes of noise, then every byte back
    changed   every byte back, the 10th of the first block changed

The input's end stops it.
"""
import os
import pty
import selectors
import sys
import termios
import tty


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else "echo"
    master, slave = pty.openpty()
    tty.setraw(slave)
    attributes = termios.tcgetattr(slave)
    attributes[3] &= ~termios.ECHO
    termios.tcsetattr(slave, termios.TCSANOW, attributes)
    print("pty " + os.ttyname(slave), flush=True)
    print("ready", flush=True)
    selector = selectors.DefaultSelector()
    selector.register(master, selectors.EVENT_READ, "link")
    selector.register(sys.stdin, selectors.EVENT_READ, "input")
    seen = 0
    first_done = False
    noise_sent = False
    while True:
        for key, _ in selector.select():
            if key.data == "input":
                if not sys.stdin.readline():
                    return
                continue
            try:
                data = os.read(master, 4096)
            except OSError:
                continue
            if not data:
                continue
            print("in %d" % len(data), flush=True)
            if mode == "silence":
                continue
            if mode == "tail":
                start = seen
                seen += len(data)
                if not first_done and seen >= 1024:
                    first_done = True
                    keep = data[max(0, 1024 - 100 - start):1024 - start]
                    os.write(master, keep)
                continue
            if mode == "noise" and not noise_sent:
                noise_sent = True
                os.write(master, b"\x00\x13\x37\x42")
            if mode == "changed" and seen < 10 <= seen + len(data):
                data = bytearray(data)
                data[9 - seen] ^= 0x01
                data = bytes(data)
            seen += len(data)
            os.write(master, data)


if __name__ == "__main__":
    main()
