#!/usr/bin/env python3
"""What a terminal must do with the bytes a device sends, written apart from
the C++ code: random streams of plain bytes with framed packets of the
configuration protocol between them (framed by the device stand-in's own
wire module), cut into random blocks, with pauses and resumes between the
blocks; for each, what the screen must show and what an export must hold.

    terminal_reference.py SEED COUNT

Writes, for each stream:

    stream N
    block HEX          bytes as they arrive
    pause | resume     the Pause box set or cleared before the next block
    shown HEX          everything the screen got, in order
    exported HEX       everything an export written from the start holds

A frame is taken out whole, however it is cut; every other byte is shown
once, and exported once as it arrives. While paused, the newest 32768 bytes
are held and shown once at the resume.
"""

import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[6] / "standins" / "tunevo_device"))
import tunevo_wire  # noqa: E402

HELD_LIMIT = 32768


def plain_bytes(rng, count):
    # The delimiter is the one byte that never stands outside a frame.
    return bytes(rng.choice([b for b in range(256) if b != tunevo_wire.DELIMITER]) for _ in range(count))


def a_frame(rng):
    body = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 60)))
    return tunevo_wire.encode(tunevo_wire.message(rng.randrange(1, 128), rng.randrange(256), body))


def stream(rng, big):
    wire = bytearray()
    for _ in range(rng.randrange(5, 30)):
        wire += plain_bytes(rng, rng.randrange(0, 40))
        if rng.randrange(2) == 0:
            wire += a_frame(rng)
    if big:
        # More than the pause holds, all while paused.
        wire += plain_bytes(rng, 40000)
    return bytes(wire)


def run(rng, index, out):
    big = index % 10 == 9
    wire = stream(rng, big)
    # The same stream cut anywhere, with the pause box changed between blocks.
    max_block = rng.choice([1, 3, 64, 2048])
    shown = bytearray()
    exported = bytearray()
    held = bytearray()
    paused = False
    out.write("stream %d\n" % index)
    if big:
        out.write("pause\n")
        paused = True
    # The reference's own frame removal: outside a frame every byte but the
    # delimiter is plain; a delimiter opens a frame that the next one ends.
    in_frame = False
    at = 0
    while at < len(wire):
        block = wire[at:at + 1 + rng.randrange(max_block)]
        at += len(block)
        out.write("block %s\n" % block.hex())
        passed = bytearray()
        for b in block:
            if b == tunevo_wire.DELIMITER:
                in_frame = not in_frame
            elif not in_frame:
                passed.append(b)
        exported += passed
        if paused:
            held += passed
            del held[:max(0, len(held) - HELD_LIMIT)]
        else:
            shown += passed
        if not big and rng.randrange(8) == 0:
            paused = not paused
            out.write("pause\n" if paused else "resume\n")
            if not paused:
                shown += held
                held.clear()
    if paused:
        out.write("resume\n")
        shown += held
        held.clear()
    out.write("shown %s\n" % shown.hex())
    out.write("exported %s\n" % exported.hex())


def main():
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    for index in range(count):
        run(rng, index, sys.stdout)


if __name__ == "__main__":
    main()
