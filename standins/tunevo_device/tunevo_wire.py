"""The Tunevo framing as a device sees it, written from the protocol's
description alone.

A message is a header {0xF2, type, transaction number}, a body (numbers
big-endian) and two nullifier bytes that make the 16-bit signature of the
whole, started from 0xAAAA, come out 0. On the wire a message travels as

    0xBD <message, 0xBD sent as 0xBC 0xDD and 0xBC as 0xBC 0xDC> 0xBD

with at most 1024 bytes between the delimiters once unquoted. A receiver
takes a frame as a message when it has at least 5 bytes, a signature of 0
and 0xF2 first; everything else is dropped and reading goes on at the next
0xBD.
"""

SYNC = 0xF2
DELIMITER = 0xBD
QUOTE = 0xBC
SEED = 0xAAAA
MAX_FRAME = 1024
MIN_FRAME = 5
RESPONSE_BIT = 0x80

# Request types.
GET_SETTINGS = 15
SET_SETTINGS = 16
GET_SETTING_FRAGMENT = 17
SET_SETTING_FRAGMENT = 18
CONTROL = 19
FILE_FRAGMENT = 20
DISCOVERY = 23


def signature(data, seed=SEED):
    """The signature of the bytes, continued from seed."""
    sig = seed
    for b in data:
        hi = sig >> 8
        lo = sig & 0xFF
        t = (b + hi + ((lo << 1) & 0xFF) + (lo >> 7)) & 0xFF
        sig = (lo << 8) | t
    return sig


def _zeroing_byte(sig):
    lo = sig & 0xFF
    return (-(((lo << 1) & 0xFF) + (lo >> 7) + (sig >> 8))) & 0xFF


def nullifier(sig):
    """The two bytes that, appended, bring a signature of sig to 0."""
    first = _zeroing_byte(sig)
    second = _zeroing_byte(signature(bytes([first]), sig))
    return bytes([first, second])


def sign(message):
    """The message with its nullifier appended."""
    message = bytes(message)
    return message + nullifier(signature(message))


def quote(data):
    out = bytearray()
    for b in data:
        if b in (DELIMITER, QUOTE):
            out += bytes([QUOTE, b + 0x20])
        else:
            out.append(b)
    return bytes(out)


def frame(signed_message):
    """The wire bytes of a message that already ends with its nullifier."""
    return bytes([DELIMITER]) + quote(signed_message) + bytes([DELIMITER])


def encode(message):
    """Signs a message (header and body) and frames it."""
    return frame(sign(message))


def message(msg_type, tran_no, body=b""):
    return bytes([SYNC, msg_type & 0xFF, tran_no & 0xFF]) + bytes(body)


def accepts(content):
    """Whether the unquoted bytes of an ended frame make a message."""
    return len(content) >= MIN_FRAME and signature(content) == 0 and content[0] == SYNC


class Decoder:
    """Collects frames out of a byte stream that comes in chunks.

    feed() returns one entry per frame that ended (or broke) in the chunk:
    ("message", bytes without the nullifier) for an accepted one, or
    ("dropped", reason, bytes) for one that failed: "empty", "short",
    "signature", "sync", "quote", "overflow". Bytes before the first
    delimiter count as a frame of their own, as every receiver sees them.
    """

    def __init__(self):
        self.buffer = bytearray()
        self.quoted = False

    def reset(self):
        self.buffer = bytearray()
        self.quoted = False

    def feed(self, data):
        results = []
        for b in data:
            if self.quoted:
                self.quoted = False
                if b not in (0xDC, 0xDD):
                    results.append(("dropped", "quote", bytes(self.buffer)))
                    self.buffer = bytearray()
                    continue
                self.buffer.append(b - 0x20)
            elif b == QUOTE:
                self.quoted = True
                continue
            elif b == DELIMITER:
                results.append(self._ended(bytes(self.buffer)))
                self.buffer = bytearray()
                continue
            else:
                self.buffer.append(b)
            if len(self.buffer) > MAX_FRAME:
                results.append(("dropped", "overflow", bytes(self.buffer)))
                self.buffer = bytearray()
        return results

    @staticmethod
    def _ended(content):
        if not content:
            return ("dropped", "empty", content)
        if len(content) < MIN_FRAME:
            return ("dropped", "short", content)
        if signature(content) != 0:
            return ("dropped", "signature", content)
        if content[0] != SYNC:
            return ("dropped", "sync", content)
        return ("message", content[:-2])
