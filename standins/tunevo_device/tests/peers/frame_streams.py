#!/usr/bin/env python3
"""Random byte streams for the frame cross-check, decoded by the stand-in's
own codec.

    frame_streams.py <seed> <streams>

For each stream it prints "stream <hex>", then one "message <hex>" line for
every message its decoder accepts (fed in random chunks), then "end". The
streams mix good frames (rich in the delimiter and quote bytes), noise,
bad quotes, bad signatures, short and oversize frames, and frames cut off
at random places. Then, for a number of random messages, "encode <message
hex> <frame hex>" with the frame its codec writes (nullifier appended).
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))

import tunevo_wire as wire  # noqa: E402


def spicy_bytes(rng, count):
    """Random bytes, a good share of them the delimiter and the quote."""
    pool = [wire.DELIMITER, wire.QUOTE, 0xDC, 0xDD, wire.SYNC]
    return bytes(rng.choice(pool) if rng.random() < 0.3 else rng.randrange(256) for _ in range(count))


def good_message(rng, longest=200):
    return wire.message(rng.randrange(256), rng.randrange(256), spicy_bytes(rng, rng.randrange(0, longest)))


def piece(rng):
    kind = rng.choice(["good", "good", "good", "noise", "bad-quote", "bad-signature", "short", "oversize",
                       "cut", "wrong-sync", "limit"])
    if kind == "good":
        return wire.encode(good_message(rng))
    if kind == "noise":
        return spicy_bytes(rng, rng.randrange(1, 40))
    if kind == "bad-quote":
        framed = bytearray(wire.encode(good_message(rng)))
        at = rng.randrange(1, len(framed))
        framed[at:at] = bytes([wire.QUOTE, rng.choice([0x00, 0x41, wire.DELIMITER, wire.QUOTE, 0xDE])])
        return bytes(framed)
    if kind == "bad-signature":
        signed = bytearray(wire.sign(good_message(rng)))
        signed[rng.randrange(len(signed))] ^= 1 << rng.randrange(8)
        return wire.frame(bytes(signed))
    if kind == "short":
        return wire.frame(bytes([wire.SYNC]) + spicy_bytes(rng, rng.randrange(0, 4)))
    if kind == "oversize":
        body = spicy_bytes(rng, rng.randrange(1023, 1400))
        return wire.encode(wire.message(0x93, 1, body))
    if kind == "cut":
        framed = wire.encode(good_message(rng))
        return framed[:rng.randrange(1, len(framed))]
    if kind == "wrong-sync":
        return wire.encode(bytes([rng.choice([0x00, 0xF3, 0xBD])]) + good_message(rng)[1:])
    # Right at the size limit: 1024 bytes between the delimiters, or 1025.
    body_length = rng.choice([1019, 1020])
    return wire.encode(wire.message(0x8F, 2, spicy_bytes(rng, body_length)))


def main():
    seed, streams = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    out = sys.stdout
    for _ in range(streams):
        stream = b"".join(piece(rng) for _ in range(rng.randrange(1, 12)))
        out.write("stream %s\n" % stream.hex())
        decoder = wire.Decoder()
        at = 0
        while at < len(stream):
            size = rng.randint(1, 64)
            for result in decoder.feed(stream[at:at + size]):
                if result[0] == "message":
                    out.write("message %s\n" % result[1].hex())
            at += size
        out.write("end\n")
    for _ in range(200):
        message = good_message(rng, 300)
        out.write("encode %s %s\n" % (message.hex(), wire.encode(message).hex()))


if __name__ == "__main__":
    main()
