#!/usr/bin/env python3
"""The forms of logger table values, worked out from their description with
the standard library alone (struct for the stored and binary bytes, json for
the JSON texts), for the value tests to hold the C++ classes against.

  value_forms.py expected     one JSON line per test vector: the data type
                              code, the stored bytes and every form the value
                              must give (text, binary form, numeric reading,
                              SQL type, whether the bytes are the binary form)
  value_forms.py check-json   reads "code hex json to_json" lines (tab
                              separated), parses both JSON texts with json and
                              prints one line per text that does not stand
                              for the value; nothing when all agree
  value_forms.py fs2          one line per FS2 word 0..65535: the word, the
                              bits of its double, its text, and the word that
                              text encodes to
"""

import datetime
import json
import math
import random
import struct
import sys

EPOCH = datetime.datetime(1990, 1, 1)
NSEC = 1_000_000_000

# code: (struct format of the stored bytes or a family name, SQL type)
INTEGERS = {
    1: ('>B', 'VARCHAR(1)'), 4: ('>b', 'VARCHAR(1)'),
    2: ('>H', 'DECIMAL(5,0)'), 21: ('<H', 'DECIMAL(5,0)'),
    5: ('>h', 'DECIMAL(5,0)'), 19: ('<h', 'DECIMAL(5,0)'),
    3: ('>I', 'DECIMAL(10,0)'), 22: ('<I', 'DECIMAL(10,0)'),
    6: ('>i', 'DECIMAL(10,0)'), 20: ('<i', 'DECIMAL(10,0)'),
    32: ('>q', 'DECIMAL(20,0)'), 33: ('<q', 'DECIMAL(20,0)'),
}
FLOATS = {9: '>', 24: '<'}
DOUBLES = {18: '>', 25: '<'}
BOOLS = {10: 1, 30: 2, 31: 4}
STAMPS = {13: 6, 14: 8, 23: 8, 28: 8, 29: 8}
UNSUPPORTED = {8, 12, 15, 16, 26, 27}
# The codes whose stored bytes already are the binary form.
NATIVE = {10, 17, 19, 21, 20, 22, 24, 7, 23, 11}


# ---- FS2, the two-byte decimal float ----------------------------------------------------

def fs2_decode(word):
    if word == 0x1FFF:
        return math.inf
    if word == 0x9FFF:
        return -math.inf
    if word == 0x9FFE:
        return math.nan
    magnitude = word & 0x1FFF
    value = float(magnitude)
    for _ in range((word >> 13) & 3):
        value /= 10.0
    if word & 0x8000 and magnitude:
        value = -value
    return single(value)


def fs2_encode(x):
    if math.isnan(x):
        return 0x9FFE
    if math.isinf(x):
        return 0x1FFF if x > 0 else 0x9FFF
    sign = 0x8000 if x < 0 else 0
    a = abs(x)
    if a < 8:
        places, magnitude = 3, int(1000 * a + 0.5)
    elif a < 80:
        places, magnitude = 2, int(100 * a + 0.5)
    elif a < 800:
        places, magnitude = 1, int(10 * a + 0.5)
    elif a < 7999:
        places, magnitude = 0, int(a + 0.5)
    else:
        places, magnitude = 0, 7999
    return sign | places << 13 | magnitude


# ---- numbers as the value classes see them -----------------------------------------------

def single(x):
    """x rounded to single precision (beyond its range an infinity)."""
    if math.isfinite(x) and abs(x) > 3.4028234663852886e38:
        return math.copysign(math.inf, x)
    return struct.unpack('<f', struct.pack('<f', x))[0]


def float_bits_to_double_bits(bits):
    """The double of a single's bits, NaN payloads kept as the hardware does;
    signalling NaNs first become the quiet NaN 0x7FC00000."""
    exponent, mantissa = (bits >> 23) & 0xFF, bits & 0x7FFFFF
    if exponent == 0xFF and mantissa:
        if not mantissa & 0x400000:
            bits, mantissa = 0x7FC00000, 0x400000
        return (bits >> 31) << 63 | 0x7FF << 52 | mantissa << 29
    return struct.unpack('<Q', struct.pack('<d', struct.unpack('<f', struct.pack('<I', bits))[0]))[0]


def double_of_bits(bits):
    return struct.unpack('<d', struct.pack('<Q', bits))[0]


