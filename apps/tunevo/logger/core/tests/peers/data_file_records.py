#!/usr/bin/env python3
"""Reads a collected data file on its own, as a user's tools would: a TOA5
file with the csv module (four header lines, then one record a line, every
line ending in CR LF), a TOB1 file with struct (five header lines whose last
gives each column's type, then fixed-size records with nothing left over), an
XML file with ElementTree (it must be well formed, so the footer is there).
Prints the format, then the record numbers."""
import csv
import io
import struct
import sys
import xml.etree.ElementTree as ET

path = sys.argv[1]
data = open(path, 'rb').read()
if data.startswith(b'"TOA5"'):
    if not data.endswith(b'\r\n') or data.replace(b'\r\n', b'').count(b'\n') or data.replace(b'\r\n', b'').count(b'\r'):
        sys.exit('line ends other than CR LF')
    rows = list(csv.reader(io.StringIO(data.decode('latin-1'), newline='')))
    if len(rows[0]) != 8 or rows[1][1] != 'RECORD':
        sys.exit('no TOA5 header')
    numbers = [row[1] for row in rows[4:]]
    if any(row[0:1] == ['TOA5'] for row in rows[1:]):
        sys.exit('a second header')
    print('TOA5', *numbers)
elif data.startswith(b'"TOB1"'):
    lines = data.split(b'\r\n', 5)
    if len(lines) != 6:
        sys.exit('no TOB1 header')
    names = next(csv.reader([lines[1].decode('latin-1')]))
    types = next(csv.reader([lines[4].decode('latin-1')]))
    if len(names) != len(types) or any(t != 'ULONG' for t in types) or 'RECORD' not in names:
        sys.exit('TOB1 columns do not match their types')
    size = 4 * len(types)
    body = lines[5]
    if len(body) % size:
        sys.exit('TOB1 records do not fill the file')
    column = names.index('RECORD')
    print('TOB1', *[struct.unpack_from('<%dI' % len(types), body, at)[column] for at in range(0, len(body), size)])
elif data.startswith(b'<?xml'):
    root = ET.fromstring(data)
    print('XML', *[r.get('no') for r in root.find('data').findall('r')])
else:
    sys.exit('unknown format')
