"""The 16-bit frame signature the boot loaders check, written from the
devices' documentation: seed 0xAAAA; per byte b, with lo and hi the
signature's halves and t = 2*lo + (1 if lo >= 0x80 else 0),
sig = (lo << 8) | ((t + b + hi) & 0xFF)."""


def sig(data, seed=0xAAAA):
    s = seed
    for b in data:
        lo = s & 0xFF
        hi = s >> 8
        t = 2 * lo + (1 if lo >= 0x80 else 0)
        s = ((lo << 8) | ((t + b + hi) & 0xFF)) & 0xFFFF
    return s


def nullifier(s):
    """The two bytes that bring the signature to 0 when appended."""
    for first in range(256):
        s1 = sig([first], s)
        for second in range(256):
            if sig([second], s1) == 0:
                return bytes([first, second])
    raise ValueError("no nullifier")


def frame(message):
    """0xBD, the bytes with 0xBD and 0xBC quoted as 0xBC and the byte + 0x20, 0xBD."""
    out = bytearray([0xBD])
    for b in message:
        if b in (0xBC, 0xBD):
            out += bytes([0xBC, b + 0x20])
        else:
            out.append(b)
    out.append(0xBD)
    return bytes(out)


def unframe(data):
    """The frames' unquoted contents in the bytes, in order."""
    frames, cur, inside, quote = [], bytearray(), False, False
    for b in data:
        if b == 0xBD:
            if inside and cur:
                frames.append(bytes(cur))
                inside = False
            else:
                inside = True
            cur = bytearray()
        elif inside:
            if quote:
                cur.append((b - 0x20) & 0xFF)
                quote = False
            elif b == 0xBC:
                quote = True
            else:
                cur.append(b)
    return frames


def config_message(msg_type, tran, body):
    m = bytes([0xF2, msg_type, tran]) + bytes(body)
    return m + nullifier(sig(m))
