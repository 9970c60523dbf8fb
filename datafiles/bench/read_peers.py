#!/usr/bin/env python3
"""Reads a logger data file end to end as a peer of our readers:

  read_peers.py csv FILE HEADER_LINES KINDS
  read_peers.py pandas FILE HEADER_LINES KINDS
  read_peers.py numpy-tob3 FILE HEADER_LENGTH FRAME_SIZE [once]
  read_peers.py numpy-tob1 FILE HEADER_LENGTH [once]
  read_peers.py iterparse FILE
  read_peers.py csv-mixed FILE

KINDS has one letter a column: s time stamp, r record number, n number,
t text. Prints "RECORDS SECONDS CPU_SECONDS", the time of the reading alone
(after the interpreter and its modules have started) and the processor time
it took (on a loaded machine the wall time swings with the others' work);
the numpy readers read twice and time the second reading (warm: numpy's
first call faults in fresh memory), or with "once" read once and time that
(a fresh process, as ours is timed beside it).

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


PIECE = 1 << 20


def pieces(path, header_len, dtype):
    """The items after the header in arrays of about 1 MiB each."""
    import numpy
    count = max(1, PIECE // dtype.itemsize)
    with open(path, 'rb') as f:
        f.seek(header_len)
        while True:
            piece = numpy.fromfile(f, dtype=dtype, count=count)
            if len(piece) == 0:
                return
            yield piece


def validation_stamp(path, header_len):
    """The validation stamp of a TOB3 header: the fifth field of its second line."""
    with open(path, 'rb') as f:
        head = f.read(header_len).decode('latin-1')
    return int(next(csv.reader([head.splitlines()[1]]))[4])


def read_numpy_tob3(path, header_len, frame_size):
    """The frames in pieces of about 1 MiB through one structured dtype, each
    frame checked as our reader checks a frame of a steady file (its footer's
    validation stamp or its complement, neither an empty nor a minor frame),
    the readings of the records in the good frames widened to doubles, and
    each record's number and time stamp worked out."""
    import numpy
    stamp = validation_stamp(path, header_len)
    record = numpy.dtype([('v', '<f4', (20,)), ('note', 'S16')])
    capacity = (frame_size - 16) // record.itemsize
    frame = numpy.dtype([('seconds', '<u4'), ('subseconds', '<u4'), ('record', '<u4'),
                         ('records', record, (capacity,)),
                         ('pad', 'V%d' % (frame_size - 16 - capacity * record.itemsize)), ('footer', '<u4')])
    offsets = numpy.arange(capacity, dtype=numpy.int64)
    records = 0
    for frames in pieces(path, header_len, frame):
        footer = frames['footer']
        marks = footer >> 16
        good = ((marks == stamp) | (marks == (stamp ^ 0xFFFF))) & ((footer & 0xC000) == 0)
        kept = frames[good]
        values = kept['records']['v'].astype(numpy.float64)
        numbers = kept['record'].astype(numpy.int64)[:, None] + offsets  # noqa: F841 (worked out, not kept)
        stamps = kept['seconds'].astype(numpy.int64)[:, None] * 1000000000 + offsets * 1000000000  # noqa: F841
        records += values.shape[0] * capacity
    return records


def read_numpy_tob1(path, header_len):
    """The records in pieces of about 1 MiB, the readings widened to doubles
    and the time stamps to nanoseconds."""
    import numpy
    record = numpy.dtype([('seconds', '<u4'), ('nanoseconds', '<u4'), ('record', '<u4'), ('v', '<f4', (20,)),
                          ('note', 'S16')])
    records = 0
    for piece in pieces(path, header_len, record):
        values = piece['v'].astype(numpy.float64)
        stamps = piece['seconds'].astype(numpy.int64) * 1000000000 + piece['nanoseconds']  # noqa: F841
        records += len(values)
    return records


def read_iterparse(path):
    """Each record element with its values converted as ours (numbers to
    floats, the text kept), cleared once read."""
    from xml.etree.ElementTree import iterparse
    records = 0
    for _, element in iterparse(path, events=('end',)):
        if element.tag == 'r':
            values = [float(v.text) for v in element[:-1]]
            values.append(element[-1].text or '')
            records += 1
            element.clear()
    return records


def read_csv_mixed(path):
    """The lines of array 101, every value converted to a float."""
    records = 0
    with open(path, newline='') as f:
        for row in csv.reader(f):
            if row and row[0] == '101':
                values = [float(v) for v in row[1:]]
                records += len(values) > 0
    return records


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode in ('pandas', 'numpy-tob3', 'numpy-tob1'):
        import numpy  # noqa: F401  (started before the clock runs)
    if mode == 'pandas':
        import pandas  # noqa: F401
    readers = {
        'csv': lambda: read_csv_module(path, int(sys.argv[3]), sys.argv[4]),
        'pandas': lambda: read_pandas(path, int(sys.argv[3]), sys.argv[4]),
        'numpy-tob3': lambda: read_numpy_tob3(path, int(sys.argv[3]), int(sys.argv[4])),
        'numpy-tob1': lambda: read_numpy_tob1(path, int(sys.argv[3])),
        'iterparse': lambda: read_iterparse(path),
        'csv-mixed': lambda: read_csv_mixed(path),
    }
    if mode in ('numpy-tob3', 'numpy-tob1') and sys.argv[-1] != 'once':
        # Warm: the first call faults in numpy's fresh memory and is left out
        # (our side reads the file once untimed as well).
        readers[mode]()
    start, cpu_start = time.perf_counter(), time.process_time()
    records = readers[mode]()
    print(records, time.perf_counter() - start, time.process_time() - cpu_start)


if __name__ == '__main__':
    main()
