#!/usr/bin/env python3
"""Writes logger data files for the tests of the data-file code, from the
descriptions of the formats alone (standard library only).

  datafile_gen.py RECIPE          writes every file that the JSON recipe lists
  datafile_gen.py -             the same with the recipe on standard input
  datafile_gen.py --appender    a process that appends to files while a test
                                reads them: one JSON command a line on
                                standard input (see appender), "ok LENGTH"
                                for each on standard output

The recipe is a JSON list with one object per file:

  "path"         where to write it (folders are made)
  "format"       TOA5, TOA6, TOB1, TOB2, TOB3, TOACI1, TOAQR1, TOARI1, XML,
                 CSV, MIXED (mixed-array lines, "lines"), PRINTABLE, BINARY,
                 RAW, TDF (table definitions), FSL
                 (a label listing) or DLD (a program file holding one)
  "set"          changes to the default table of the format (see Table):
                 any field of Table by name, e.g. {"model": "KV6"}
  "header_only"  write the header and nothing more (the header bytes that new
                 data would get)
  "lead"         text written before everything else (blank lines, spaces)
  "trailer"      text written after everything else (a line cut short)
  "text"/"hex"   the whole content of a RAW file; the data lines of CSV and
                 PRINTABLE files
  "records"      the data records, each a list of the column values in order
                 (time stamp and record number included where the format has
                 them); text formats quote strings and write numbers plainly,
                 NaN and infinities as the quoted words NaN, Inf, -Inf (JSON
                 has no such numbers: give them as {"num": "NaN"}), and a
                 {"raw": TEXT} value as the text stands. Quotes and
                 backslashes in texts get a backslash; TOA6 texts get
                 their JSON escapes before that ("ascii": true also escapes
                 every character beyond ASCII)
  "random"       text formats: records made up here instead, from
                 {"count", "seed", "columns"}: one column kind a value column
                 ("number", "float", "reading" (a logger's reading of up to
                 three decimals), "int", "text", "stamp"); "steady" makes
                 the stamps one second apart in one form and the record
                 numbers consecutive; "size" in place
                 of "count" writes records until their bytes reach it (the
                 report then gives their count); with "expect"
                 a path, each record as read back goes there as a JSON line:
                 {"stamp": nanoseconds since 1990 as decimal text, "record":
                 number, "values": [numbers, "NaN", "Inf", "-Inf", texts, or
                 stamps as "stamp" has them]}
  "frames"       TOB2/TOB3: that many empty frames after the header
  "tob"          TOB2/TOB3: frames of records (see tob_frames); the report
                 then has "expect", the records as read back
  "tables"       TDF: [{"name", "table_size", "time_type", "time_into": [s, ns],
                 "interval": [s, ns], "fields": [{"type" (the type byte),
                 "name", "processing", "units", "description", "begin",
                 "piece", "dims"}]}]; "version" (1), "cut" (bytes left off
                 the end)
  "arrays"       FSL and DLD: [{"id", "labels"}] written as the listing does,
                 or "lines" as they stand; "final" ends the listing with the
                 storage total line; DLD: "program" lines before it, "closed"
                 (true) for the marker line after it, "after" lines to end

For each file one JSON line goes to standard output: its path, its length,
the length of its header, and for XML files the offset of "</data>".

Further formats and record writers join by adding a writer to WRITERS; the
Table carries every figure a header needs.
"""

import dataclasses
import datetime
import itertools
import json
import math
import os
import random
import struct
import sys
from typing import List, Optional

CRLF = '\r\n'


@dataclasses.dataclass
class Field:
    name: str
    units: str = ''
    process: str = ''
    type: str = 'IEEE4'       # header type name; "xml_type" for XML files
    xml_type: str = 'xsd:float'
    string_len: Optional[int] = None   # XML text columns


@dataclasses.dataclass
class Table:
    station: str = 'Station1'
    model: str = 'KV2700X'
    serial: str = '4321'
    os: str = 'KV2700X.Std.07.00'
    program: str = 'CPU:weather.KV9X'
    signature: str = '12345'
    table: str = 'Hourly'
    creation: str = '2024-05-01 00:00:00'
    interval: str = '60 MIN'
    frame_size: int = 1024
    table_size: int = 1000
    validation: int = 52497
    resolution: str = 'Sec100Usec'
    fields: List[Field] = dataclasses.field(default_factory=list)
    # Whole lines in place of the ones the fields give (for broken headers).
    environment: Optional[List[str]] = None
    names: Optional[List[str]] = None
    units: Optional[List[str]] = None
    processes: Optional[List[str]] = None
    types: Optional[List[str]] = None
    # XML: environment elements to leave out.
    omit: List[str] = dataclasses.field(default_factory=list)


