#!/usr/bin/env python3
"""Writes logger data files for the tests of the data-file code, from the
descriptions of the formats alone (standard library only).

  datafile_gen.py SPEC          writes every file that the JSON spec lists
  datafile_gen.py -             the same with the spec on standard input

The spec is a JSON list with one object per file:

  "path"         where to write it (folders are made)
  "format"       TOA5, TOA6, TOB1, TOB2, TOB3, TOACI1, TOAQR1, TOARI1, XML,
                 CSV, PRINTABLE, BINARY or RAW
  "set"          changes to the default table of the format (see Table):
                 any field of Table by name, e.g. {"model": "CR6"}
  "header_only"  write the header and nothing more (the header bytes that new
                 data would get)
  "lead"         text written before everything else (blank lines, spaces)
  "text"/"hex"   the whole content of a RAW file; the data lines of CSV and
                 PRINTABLE files
  "records"      the data records, each a list of the column values in order
                 (time stamp and record number included where the format has
                 them); text formats quote strings and write numbers plainly
  "frames"       TOB2/TOB3: that many empty frames after the header

For each file one JSON line goes to standard output: its path, its length,
the length of its header, and for XML files the offset of "</data>".

Further formats and record writers join by adding a writer to WRITERS; the
Table carries every figure a header needs.
"""

import dataclasses
import json
import os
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


@dataclasses.dataclass
class Table:
    station: str = 'Station1'
    model: str = 'CR1000X'
    serial: str = '4321'
    os: str = 'CR1000X.Std.07.00'
    program: str = 'CPU:weather.CR1X'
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
    elif fmt in ('TOA5', 'TOA6', 'TOB2', 'TOB3'):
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

def quoted(text, escape=False):
    if escape:
        text = text.replace('\\', '\\\\').replace('"', '\\"')
    return '"%s"' % text


def csv_line(items, escape=False):
    return ','.join(quoted(str(i), escape) for i in items) + CRLF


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


def data_line(record, escape=False):
    """Strings quoted, numbers as they are."""
    items = []
    for v in record:
        if isinstance(v, str):
            items.append(quoted(v, escape))
        elif isinstance(v, float) and v != v:
            items.append('"NaN"')
        else:
            items.append(repr(v) if isinstance(v, float) else str(v))
    return ','.join(items) + CRLF


# ---- writers: each gives (header bytes, body bytes) ---------------------------------------------

def write_toa5(spec, t, tag='TOA5'):
    escape = tag == 'TOA6'
    header = csv_line(environment_of(t, tag, t.table), escape) + csv_line(names_of(t), escape) + \
        csv_line(units_of(t), escape) + csv_line(processes_of(t), escape)
    if tag == 'TOA6':
        header += csv_line(types_of(t), escape)
    body = ''.join(data_line(r, escape) for r in spec.get('records', []))
    return header.encode(), body.encode()


def write_toa6(spec, t):
    return write_toa5(spec, t, 'TOA6')


def tob1_pack(field_type, value):
    base = field_type.split('(')[0].split(' ')[0].upper()
    formats = {'IEEE4': '<f', 'IEEE4L': '<f', 'IEEE4B': '>f', 'IEEE8': '<d', 'IEEE8L': '<d', 'IEEE8B': '>d',
               'SHORT': '<h', 'USHORT': '<H', 'INT2': '>h', 'UINT2': '>H', 'LONG': '<i', 'ULONG': '<I',
               'INT4': '>i', 'UINT4': '>I', 'INT1': '<b', 'BYTE': '<B', 'BOOL': '<B', 'BOOL2': '<H',
               'BOOL4': '<I', 'BOOL8': '<B'}
    if base == 'ASCII':
        size = int(field_type.split('(')[1].split(')')[0])
        return value.encode()[:size].ljust(size, b'\0')
    if base == 'FP2':
        from value_forms import fs2_encode
        return struct.pack('>H', fs2_encode(value))
    return struct.pack(formats[base], value)


def write_tob1(spec, t):
    header = csv_line(environment_of(t, 'TOB1', t.table)) + csv_line(names_of(t)) + csv_line(units_of(t)) + \
        csv_line(processes_of(t)) + csv_line(types_of(t))
    types = types_of(t)
    body = b''.join(b''.join(tob1_pack(ft, v) for ft, v in zip(types, r)) for r in spec.get('records', []))
    return header.encode(), body


def write_tob23(spec, t, tag):
    decode = [t.table, t.interval, str(t.frame_size), str(t.table_size), str(t.validation), t.resolution]
    if tag == 'TOB3':
        decode += ['0', '0']
    header = csv_line(environment_of(t, tag, t.creation)) + csv_line(decode) + csv_line(names_of(t)) + \
        csv_line(units_of(t)) + csv_line(processes_of(t)) + csv_line(types_of(t))
    return header.encode(), bytes(t.frame_size * spec.get('frames', 0))


def write_tob2(spec, t):
    return write_tob23(spec, t, 'TOB2')


def write_tob3(spec, t):
    return write_tob23(spec, t, 'TOB3')


def write_toa1(spec, t, tag='TOACI1'):
    env = t.environment if t.environment is not None else [tag, t.station, t.table]
    header = csv_line(env) + csv_line(names_of(t))
    body = ''.join(data_line(r) for r in spec.get('records', []))
    return header.encode(), body.encode()


def xml_text(text):
    return text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;').replace('"', '&quot;')


def write_xml(spec, t):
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
        lines.append('<field %s/>' % attributes)
    lines += ['</fields>', '</head>']
    header = CRLF.join(lines) + CRLF
    body = '<data>' + CRLF
    for number, record in enumerate(spec.get('records', [])):
        stamp, values = record[0], record[1:]
        body += '<r no="%d" time="%s">' % (number + 1, stamp)
        body += ''.join('<v%d>%s</v%d>' % (i + 1, xml_text(str(v)), i + 1) for i, v in enumerate(values))
        body += '</r>' + CRLF
    body += '</data>' + CRLF + '</tevxml>' + CRLF
    return header.encode(), body.encode()


def write_plain(spec, t):
    return b'', spec.get('text', '').encode()


def write_raw(spec, t):
    if 'hex' in spec:
        return b'', bytes.fromhex(spec['hex'])
    return b'', spec.get('text', '').encode()


WRITERS = {
    'TOA5': write_toa5, 'TOA6': write_toa6, 'TOB1': write_tob1, 'TOB2': write_tob2, 'TOB3': write_tob3,
    'TOACI1': write_toa1, 'TOAQR1': lambda s, t: write_toa1(s, t, 'TOAQR1'),
    'TOARI1': lambda s, t: write_toa1(s, t, 'TOARI1'), 'XML': write_xml,
    'CSV': write_plain, 'PRINTABLE': write_plain, 'BINARY': write_raw, 'RAW': write_raw,
}


def write(spec):
    fmt = spec['format']
    table = make_table(fmt, spec.get('set'))
    header, body = WRITERS[fmt](spec, table)
    lead = spec.get('lead', '').encode()
    content = lead + header + (b'' if spec.get('header_only') else body)
    path = spec['path']
    if os.path.dirname(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(content)
    report = {'path': path, 'length': len(content), 'header_length': len(lead) + len(header)}
    if fmt == 'XML':
        end = content.find(b'</data>')
        report['data_end'] = end if end >= 0 else None
    return report


def main():
    source = sys.stdin if sys.argv[1] == '-' else open(sys.argv[1])
    for spec in json.load(source):
        print(json.dumps(write(spec)))


if __name__ == '__main__':
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    main()
