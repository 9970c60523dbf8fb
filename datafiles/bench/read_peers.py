#!/usr/bin/env python3
"""Reads a logger text data file end to end as a peer of our readers:

  read_peers.py csv FILE HEADER_LINES KINDS
  read_peers.py pandas FILE HEADER_LINES KINDS

KINDS has one letter a column: s time stamp, r record number, n number,
t text. Prints "RECORDS SECONDS", the time of the reading alone (after the
interpreter and its modules have started).

csv: Python's csv module, each field converted as our readers convert it
(the stamp parsed, the record number an integer, numbers floats, texts kept).
pandas: read_csv with the C engine, every column's type pinned and the stamp
column parsed to datetime64.

Texts hold quotes and backslashes with a backslash before them, so both are
told that the backslash escapes.
"""

import csv
import datetime
import sys
import time


def read_csv_module(path, header_lines, kinds):
    stamp = datetime.datetime.fromisoformat
    convert = [{'s': stamp, 'r': int, 'n': float, 't': str}[k] for k in kinds]
    records = 0
    with open(path, newline='', encoding='utf-8') as f:
        for _ in range(header_lines):
            f.readline()
        for row in csv.reader(f, escapechar='\\', doublequote=False):
            values = [c(v) for c, v in zip(convert, row)]
            records += len(values) > 0
    return records


def read_pandas(path, header_lines, kinds):
    import numpy
    import pandas
    names = ['c%d' % i for i in range(len(kinds))]
    dtype = {}
    for name, kind in zip(names, kinds):
        if kind == 'r':
            dtype[name] = numpy.uint32
        elif kind == 'n':
            dtype[name] = numpy.float64
        elif kind == 't':
            dtype[name] = object
    stamps = [name for name, kind in zip(names, kinds) if kind == 's']
    frame = pandas.read_csv(path, engine='c', skiprows=header_lines, header=None, names=names, dtype=dtype,
                            parse_dates=stamps, escapechar='\\', doublequote=False,
                            encoding='utf-8')
    return len(frame)


def main():
    mode, path, header_lines, kinds = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    if mode == 'pandas':
        import pandas  # noqa: F401  (started before the clock runs)
    start = time.perf_counter()
    records = (read_pandas if mode == 'pandas' else read_csv_module)(path, header_lines, kinds)
    print(records, time.perf_counter() - start)


if __name__ == '__main__':
    main()