def value_fields():
    return [Field('BattV', 'Volts', 'Min', 'FP2', 'xsd:float'),
            Field('PTemp_C', 'Deg C', 'Avg', 'IEEE4', 'xsd:float'),
            Field('Count', '', 'Smp', 'LONG', 'xsd:int'),
            Field('Label', '', 'Smp', 'ASCII(16)', 'xsd:string')]


def default_table(fmt):
    if fmt == 'TOB1':
        lead = [Field('SECONDS', 'SECONDS', '', 'ULONG'), Field('NANOSECONDS', 'NANOSECONDS', '', 'ULONG'),
                Field('RECORD', 'RN', '', 'ULONG')]
    elif fmt in ('TOA5', 'TOA6'):
        lead = [Field('TIMESTAMP', 'TS', '', 'NSec'), Field('RECORD', 'RN', '', 'ULONG')]
    elif fmt in ('TOACI1', 'TOAQR1', 'TOARI1'):
        lead = [Field('TMSTAMP'), Field('RECNBR')]
    else:
        lead = []
    return Table(fields=lead + value_fields())


def make_table(fmt, changes):
    table = default_table(fmt)
    for key, value in (changes or {}).items():
        if key == 'fields':
            value = [Field(**f) for f in value]
        if not hasattr(table, key):
            raise KeyError('a table has no %r' % key)
        setattr(table, key, value)
    return table


# ---- lines ------------------------------------------------------------------------------------

def quoted(text, escape=False, ascii_only=False):
    """A backslash before quotes and backslashes, the only characters a
    reader cannot take as they are. escape (TOA6): the text's JSON escapes
    first, so each of their backslashes is written twice."""
    if escape:
        text = json.dumps(text, ensure_ascii=ascii_only)[1:-1]
    return '"%s"' % text.replace('\\', '\\\\').replace('"', '\\"')


def csv_line(items, escape=False, ascii_only=False):
    return ','.join(quoted(str(i), escape, ascii_only) for i in items) + CRLF


def names_of(t):
    return t.names if t.names is not None else [f.name for f in t.fields]


def units_of(t):
    return t.units if t.units is not None else [f.units for f in t.fields]


def processes_of(t):
    return t.processes if t.processes is not None else [f.process for f in t.fields]


def types_of(t):
    return t.types if t.types is not None else [f.type for f in t.fields]


def environment_of(t, tag, last):
    if t.environment is not None:
        return t.environment
    return [tag, t.station, t.model, t.serial, t.os, t.program, t.signature, last]


SPECIAL_WORDS = {'nan': '"NaN"', 'inf': '"Inf"', '-inf': '"-Inf"'}


def field_text(v, escape=False, ascii_only=False):
    if isinstance(v, dict) and 'raw' in v:
        return v['raw']
    if isinstance(v, dict) and 'num' in v:
        v = float(v['num'])
    if isinstance(v, str):
        return quoted(v, escape, ascii_only)
    if isinstance(v, float) and (v != v or v in (math.inf, -math.inf)):
        return SPECIAL_WORDS[repr(v)]
    if isinstance(v, bool):
        return '-1' if v else '0'
    return repr(v) if isinstance(v, float) else str(v)


def data_line(record, escape=False, ascii_only=False):
    return ','.join(field_text(v, escape, ascii_only) for v in record) + CRLF


# ---- made-up records ------------------------------------------------------------------------------

EPOCH = datetime.date(1990, 1, 1).toordinal()
STEADY_START = datetime.date(2024, 1, 1).toordinal()
TEXT_CHARACTERS = 'abcXYZ 019,.;:-_"\\\'/#()\u00e9\u00fc\u20ac\U0001F600'


