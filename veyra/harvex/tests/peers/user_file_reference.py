#!/usr/bin/env python3
"""A second, independent reading and writing of the datalogger user file, for
the tests to check the C++ class against.

    user_file_reference.py write SEED   accounts on stdin -> the file on stdout
    user_file_reference.py read SEED    the file on stdin -> accounts on stdout

Accounts are lines "realm <hex>" (first) and "account <name hex> <password
hex> <level>", "-" standing for no bytes. SEED is the scrambler's starting value (decimal or 0x...).

Scrambling: a 16-bit state, high byte H and low byte L; for each byte
K = (L + rotl8(H, 1)) mod 256, out = in XOR K, then L = H, H = K. The
scrambled bytes are Base64 (RFC 4648, "=" padding) in the file. This reader
knows only the plain shape the writer makes (one record a line, CR LF).
"""

import base64
import sys


def scramble(data, seed):
    high, low = (seed >> 8) & 0xFF, seed & 0xFF
    out = bytearray()
    for byte in data:
        rotated = ((high << 1) | (high >> 7)) & 0xFF
        key = (low + rotated) & 0xFF
        out.append(byte ^ key)
        low, high = high, key
    return bytes(out)


def hex_of(data):
    return data.hex() or "-"


def bytes_of(text):
    return b"" if text == "-" else bytes.fromhex(text)


def write(seed):
    lines = sys.stdin.read().splitlines()
    out = bytearray()
    for line in lines:
        words = line.split()
        if not words:
            continue
        if words[0] == "realm":
            out += bytes_of(words[1]) + b"\r\n"
        elif words[0] == "account":
            name = bytes_of(words[1])
            password = bytes_of(words[2])
            level = int(words[3])
            field = base64.b64encode(scramble(password, seed))
            out += name + b":" + field + b":" + str(level).encode() + b"\r\n"
    sys.stdout.buffer.write(bytes(out))


def read(seed):
    data = sys.stdin.buffer.read()
    lines = data.split(b"\r\n")
    print("realm", hex_of(lines[0]))
    for line in lines[1:]:
        if not line:
            continue
        name, field, level = line.split(b":")
        password = scramble(base64.b64decode(field), seed).split(b"\0")[0]
        print("account", hex_of(name), hex_of(password), int(level))


def main():
    seed = int(sys.argv[2], 0)
    {"write": write, "read": read}[sys.argv[1]](seed)


if __name__ == "__main__":
    main()
