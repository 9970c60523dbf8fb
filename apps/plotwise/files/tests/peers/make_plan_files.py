#!/usr/bin/env python3
"""Writes the plan files the planner's tests open, with Python's zipfile,
apart from the program's own writer: make_plan_files.py FOLDER.

Each file is named after the case it shows. PNG pictures are made here by
hand; the JPEG picture is the file "green.jpg" the caller leaves in the
folder (Python's standard library has no JPEG encoder)."""

import io
import struct
import sys
import zipfile
import zlib
import os
import re

MINIMAL = '<plotwise last-id="3" last-pelgram-address="2">\r\n  <stations />\r\n  <links />\r\n  <activities />\r\n</plotwise>'
WITH_VIEW = ('<plotwise last-id="3" last-pelgram-address="2">\r\n  <app-info>\r\n'
             '    <canvas-view xpos="12.5" ypos="-3.25" scale="2" zoom_index="7" />\r\n'
             '  </app-info>\r\n  <stations />\r\n  <links />\r\n  <activities />\r\n</plotwise>')
OTHER_ROOT = MINIMAL.replace('<plotwise', '<someplan').replace('</plotwise>', '</someplan>')
UNKNOWN_TYPE = ('<plotwise last-id="3" last-pelgram-address="2"><stations>'
                '<station id="1" model-x="0" model-y="0" name="s"><devices>'
                '<device id="2" type="77777" name="d" /></devices></station></stations>'
                '<links /><activities /></plotwise>')


NAMELESS_STATION = ('<plotwise last-id="3" last-pelgram-address="2"><stations>'
                    '<station id="1" model-x="0" model-y="0" name="Harvex"><devices /></station>'
                    '<station id="2" model-x="5" model-y="5"><devices /></station></stations>'
                    '<links /><activities /></plotwise>')
# Stations whose names differ in letter case only.
SAME_NAMED = ('<plotwise last-id="6" last-pelgram-address="2"><stations>' + ''.join(
    '<station id="%d" model-x="0" model-y="0" name="%s"><devices /></station>' % (i + 1, name)
    for i, name in enumerate(['KV380_1', 'Hill', 'kv380_1', 'HILL', 'Dale', 'Kv380_1'])) +
    '</stations><links /><activities /></plotwise>')
# A model long enough that its packed bytes span most of the file.
LONG_MODEL = MINIMAL.replace('<stations />', '<app-info>' + ''.join(
    '<note n="%d">%s</note>' % (i, format(i * 2654435761 % 2 ** 32, '08x') * 4) for i in range(3000)) +
    '</app-info><stations />')


def png(width, height, rgb):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
    row = b'\x00' + bytes(rgb) * width
    raw = row * height
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def write(folder, name, entries):
    with zipfile.ZipFile(os.path.join(folder, name), 'w', zipfile.ZIP_DEFLATED) as z:
        for entry, data in entries:
            z.writestr(entry, data)


def write_streamed(folder, name, entries):
    # Written through a stream that cannot seek: sizes follow each entry's data.
    class Unseekable(io.RawIOBase):
        def __init__(self, target):
            self.target = target
        def writable(self):
            return True
        def write(self, b):
            return self.target.write(b)
    with open(os.path.join(folder, name), 'wb') as f:
        with zipfile.ZipFile(Unseekable(f), 'w', zipfile.ZIP_DEFLATED) as z:
            for entry, data in entries:
                with z.open(entry, 'w') as e:
                    e.write(data.encode() if isinstance(data, str) else data)


def write_huge_header(folder, name):
    # A stored entry whose headers claim 4 GB: readers must not trust it.
    data = MINIMAL.encode()
    path = os.path.join(folder, name)
    write(folder, name, [('model.xml', data)])
    blob = bytearray(open(path, 'rb').read())
    for sig, size_at in ((b'PK\x03\x04', 22), (b'PK\x01\x02', 24)):
        at = blob.find(sig)
        blob[at + size_at:at + size_at + 4] = struct.pack('<I', 0xffffffff)
    open(path, 'wb').write(bytes(blob))