def stamp_text_and_count(rng):
    """A stamp text as loggers write them and its nanoseconds since 1990."""
    day = rng.randrange(0, 40000)
    date = datetime.date.fromordinal(EPOCH + day)
    hour, minute, second = rng.randrange(24), rng.randrange(60), rng.randrange(60)
    digits = rng.choice([0, 0, 1, 3, 6, 9])
    if rng.random() < 0.1:
        hour = minute = second = digits = 0
    fraction = rng.randrange(10 ** digits) if digits else 0
    nanoseconds = fraction * 10 ** (9 - digits) if digits else 0
    count = ((day * 24 + hour) * 60 + minute) * 60 + second
    separator = rng.choice([' ', ' ', 'T'])
    if hour == 0 and minute == 0 and second == 0 and fraction == 0 and day > 0 and rng.random() < 0.5:
        # Midnight as the end of the day before.
        date = datetime.date.fromordinal(EPOCH + day - 1)
        text = '%04d-%02d-%02d%s24:00:00' % (date.year, date.month, date.day, separator)
    else:
        text = '%04d-%02d-%02d%s%02d:%02d:%02d' % (date.year, date.month, date.day, separator, hour, minute, second)
        if digits:
            text += '.%0*d' % (digits, fraction)
    return text, count * 10 ** 9 + nanoseconds


def random_number(rng, first):
    kind = rng.randrange(10)
    if not first and kind == 0:
        return rng.choice([math.nan, math.inf, -math.inf])
    if kind < 3:
        return rng.randrange(-100000, 100000)
    if kind < 5:
        return round(rng.uniform(-1000, 1000), rng.randrange(5))
    return rng.uniform(-1, 1) * 10 ** rng.randrange(-30, 30)


def random_text(rng, escape):
    characters = TEXT_CHARACTERS + ('\n\t' if escape else '')
    text = ''
    while True:
        more = text + rng.choice(characters)
        # Strings of 64 bytes hold 63.
        if len(more.encode()) > 63 or rng.random() < 0.08:
            return text
        text = more


def expected_number(v, single):
    if v != v:
        return 'NaN'
    if v in (math.inf, -math.inf):
        return 'Inf' if v > 0 else '-Inf'
    v = float(v)
    if single:
        v = struct.unpack('<f', struct.pack('<f', v))[0] if abs(v) < 3.4e38 else math.copysign(math.inf, v)
        if v in (math.inf, -math.inf):
            return 'Inf' if v > 0 else '-Inf'
    return v


def random_rows(recipe, fmt):
    """Made-up records without end: each with what a reader gives back."""
    settings = recipe['random']
    rng = random.Random(settings.get('seed', 1))
    columns = settings['columns']
    escape = fmt == 'TOA6'
    single = fmt in ('TOACI1', 'TOAQR1', 'TOARI1')
    record_no = rng.randrange(0, 1000)
    steady = settings.get('steady')
    for index in itertools.count():
        if steady:
            # As a logger writes them: one form, one record a second.
            count = (STEADY_START - EPOCH) * 86400 + index
            moment = datetime.datetime.fromordinal(EPOCH) + datetime.timedelta(seconds=count)
            stamp, count = moment.strftime('%Y-%m-%d %H:%M:%S'), count * 10 ** 9
            record_no += 1
        else:
            stamp, count = stamp_text_and_count(rng)
            record_no += rng.randrange(1, 3)
        row, values = [stamp, record_no], []
        for kind in columns:
            if kind in ('number', 'float'):
                v = random_number(rng, index == 0)
                row.append(v)
                values.append(expected_number(v, single or kind == 'float'))
            elif kind == 'reading':
                v = round(rng.uniform(-500, 500), rng.randrange(4))
                row.append(v)
                values.append(expected_number(v, single))
            elif kind == 'int':
                v = rng.randrange(-2 ** 31, 2 ** 31)
                row.append(v)
                values.append(expected_number(v, single))
            elif kind == 'text':
                v = random_text(rng, escape)
                row.append(v)
                values.append(v)
            else:
                text, ns = stamp_text_and_count(rng)
                row.append(text)
                values.append(str(ns))
        yield row, {'stamp': str(count), 'record': record_no, 'values': values}


def random_records(recipe, fmt):
    """The records to write and, for each, what a reader gives back."""
    pairs = list(itertools.islice(random_rows(recipe, fmt), recipe['random']['count']))
    return [row for row, _ in pairs], [expected for _, expected in pairs]