def bits_of(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def quiet_double_bits(bits):
    """Every NaN pattern of a double reads as the one quiet NaN."""
    return 0x7FF8000000000000 if math.isnan(double_of_bits(bits)) else bits


def float_text(x, precision):
    """The stream's general form with the class's precision; specials quoted."""
    if math.isnan(x):
        return '"NAN"'
    if math.isinf(x):
        return '"INF"' if x > 0 else '"-INF"'
    return '%.*g' % (precision, x)


def stamp_text(nanoseconds, separator):
    seconds, fraction = divmod(nanoseconds, NSEC)
    text = (EPOCH + datetime.timedelta(seconds=seconds)).strftime('%Y-%m-%d' + separator + '%H:%M:%S')
    if fraction:
        text += '.' + ('%09d' % fraction).rstrip('0')
    return text


def stamp_of(code, data):
    if code == 13:
        return int.from_bytes(data, 'big') * 10000
    if code in (14, 23):
        order = '>' if code == 14 else '<'
        seconds, nanoseconds = struct.unpack(order + 'II', data)
        return seconds * NSEC + nanoseconds
    return struct.unpack(('<' if code == 28 else '>') + 'q', data)[0]


def trunc_div(a, b):
    return -(-a // b) if (a < 0) != (b < 0) and a % b else a // b


# ---- the forms of one value --------------------------------------------------------------

def forms(code, data):
    """Every form of the value stored as data under the data type code; None
    for a code the factory refuses."""
    if code in UNSUPPORTED:
        return None
    number = None          # the numeric reading (to_double), None when there is none
    if code in INTEGERS:
        fmt, sql = INTEGERS[code]
        value = struct.unpack(fmt, data)[0]
        text = str(value)
        if code in (32, 33):
            limited = max(-2147483647, min(2147483647, value))
            binary = struct.pack('<i', limited)
        else:
            binary = struct.pack('<' + fmt[1], value)
        number = bits_of(float(value))
    elif code in FLOATS:
        bits = struct.unpack(FLOATS[code] + 'I', data)[0]
        number = float_bits_to_double_bits(bits)
        value = double_of_bits(number)
        text, sql = float_text(value, 7), 'FLOAT'
        mapped = bits if not (((bits >> 23) & 0xFF) == 0xFF and bits & 0x7FFFFF and not bits & 0x400000) else 0x7FC00000
        binary = struct.pack('<I', mapped)
    elif code in DOUBLES:
        number = quiet_double_bits(struct.unpack(DOUBLES[code] + 'Q', data)[0])
        text, sql = float_text(double_of_bits(number), 15), 'FLOAT'
        binary = struct.pack('<Q', number)
    elif code == 7:
        value = fs2_decode(struct.unpack('>H', data)[0])
        number = 0x7FF8000000000000 if math.isnan(value) else bits_of(value)
        text, sql, binary = float_text(value, 5), 'FLOAT', data
    elif code in BOOLS:
        truth = any(data)
        text = ('1' if truth else '0') if code == 30 else ('-1' if truth else '0')
        sql = {10: 'VARCHAR(1)', 30: 'DECIMAL(5,0)', 31: 'DECIMAL(9,0)'}[code]
        binary = data if code == 10 else bytes([0xFF if truth else 0])
        number = bits_of(-1.0 if truth else 0.0)
    elif code == 17:
        text = ''.join('1' if data[0] >> bit & 1 else '0' for bit in range(8))
        sql, binary, number = 'Char(8)', data, bits_of(float(data[0]))
    elif code in STAMPS:
        count = stamp_of(code, data)
        text, sql = stamp_text(count, ' '), 'TIMESTAMP'
        seconds = trunc_div(count, NSEC) & 0xFFFFFFFF
        binary = struct.pack('<II', seconds, count % NSEC)
    elif code == 11:
        text = data.split(b'\0')[0].decode('utf-8')
        sql, binary = 'CHAR(%d)' % len(data), data
    else:
        raise ValueError('no such code %d' % code)
    return {'text': text, 'binary': binary.hex(), 'double': None if number is None else '%016x' % number,
            'sql': sql, 'native': code in NATIVE}


def vectors():
    """(code, stored bytes): edge values and random ones for every code."""
    rng = random.Random(31)
    for code in range(1, 34):
        if code in UNSUPPORTED:
            yield code, bytes(4)
            continue
        if code in INTEGERS:
            fmt = INTEGERS[code][0]
            size = struct.calcsize(fmt)
            bits = size * 8
            signed = fmt[1].islower()
            low, high = (-(1 << (bits - 1)), (1 << (bits - 1)) - 1) if signed else (0, (1 << bits) - 1)
            edges = {low, high, 0, 1, -1 if signed else 2, 255 if bits > 8 else 100}
            if bits == 64:
                edges |= {2**31, -2**31, 2**31 - 1, -2**31 + 1, 2**53 + 1}
            values = sorted(edges) + [rng.randint(low, high) for _ in range(20)]
            for v in values:
                yield code, struct.pack(fmt, v)
        elif code in FLOATS:
            order = FLOATS[code]
            patterns = [0x00000000, 0x80000000, 0x3F800000, 0xBFC00000, 0x7F800000, 0xFF800000, 0x7FC00000,
                        0xFFC00001, 0x7F800001, 0xFFBFFFFF, 0x7F7FFFFF, 0x00000001, 0x3EAAAAAB]
            patterns += [rng.getrandbits(32) for _ in range(40)]
            for p in patterns:
                yield code, struct.pack(order + 'I', p)
        elif code in DOUBLES:
            order = DOUBLES[code]
            patterns = [0, 1 << 63, bits_of(1.0), bits_of(-2.5), bits_of(math.inf), bits_of(-math.inf),
                        0x7FF8000000000000, 0xFFF0000000000001, 0x7FF4000000000000, bits_of(1e300), bits_of(1 / 3),
                        bits_of(123456789012345.6), 1]
            patterns += [rng.getrandbits(64) for _ in range(40)]
            for p in patterns:
                yield code, struct.pack(order + 'Q', p)
        elif code == 7:
            for w in [0x0000, 0x8000, 0x7FFF, 0x1FFF, 0x9FFF, 0x9FFE, 0x6000, 0xE9C4] + \
                     [rng.getrandbits(16) for _ in range(20)]:
                yield code, struct.pack('>H', w)
        elif code in BOOLS:
            size = BOOLS[code]
            for raw in [bytes(size), b'\xff' * size, b'\x01' + bytes(size - 1), bytes(size - 1) + b'\x01']:
                yield code, raw
        elif code == 17:
            for b in [0, 1, 0x80, 0x81, 0xFF, 0x5A]:
                yield code, bytes([b])
        elif code in STAMPS:
            size = STAMPS[code]
            counts = [0, 1, 999_999_999, NSEC, 1_234_567_890_123_456_789, 86_400 * NSEC - 1,
                      rng.randrange(0, 3_000_000_000) * NSEC + rng.randrange(NSEC)]
            for count in counts:
                if code == 13:
                    yield code, (count // 10000).to_bytes(6, 'big')
                elif code in (14, 23):
                    yield code, struct.pack(('>' if code == 14 else '<') + 'II', count // NSEC, count % NSEC)
                else:
                    yield code, struct.pack(('<' if code == 28 else '>') + 'q', count)
            if code in (28, 29):
                yield code, struct.pack(('<' if code == 28 else '>') + 'q', -315_532_800 * NSEC + 5)
        elif code == 11:
            samples = [b'\0', b'a', b'abc\0', b'ab\0cd', b'quote"back\\slash', b'tab\tline\ncr\r',
                       'caf\u00e9'.encode(), b'full', b'\x01\x1f']
            for s in samples:
                yield code, s


def expected():
    for code, data in vectors():
        row = {'code': code, 'hex': data.hex()}
        f = forms(code, data)
        if f is None:
            row['unsupported'] = True
        else:
            row.update(f)
        print(json.dumps(row))


# ---- JSON texts against the value ----------------------------------------------------------

def json_stands_for(code, data, parsed, to_json):
    """Whether a parsed JSON value stands for the stored value. to_json: the
    JSON value of the value (numbers with 15 digits), else its JSON text."""
    f = forms(code, data)
    if code in BOOLS:
        return parsed is any(data)
    if code in (17, 11) or code in STAMPS:
        if code in STAMPS:
            return parsed == stamp_text(stamp_of(code, data), 'T')
        return parsed == f['text']
    # Numbers: the reading written with the form's precision, the specials as text.
    value = double_of_bits(int(f['double'], 16))
    if code in INTEGERS and not to_json:
        return parsed == struct.unpack(INTEGERS[code][0], data)[0]
    precision = 15 if to_json else {9: 7, 24: 7, 18: 15, 25: 15, 7: 5}.get(code, 15)
    if math.isnan(value) or math.isinf(value):
        return parsed == float_text(value, precision).strip('"')
    return isinstance(parsed, (int, float)) and not isinstance(parsed, bool) and \
        float(parsed) == float('%.*g' % (precision, value))


def check_json():
    for line in sys.stdin:
        code, hexdata, json_text, to_json_text = line.rstrip('\n').split('\t')
        code, data = int(code), bytes.fromhex(hexdata)
        for name, text, is_value in (('format_json', json_text, False), ('to_json', to_json_text, True)):
            try:
                parsed = json.loads(text)
            except ValueError as e:
                print('%d %s %s: not JSON (%s): %s' % (code, hexdata, name, e, text))
                continue
            if not json_stands_for(code, data, parsed, is_value):
                print('%d %s %s: %s does not stand for the value' % (code, hexdata, name, text))


def fs2_table():
    for word in range(65536):
        value = fs2_decode(word)
        text = float_text(value, 5)
        reread = {'"NAN"': math.nan, '"INF"': math.inf, '"-INF"': -math.inf}.get(text)
        if reread is None:
            reread = float(text)
        bits = 0x7FF8000000000000 if math.isnan(value) else bits_of(value)
        print('%04x %016x %s %04x' % (word, bits, text, fs2_encode(reread)))


if __name__ == '__main__':
    {'expected': expected, 'check-json': check_json, 'fs2': fs2_table}[sys.argv[1]]()