def main(folder):
    red = png(40, 30, (200, 30, 30))
    blue = png(40, 30, (30, 30, 200))
    write(folder, 'minimal.plw', [('model.xml', MINIMAL)])
    write(folder, 'with_view.plw', [('model.xml', WITH_VIEW)])
    write(folder, 'png_background.plw', [('model.xml', MINIMAL), ('back-image.png', red)])
    with open(os.path.join(folder, 'green.jpg'), 'rb') as f:
        green = f.read()
    write(folder, 'png_then_jpeg.plw', [('model.xml', MINIMAL), ('back-image.png', red), ('back-image.jpg', green)])
    write(folder, 'jpeg_then_png.plw', [('model.xml', MINIMAL), ('back-image.jpg', green), ('back-image.png', blue)])
    write_streamed(folder, 'streamed.plw', [('model.xml', WITH_VIEW), ('back-image.png', blue)])
    write(folder, 'upper_case_name.plw', [('Model.xml', MINIMAL)])
    with open(os.path.join(folder, 'not_a_zip.plw'), 'wb') as f:
        f.write(b'this is no archive\r\n' * 10)
    write(folder, 'no_model.plw', [('notes.txt', 'nothing here'), ('back-image.png', red)])
    write(folder, 'bad_xml.plw', [('model.xml', '<plotwise last-id="3"><stations></plotwise>')])
    write(folder, 'unknown_type.plw', [('model.xml', UNKNOWN_TYPE)])
    write(folder, 'other_root.plw', [('model.xml', OTHER_ROOT)])
    write(folder, 'corrupt_picture.plw', [('model.xml', MINIMAL), ('back-image.png', red[:40] + b'\x00' * 30)])
    write(folder, 'corrupt_jpeg.plw', [('model.xml', MINIMAL), ('back-image.jpg', b'\xff\xd8\xff' + b'\x00' * 60)])
    # The JPEG with one stray byte after its first segment (decoders read it
    # with a warning), and the JPEG cut in half.
    first_segment_end = 4 + int.from_bytes(green[4:6], 'big')
    write(folder, 'stray_byte_jpeg.plw',
          [('model.xml', MINIMAL), ('back-image.jpg', green[:first_segment_end] + b'\x00' + green[first_segment_end:])])
    write(folder, 'cut_jpeg.plw', [('model.xml', MINIMAL), ('back-image.jpg', green[:len(green) // 2])])
    write_huge_header(folder, 'huge_header.plw')
    # 1.2 MB of empty elements, a few KB packed: each costs hundreds of bytes once read.
    write(folder, 'tiny_elements.plw',
          [('model.xml', '<plotwise last-id="3" last-pelgram-address="2">' + '<a/>' * 300000 + '</plotwise>')])
    # Elements of 1,296 empty attributes each, a few bytes an attribute.
    letters = '0123456789abcdefghijklmnopqrstuvwxyz'
    names = ' '.join(a + b + '=""' for a in letters for b in letters)
    write(folder, 'dense_attributes.plw',
          [('model.xml',
            '<plotwise last-id="3" last-pelgram-address="2">' + ('<a ' + names + '/>') * 100 + '</plotwise>')])
    # 3 MiB in all, each entry below it.
    write(folder, 'large_picture.plw', [('model.xml', MINIMAL), ('back-image.png', b'\x00' * (3 << 20))])
    # A plan of a few hundred bytes whose picture states 20000 x 20000 pixels.
    huge = png(1, 1, (1, 2, 3))
    header = b'IHDR' + struct.pack('>II', 20000, 20000) + huge[24:29]
    huge = huge[:12] + header + struct.pack('>I', zlib.crc32(header) & 0xffffffff) + huge[33:]
    write(folder, 'huge_picture.plw', [('model.xml', MINIMAL), ('back-image.png', huge)])
    write(folder, 'nameless_station.plw', [('model.xml', NAMELESS_STATION)])
    write(folder, 'same_named_stations.plw', [('model.xml', SAME_NAMED)])
    open(os.path.join(folder, 'empty.plw'), 'wb').close()
    # Plans cut short, as by a copy that stopped: inside the model's bytes,
    # and inside the picture's after the whole model.
    write(folder, 'whole.plw', [('model.xml', LONG_MODEL), ('back-image.png', red)])
    whole = open(os.path.join(folder, 'whole.plw'), 'rb').read()
    open(os.path.join(folder, 'cut_in_model.plw'), 'wb').write(whole[:len(whole) // 3])
    picture_at = whole.find(b'PK\x03\x04', 4)
    open(os.path.join(folder, 'cut_in_picture.plw'), 'wb').write(whole[:picture_at + 60])
    damage_canvas_plan(folder)


def damage_canvas_plan(folder):
    """From the plan of the canvas journeys (canvas-plan.plw, written by the
    program, its station A keeping the side of its link's port first), the
    damaged plans: a side outside the eight, a non-integer id between two
    good entries, thousands of entries, and a link naming a missing device."""
    source = os.path.join(folder, 'canvas-plan.plw')
    if not os.path.exists(source):
        return
    with zipfile.ZipFile(source) as plan:
        model = plan.read('model.xml').decode('utf-8')
    points = re.search(r'<attachment_points>(.*?)</attachment_points>', model, re.S)
    link_port = re.search(r'<attachment_point direction="144" id="(\d+)"', points.group(1)).group(1)

    def point(port, side):
        return '<attachment_point direction="%s" id="%s" />' % (side, port)

    def with_points(entries):
        return [('model.xml', model[:points.start(1)] + entries + model[points.end(1):])]

    write(folder, 'canvas_side_outside.plw', with_points(point(link_port, 7)))
    write(folder, 'canvas_not_integer.plw',
          with_points(point(link_port, 96) + point('x7', 32) + point(link_port, 16)))
    write(folder, 'canvas_many_points.plw',
          with_points(''.join(point(2000 + i, 64) for i in range(5000)) + point(link_port, 96)))
    missing = re.sub(r'(<link [^>]*device2-id=")\d+"', r'\g<1>99999"', model, count=1)
    write(folder, 'canvas_missing_device.plw', [('model.xml', missing)])


if __name__ == '__main__':
    main(sys.argv[1])