def stream_random(recipe, fmt, f, t):
    """Made-up records written straight to the file until it holds "size"
    bytes of them (files too large to build in memory); their count. TOB3
    files get whole frames of them (the record interval one second, as the
    steady stamps are)."""
    size, written, count, pieces = recipe['random']['size'], 0, 0, []
    encode = stream_encoder(fmt, t)
    for row, expected in random_rows(recipe, fmt):
        piece = encode(count, row, expected)
        count += 1
        if piece is None:
            continue
        pieces.append(piece)
        written += len(piece)
        if len(pieces) == 10000 or written >= size:
            f.write(b''.join(pieces))
            pieces = []
        if written >= size:
            return count - getattr(encode, 'pending', 0)


def stream_encoder(fmt, t):
    """The bytes of made-up record n (row and what it reads back as) in the
    format; None while a TOB3 frame is not full yet."""
    if fmt == 'XML':
        return lambda n, row, e: (xml_record(n, {'no': row[1], 'time': row[0].replace(' ', 'T'),
                                                 'values': row[2:]}) + CRLF).encode()
    if fmt == 'MIXED':
        def mixed(n, row, e):
            moment = datetime.datetime.strptime(row[0], '%Y-%m-%d %H:%M:%S')
            clock = [moment.year, moment.timetuple().tm_yday, moment.hour * 100 + moment.minute, moment.second]
            return (','.join(field_text(v) for v in [101] + clock + row[2:]) + CRLF).encode()
        return mixed
    types = types_of(t)
    if fmt == 'TOB1':
        def tob1(n, row, e):
            ns = int(e['stamp'])
            values = [ns // 10 ** 9, ns % 10 ** 9, row[1]] + row[2:]
            return b''.join(tob1_pack(ft, v) for ft, v in zip(types, values))
        return tob1
    if fmt == 'TOB3':
        record_len = sum(len(tob1_pack(ft, 0 if 'ASCII' not in ft.upper() else '')) for ft in types)
        capacity = (t.frame_size - 16) // record_len
        resolution = resolution_ns(t.resolution)

        class Frames:
            pending = 0

            def __init__(self):
                self.records = []

            def __call__(self, n, row, e):
                if not self.records:
                    ns = int(e['stamp'])
                    self.head = struct.pack('<III', ns // 10 ** 9, (ns % 10 ** 9) // resolution, row[1])
                self.records.append(b''.join(tob1_pack(ft, v) for ft, v in zip(types, row[2:])))
                Frames.pending = len(self.records) % capacity
                if len(self.records) < capacity:
                    return None
                body = self.head + b''.join(self.records)
                self.records = []
                body += bytes(t.frame_size - 4 - len(body))
                return body + struct.pack('<I', t.validation << 16)
        return Frames()
    return lambda n, row, e: data_line(row, fmt == 'TOA6').encode()


def records_of(recipe, fmt):
    if 'random' not in recipe:
        return recipe.get('records', [])
    records, expected = random_records(recipe, fmt)
    if recipe['random'].get('expect'):
        # Texts beyond ASCII as UTF-8, not as escapes.
        with open(recipe['random']['expect'], 'w', encoding='utf-8') as f:
            for e in expected:
                f.write(json.dumps(e, ensure_ascii=False) + '\n')
    return records


# ---- writers: each gives (header bytes, body bytes) ---------------------------------------------

def write_toa5(recipe, t, tag='TOA5'):
    escape = tag == 'TOA6'
    ascii_only = recipe.get('ascii', False)
    header = ''.join(csv_line(line, escape, ascii_only) for line in
                     (environment_of(t, tag, t.table), names_of(t), units_of(t), processes_of(t)))
    if tag == 'TOA6':
        header += csv_line(types_of(t), escape, ascii_only)
    body = ''.join(data_line(r, escape, ascii_only) for r in records_of(recipe, tag))
    return header.encode(), body.encode()


def write_toa6(recipe, t):
    return write_toa5(recipe, t, 'TOA6')


def tob1_pack(field_type, value):
    base = field_type.split('(')[0].split(' ')[0].upper()
    formats = {'IEEE4': '<f', 'IEEE4L': '<f', 'IEEE4B': '>f', 'IEEE8': '<d', 'IEEE8L': '<d', 'IEEE8B': '>d',
               'SHORT': '<h', 'USHORT': '<H', 'INT2': '>h', 'UINT2': '>H', 'LONG': '<i', 'ULONG': '<I',
               'INT4': '>i', 'UINT4': '>I', 'INT1': '<b', 'BYTE': '<B', 'BOOL': '<B', 'BOOL2': '<H',
               'BOOL4': '<I', 'BOOL8': '<B'}
    if base == 'ASCII':
        size = int(field_type.split('(')[1].split(')')[0])
        return value.encode()[:size].ljust(size, b'\0')
    if '(' in field_type:
        # An array: a list of its elements, or one value for each.
        count = int(field_type.split('(')[1].split(')')[0])
        items = value if isinstance(value, list) else [value] * count
        return b''.join(tob1_pack(base, item) for item in items)
    if base == 'FP2':
        from value_forms import fs2_encode
        return struct.pack('>H', fs2_encode(value))
    return struct.pack(formats[base], value)


def write_tob1(recipe, t):
    header = csv_line(environment_of(t, 'TOB1', t.table)) + csv_line(names_of(t)) + csv_line(units_of(t)) + \
        csv_line(processes_of(t)) + csv_line(types_of(t))
    types = types_of(t)
    body = b''.join(b''.join(tob1_pack(ft, v) for ft, v in zip(types, r)) for r in recipe.get('records', []))
    return header.encode(), body


def interval_ns(text):
    digits = ''.join(itertools.takewhile(str.isdigit, text))
    unit = text[len(digits):].strip().upper()
    factors = {'SEC': 10**9, 'MSEC': 10**6, 'USEC': 10**3, 'NSEC': 1, 'MIN': 60 * 10**9, 'HR': 3600 * 10**9,
               'DAY': 86400 * 10**9, '': 1}
    return int(digits) * factors[unit]


def resolution_ns(text):
    rest = text.lstrip('abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ')
    digits = ''.join(itertools.takewhile(str.isdigit, rest))
    if not digits:
        return 10000
    return int(digits) * {'USEC': 1000, 'MSEC': 10**6, 'NSEC': 1}[rest[len(digits):].upper()]


def read_back(field_type, value):
    """What a TOB reader gives for a value written with the type."""
    base = field_type.split('(')[0].split(' ')[0].upper()
    if base in ('IEEE4', 'IEEE4L', 'IEEE4B'):
        return struct.unpack('<f', struct.pack('<f', value))[0]
    if base == 'ASCII':
        size = int(field_type.split('(')[1].split(')')[0])
        return value.encode()[:size].decode(errors='replace')
    return value


def tob_frames(recipe, t, tag):
    """The frames of a TOB2/TOB3 file and the records as read back.

    "tob": {"records": [[values of the fields]], "frames": frames in the
    file (a ring: logical frame j is written at j mod frames, the passes
    round it taking the validation stamp and its complement in turn; frames
    never written stay zero), "start": [seconds, nanoseconds] since 1990 of
    the first record, "first_record": the first record number (TOB3),
    "layout": per logical frame {"minor": [{"count"} or {"empty": true},
    each with "file_mark"/"remove_mark"]} or {"empty": true} (frames without
    a layout are full), "partial": bytes of one more frame written at the
    end (a frame still being written)}.
    The records as read back (oldest frame first): {"stamp" (nanoseconds),
    "record" (TOB3: the stored number; TOB2: the count from 0), "values",
    "file_mark", "remove_mark"}."""
    tob = recipe.get('tob', {})
    header_len = 12 if tag == 'TOB3' else 8
    types = types_of(t)
    record_len = sum(len(tob1_pack(ft, 0 if 'ASCII' not in ft.upper() else '')) for ft in types)
    capacity = (t.frame_size - header_len - 4) // record_len
    interval = interval_ns(t.interval)
    resolution = resolution_ns(t.resolution)
    start = tob.get('start', [1041379200, 0])
    start_ns = start[0] * 10**9 + start[1]
    first_record = tob.get('first_record', 0)
    records = tob.get('records', [])
    layout = tob.get('layout', [])

    def frame_head(index):
        ns = start_ns + index * interval
        head = struct.pack('<II', ns // 10**9, (ns % 10**9) // resolution)
        if tag == 'TOB3':
            head += struct.pack('<I', first_record + index)
        return head

    def footer(size, stamp, file_mark=False, remove_mark=False, empty=False, minor=False):
        word = size | (file_mark << 12) | (remove_mark << 13) | (empty << 14) | (minor << 15) | (stamp << 16)
        return struct.pack('<I', word)

    def pack(record):
        return b''.join(tob1_pack(ft, v) for ft, v in zip(types, record))

    logical = []   # (bytes, [(record index, file mark, remove mark)])
    used = 0
    j = 0
    while used < len(records) or j < len(layout):
        plan = layout[j] if j < len(layout) else {}
        if plan.get('empty'):
            logical.append((plan, []))
        elif 'minor' in plan:
            pieces = []
            for minor in plan['minor']:
                count = 0 if minor.get('empty') else minor['count']
                pieces.append((minor, list(range(used, used + count))))
                used += count
            logical.append((plan, pieces))
        else:
            count = min(capacity, len(records) - used)
            logical.append((plan, list(range(used, used + count))))
            used += count
        j += 1

    ring = tob.get('frames', len(logical))
    frames = [bytes(t.frame_size)] * ring
    expected = []
    for j, (plan, content) in enumerate(logical):
        stamp = t.validation if (j // ring) % 2 == 0 else t.validation ^ 0xFFFF
        if plan.get('empty'):
            body = bytes(t.frame_size - 4) + footer(0, stamp, plan.get('file_mark', False),
                                                   plan.get('remove_mark', False), True)
            marks = []
        elif 'minor' in plan:
            parts = b''
            marks = []
            for minor, indices in content:
                size = header_len + len(indices) * record_len + 4
                head = frame_head(indices[0]) if indices else bytes(header_len)
                parts += head + b''.join(pack(records[i]) for i in indices) + \
                    footer(size, stamp, minor.get('file_mark', False), minor.get('remove_mark', False),
                           minor.get('empty', False), True)
                marks += [(i, k + 1 == len(indices) and minor.get('file_mark', False),
                           k + 1 == len(indices) and minor.get('remove_mark', False)) for k, i in enumerate(indices)]
            body = bytes(t.frame_size - len(parts)) + parts
        else:
            indices = content
            data = b''.join(pack(records[i]) for i in indices)
            if len(indices) < capacity:
                data += bytes((capacity - len(indices)) * record_len)
            data += bytes(t.frame_size - header_len - 4 - len(data))
            body = frame_head(indices[0] if indices else 0) + data + \
                footer(0, stamp, plan.get('file_mark', False), plan.get('remove_mark', False))
            marks = [(i, k + 1 == capacity and plan.get('file_mark', False),
                      k + 1 == capacity and plan.get('remove_mark', False)) for k, i in enumerate(indices)]
        frames[j % ring] = body
        if j >= len(logical) - ring:
            expected += marks
    result = []
    for n, (i, file_mark, remove_mark) in enumerate(expected):
        result.append({'stamp': str(start_ns + i * interval),
                       'record': first_record + i if tag == 'TOB3' else n,
                       'values': [read_back(ft, v) for ft, v in zip(types, records[i])],
                       'file_mark': file_mark, 'remove_mark': remove_mark})
    body = b''.join(frames)
    if tob.get('partial'):
        body += b'\x5a' * tob['partial']
    return body, result


def write_tob23(recipe, t, tag):
    decode = [t.table, t.interval, str(t.frame_size), str(t.table_size), str(t.validation), t.resolution]
    if tag == 'TOB3':
        decode += ['0', '0']
    header = csv_line(environment_of(t, tag, t.creation)) + csv_line(decode) + csv_line(names_of(t)) + \
        csv_line(units_of(t)) + csv_line(processes_of(t)) + csv_line(types_of(t))
    if 'tob' in recipe:
        body, expected = tob_frames(recipe, t, tag)
        recipe['_expect'] = expected
        return header.encode(), body
    return header.encode(), bytes(t.frame_size * recipe.get('frames', 0))


def write_tob2(recipe, t):
    return write_tob23(recipe, t, 'TOB2')


def write_tob3(recipe, t):
    return write_tob23(recipe, t, 'TOB3')


def write_toa1(recipe, t, tag='TOACI1'):
    env = t.environment if t.environment is not None else [tag, t.station, t.table]
    header = csv_line(env) + csv_line(names_of(t))
    body = ''.join(data_line(r) for r in records_of(recipe, tag))
    return header.encode(), body.encode()


def tdf_bytes(recipe):
    def text(value):
        return value.encode() + b'\0'

    def pair(value):
        return struct.pack('>II', *value)

    out = bytes([recipe.get('version', 1)])
    for table in recipe.get('tables', []):
        out += text(table['name']) + struct.pack('>IB', table.get('table_size', 1000), table.get('time_type', 0))
        out += pair(table.get('time_into', [0, 0])) + pair(table.get('interval', [60, 0]))
        for field in table.get('fields', []):
            out += bytes([field['type']]) + text(field['name']) + bytes([field.get('reserved', 42)])
            out += text(field.get('processing', '')) + text(field.get('units', '')) + text(field.get('description', ''))
            out += struct.pack('>II', field.get('begin', 1), field.get('piece', 1))
            out += b''.join(struct.pack('>I', d) for d in field.get('dims', [])) + struct.pack('>I', 0)
        out += b'\x00'
    cut = recipe.get('cut', 0)
    return out[:len(out) - cut] if cut else out


def write_tdf(recipe, t):
    return b'', tdf_bytes(recipe)


def listing_lines(recipe):
    if 'lines' in recipe:
        return list(recipe['lines'])
    lines = ['Output Array Definitions', '']
    for array in recipe.get('arrays', []):
        lines.append('*Table %d  Output_Table  60.00 Sec' % array['id'])
        lines.append('1 %d L' % array['id'])
        lines += ['%d %s L' % (k + 2, label) for k, label in enumerate(array['labels'])]
        lines.append('')
    if recipe.get('final'):
        lines.append('Estimated Total Final Storage Locations used per day %d' % 96)
    return lines


def write_fsl(recipe, t):
    return b'', ''.join(line + CRLF for line in listing_lines(recipe)).encode()


def write_dld(recipe, t):
    program = recipe.get('program', ['; program', 'MODE 1', 'SCAN RATE 60'])
    lines = list(program) + [';%'] + [';' + line if line else ';' for line in listing_lines(recipe)]
    if recipe.get('closed', True):
        lines.append(';%')
    lines += recipe.get('after', ['MODE 4', 'END'])
    return b'', ''.join(line + CRLF for line in lines).encode()


def xml_text(text):
    return text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;').replace('"', '&quot;')


def xml_value(i, v):
    if v is None:
        return '<v%d/>' % (i + 1)
    if isinstance(v, dict) and 'raw' in v:
        return v['raw']
    if isinstance(v, float) and v != v:
        v = 'NaN'
    return '<v%d>%s</v%d>' % (i + 1, xml_text(str(v)), i + 1)


def xml_record(number, record):
    """A record: [time, values...], or {"raw": TEXT} as it stands, or
    {"no", "time", "values"} where a missing "no" or "time" is left out; a
    value None is an empty element, {"raw": TEXT} stands as it is."""
    if isinstance(record, dict) and 'raw' in record:
        return record['raw']
    if isinstance(record, dict):
        attributes = ''
        if 'no' in record:
            attributes += ' no="%d"' % record['no']
        if 'time' in record:
            attributes += ' time="%s"' % record['time']
        values = record.get('values', [])
    else:
        attributes = ' no="%d" time="%s"' % (number + 1, record[0])
        values = record[1:]
    return '<r%s>' % attributes + ''.join(xml_value(i, v) for i, v in enumerate(values)) + '</r>'


def write_xml(recipe, t):
    env = [('station-name', t.station), ('table-name', t.table), ('model', t.model), ('serial-no', t.serial),
           ('os-version', t.os), ('dld-name', t.program), ('dld-sig', t.signature)]
    lines = ['<?xml version="1.0" standalone="yes"?>', '<tevxml version="1.0">', '<head>', '<environment>']
    lines += ['<%s>%s</%s>' % (name, xml_text(value), name) for name, value in env if name not in t.omit]
    lines += ['</environment>', '<fields>']
    for f in t.fields:
        attributes = 'name="%s" type="%s"' % (xml_text(f.name), xml_text(f.xml_type))
        if f.units is not None:
            attributes += ' units="%s"' % xml_text(f.units)
        if f.process is not None:
            attributes += ' process="%s"' % xml_text(f.process)
        if f.string_len is not None:
            attributes += ' string-len="%s"' % f.string_len
        lines.append('<field %s/>' % attributes)
    lines += ['</fields>', '</head>']
    header = CRLF.join(lines) + CRLF
    body = '<data>' + CRLF
    body += ''.join(xml_record(n, r) + CRLF for n, r in enumerate(records_of(recipe, 'XML')))
    if not recipe.get('open'):
        body += '</data>' + CRLF + '</tevxml>' + CRLF
    return header.encode(), body.encode()


def write_mixed(recipe, t):
    """Mixed-array lines: "lines" of [array id, values...] written as the
    loggers do (numbers plainly, CR LF)."""
    return b'', ''.join(','.join(field_text(v) for v in line) + CRLF for line in recipe.get('lines', [])).encode()


def write_plain(recipe, t):
    return b'', recipe.get('text', '').encode()


def write_raw(recipe, t):
    if 'hex' in recipe:
        return b'', bytes.fromhex(recipe['hex'])
    return b'', recipe.get('text', '').encode()


WRITERS = {
    'TOA5': write_toa5, 'TOA6': write_toa6, 'TOB1': write_tob1, 'TOB2': write_tob2, 'TOB3': write_tob3,
    'TOACI1': write_toa1, 'TOAQR1': lambda s, t: write_toa1(s, t, 'TOAQR1'),
    'TOARI1': lambda s, t: write_toa1(s, t, 'TOARI1'), 'XML': write_xml,
    'CSV': write_plain, 'MIXED': write_mixed, 'PRINTABLE': write_plain, 'BINARY': write_raw, 'RAW': write_raw,
    'TDF': write_tdf, 'FSL': write_fsl, 'DLD': write_dld,
}


def write(recipe):
    fmt = recipe['format']
    table = make_table(fmt, recipe.get('set'))
    streamed = 'size' in recipe.get('random', {})
    header, body = WRITERS[fmt]({} if streamed else recipe, table)
    lead = recipe.get('lead', '').encode()
    content = lead + header + (b'' if recipe.get('header_only') else body) + recipe.get('trailer', '').encode()
    path = recipe['path']
    if os.path.dirname(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
    if streamed and fmt == 'XML':
        content = content[:content.index(b'<data>') + 8]
    with open(path, 'wb') as f:
        f.write(content)
        if streamed:
            records = stream_random(recipe, fmt, f, table)
            if fmt == 'XML':
                f.write(('</data>' + CRLF + '</tevxml>' + CRLF).encode())
    report = {'path': path, 'length': os.path.getsize(path), 'header_length': len(lead) + len(header)}
    if '_expect' in recipe:
        report['expect'] = recipe.pop('_expect')
    if streamed:
        report['records'] = records
    if fmt == 'XML':
        end = content.find(b'</data>')
        report['data_end'] = end if end >= 0 else None
    return report


def appender():
    """Commands, one JSON object a line:
      {"path", "format", "records"} appends the data lines of the records
      {"path", "text"}              appends the text (a piece of a line, say)
      {"path", "copy_from", "offset"} appends that file's bytes from the
                                    offset (the frames one file has more)
      {"path", ..., "keep": n}      appends only the first n bytes; the rest
                                    waits for {"path", "rest": true}
      {"write": RECIPE}               writes a file afresh, as the recipe list does
    Each is answered with "ok" and the file's length once it is on disk."""
    pending = {}
    for line in sys.stdin:
        if not line.strip():
            continue
        command = json.loads(line)
        if 'write' in command:
            path = command['write']['path']
            write(command['write'])
        else:
            path = command['path']
            if command.get('rest'):
                content = pending.pop(path, b'')
            elif 'copy_from' in command:
                with open(command['copy_from'], 'rb') as source:
                    source.seek(command.get('offset', 0))
                    content = source.read()
            elif 'text' in command:
                content = command['text'].encode()
            elif command['format'] == 'XML':
                content = ''.join(xml_record(n, r) + CRLF for n, r in enumerate(command['records'])).encode()
            else:
                fmt = command['format']
                escape = fmt == 'TOA6'
                content = ''.join(data_line(r, escape) for r in command['records']).encode()
            keep = command.get('keep')
            if keep is not None:
                pending[path] = content[keep:]
                content = content[:keep]
            with open(path, 'ab') as f:
                f.write(content)
                f.flush()
                os.fsync(f.fileno())
        print('ok %d' % os.path.getsize(path), flush=True)


def main():
    if sys.argv[1] == '--appender':
        appender()
        return
    source = sys.stdin if sys.argv[1] == '-' else open(sys.argv[1])
    for recipe in json.load(source):
        print(json.dumps(write(recipe)))


if __name__ == '__main__':
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    main()
