#!/usr/bin/env python3
"""Writes the records of the writer benchmark as a peer of our writers, the
same bytes as they write:

  write_peers.py csv PATH RECORDS      TOA5 data lines through csv.writer
  write_peers.py struct PATH RECORDS   TOB1 records through struct.pack

Prints "RECORDS SECONDS", the time of the writing alone.

The records (as datafile_bench.cpp makes them): record i has pattern
p = i % 1000; reading k (0 to 19) of pattern p is the single-precision
value of ((p * 7919 + k * 104729) % 200000) / 100 - 1000; the text is
"note p"; the stamp is 2024-01-01 00:00:00 plus i seconds and (i % 4)
quarters of a second; the record number is i. The readings are made once,
before the clock runs; each record is formatted as it is written ("%.7G",
as the TOA5 form writes single floats).
"""

import csv
import datetime
import struct
import sys
import time

PATTERNS = 1000
READINGS = 20


def single(value):
    return struct.unpack('<f', struct.pack('<f', value))[0]


def patterns():
    return [[single(((p * 7919 + k * 104729) % 200000) / 100.0 - 1000.0) for k in range(READINGS)]
            for p in range(PATTERNS)]


FRACTIONS = ['', '.25', '.5', '.75']


def write_csv(path, records):
    readings = patterns()
    notes = ['"note %d"' % p for p in range(PATTERNS)]
    start_day = datetime.datetime(2024, 1, 1)
    second = datetime.timedelta(seconds=1)
    begin = time.perf_counter()
    with open(path, 'w', newline='') as f:
        # The fields are the form's text already: the writer joins them.
        writer = csv.writer(f, quoting=csv.QUOTE_NONE, quotechar=None, escapechar=None, lineterminator='\r\n')
        stamp = start_day
        for i in range(records):
            p = i % PATTERNS
            row = ['"%s%s"' % (stamp, FRACTIONS[i % 4]), str(i)]
            row += ['%.7G' % v for v in readings[p]]
            row.append(notes[p])
            writer.writerow(row)
            stamp += second
    return time.perf_counter() - begin


def write_struct(path, records):
    readings = patterns()
    notes = [('note %d' % p).encode() for p in range(PATTERNS)]
    record = struct.Struct('<III%df16s' % READINGS)
    first = int((datetime.datetime(2024, 1, 1) - datetime.datetime(1990, 1, 1)).total_seconds())
    begin = time.perf_counter()
    with open(path, 'wb') as f:
        for i in range(records):
            p = i % PATTERNS
            f.write(record.pack(first + i, (i % 4) * 250000000, i, *readings[p], notes[p]))
    return time.perf_counter() - begin


def main():
    mode, path, records = sys.argv[1], sys.argv[2], int(sys.argv[3])
    seconds = {'csv': write_csv, 'struct': write_struct}[mode](path, records)
    print(records, seconds)


if __name__ == '__main__':
    main()
