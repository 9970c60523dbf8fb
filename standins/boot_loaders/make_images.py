#!/usr/bin/env python3
"""Image generators for the boot-loader stand-ins' tests, one sub-command a
format; each writes the file and prints one line "sig <decimal>" (the
signature of the whole file) and what the format adds.

  hex OUT --model TEXT --address HEX [--records N] [--no-end] [--last-no-lf]
  srec OUT [--records N]
  boot OUT --order be|le --code N --length N [--boot-segment N] [--filter N]
  object OUT --segment 16384|32768 --code N --model TEXT --size N
"""
import argparse
import random
import sys

from sig import sig


def hex_record(count_addr_type_data):
    body = bytes(count_addr_type_data)
    check = (-sum(body)) & 0xFF
    return ":" + body.hex().upper() + "%02X" % check


def make_hex(args):
    rnd = random.Random(args.seed)
    lines = []
    address = int(args.address, 16)
    if address > 0xFFFF:
        seg = address >> 16
        lines.append(hex_record([2, 0, 0, 4, seg >> 8, seg & 0xFF]))
    model = args.model.encode() + b"\0"
    lines.append(hex_record([len(model), (address >> 8) & 0xFF, address & 0xFF, 0] + list(model)))
    for i in range(args.records):
        data = [rnd.randrange(256) for _ in range(16)]
        at = 0x8000 + 16 * i
        lines.append(hex_record([16, (at >> 8) & 0xFF, at & 0xFF, 0] + data))
    if not args.no_end:
        lines.append(":00000001FF")
    text = "\r\n".join(lines)
    if not args.last_no_lf:
        text += "\r\n"
    data = text.encode()
    open(args.out, "wb").write(data)
    print("sig %d" % sig(data))
    print("lines %d" % len(lines))


def s_record(kind, body):
    check = (~sum(body)) & 0xFF
    return "S%d" % kind + bytes(body).hex().upper() + "%02X" % check


def make_srec(args):
    rnd = random.Random(args.seed)
    lines = [s_record(0, [3, 0, 0, 0x48])]
    for i in range(args.records):
        data = [rnd.randrange(256) for _ in range(16)]
        at = 16 * i
        lines.append(s_record(1, [len(data) + 3, at >> 8, at & 0xFF] + data))
    lines.append(s_record(9, [3, 0, 0]))
    data = ("\r\n".join(lines) + "\r\n").encode()
    open(args.out, "wb").write(data)
    print("sig %d" % sig(data))
    print("lines %d" % len(lines))


def boot_block(order, code, length, boot, rnd):
    data = bytearray(rnd.randrange(256) for _ in range(length))
    if boot:
        boot_sig = sig(data[:boot - 2])
        os_sig = sig(data[boot + 16:])
    else:
        boot_sig = 0
        os_sig = sig(data)
    e = "big" if order == "be" else "little"
    last = (code << 16) | boot_sig
    return os_sig.to_bytes(2, e) + length.to_bytes(4, e) + last.to_bytes(4, e) + bytes(data)


def make_boot(args):
    rnd = random.Random(args.seed)
    data = boot_block(args.order, args.code, args.length, args.boot_segment, rnd)
    if args.filter:
        data += boot_block("le", 0x2362, args.filter, 0, rnd)
    open(args.out, "wb").write(data)
    print("sig %d" % sig(data))
    print("send %d" % (args.length + 10))


def make_object(args):
    rnd = random.Random(args.seed)
    data = bytearray(rnd.randrange(256) for _ in range(args.size))
    data[0x3FE0:0x3FE2] = args.code.to_bytes(2, "big")
    model = args.model.encode() + b"\0"
    data[0x3FE2:0x3FE2 + len(model)] = model
    seg = args.segment
    for start in range(0, args.size, seg):
        end = min(start + seg, args.size)
        if seg == 32768:
            data[start:start + 2] = sig(data[start + 2:end]).to_bytes(2, "big")
        else:
            data[start + 0x3FFE:start + 0x4000] = sig(data[start:start + 0x3FFE]).to_bytes(2, "big")
    open(args.out, "wb").write(data)
    print("sig %d" % sig(data))


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="kind", required=True)
    h = sub.add_parser("hex")
    h.add_argument("out")
    h.add_argument("--model", required=True)
    h.add_argument("--address", required=True)
    h.add_argument("--records", type=int, default=4)
    h.add_argument("--no-end", action="store_true")
    h.add_argument("--last-no-lf", action="store_true")
    s = sub.add_parser("srec")
    s.add_argument("out")
    s.add_argument("--records", type=int, default=4)
    b = sub.add_parser("boot")
    b.add_argument("out")
    b.add_argument("--order", choices=["be", "le"], required=True)
    b.add_argument("--code", type=lambda x: int(x, 0), required=True)
    b.add_argument("--length", type=int, required=True)
    b.add_argument("--boot-segment", type=int, default=0)
    b.add_argument("--filter", type=int, default=0)
    o = sub.add_parser("object")
    o.add_argument("out")
    o.add_argument("--segment", type=int, choices=[16384, 32768], required=True)
    o.add_argument("--code", type=lambda x: int(x, 0), required=True)
    o.add_argument("--model", required=True)
    o.add_argument("--size", type=int, required=True)
    for p in (h, s, b, o):
        p.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    {"hex": make_hex, "srec": make_srec, "boot": make_boot, "object": make_object}[args.kind](args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
