#!/usr/bin/env python3
"""The 16-bit signatures of record descriptions and records, written from the
description of the data formats alone, as a peer for the tests of ours.

Reads one JSON array from standard input and prints one signature (decimal)
a line, in order. Each item is either

  {"desc": {"station": TEXT, "table": TEXT, "values": [VALUE, ...]},
   "begin": N, "end": N}
where VALUE is {"name": TEXT, "type": N, "subscripts": [N, ...],
                "units": TEXT, "process": TEXT},
  or
  {"record": {"stamp": N, "record_no": N, "image": HEX}}

and TEXT is a list of UTF-16 code units (so that every unit reaches us as it
is stored).

The signature: seed 0xAAAA; for each byte b, with lo and hi the low and high
bytes of the signature so far and t = 2*lo plus 1 when lo's top bit is set,
the new signature is lo << 8 | (t + b + hi) & 0xFF.

A description's: the station name, the table name, then for each field in
[begin, end) its name, its display subscripts (4 bytes each, little-endian),
its units and its process, each step continuing from the last. A text of n
units feeds the first n bytes of its little-endian UTF-16 form. Fields are
the values less the continuation characters of strings (type 11, subscripts,
last subscript not 1); a string field whose last subscript is 1 does not
show that subscript.

A record's: the stamp (signed 64-bit nanosecond count, 8 bytes
little-endian), the record number (4 bytes little-endian), then the image.
"""

import json
import struct
import sys


def signature(data, seed=0xAAAA):
    sig = seed
    for b in data:
        lo = sig & 0xFF
        hi = sig >> 8
        t = 2 * lo + (1 if lo >= 0x80 else 0)
        sig = (lo << 8) | ((t + b + hi) & 0xFF)
    return sig


def text_bytes(units):
    """The first n bytes of the UTF-16 storage of n units."""
    storage = b''.join(struct.pack('<H', u) for u in units)
    return storage[:len(units)]


def is_continuation(value):
    subs = value['subscripts']
    return value['type'] == 11 and len(subs) > 0 and subs[-1] != 1


def display_subscripts(value):
    subs = list(value['subscripts'])
    if value['type'] == 11 and subs and subs[-1] == 1:
        subs = subs[:-1]
    return subs


def description_signature(desc, begin, end):
    sig = signature(text_bytes(desc['station']))
    sig = signature(text_bytes(desc['table']), sig)
    fields = [v for v in desc['values'] if not is_continuation(v)]
    for index, field in enumerate(fields):
        if index >= end:
            break
        if index < begin:
            continue
        sig = signature(text_bytes(field['name']), sig)
        for s in display_subscripts(field):
            sig = signature(struct.pack('<I', s), sig)
        sig = signature(text_bytes(field['units']), sig)
        sig = signature(text_bytes(field['process']), sig)
    return sig


def record_signature(record):
    sig = signature(struct.pack('<q', record['stamp']))
    sig = signature(struct.pack('<I', record['record_no']), sig)
    return signature(bytes.fromhex(record['image']), sig)


def main():
    for item in json.load(sys.stdin):
        if 'desc' in item:
            print(description_signature(item['desc'], item['begin'], item['end']))
        else:
            print(record_signature(item['record']))


if __name__ == '__main__':
    main()
