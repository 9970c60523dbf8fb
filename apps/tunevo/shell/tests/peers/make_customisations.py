#!/usr/bin/env python3
"""Writes the customisation archives of the shell's tests into a folder.

  normal.zip      control.xml (title, icon, two models) and the 128-pixel icon
  ini.zip         control.xml naming another configuration file
  malformed.zip   an entry, a control.xml that is not XML, another entry
  mime.zip        entries named as the MIME rule's cases
  not_a_zip.zip   text
  cut_short.zip   normal.zip without its last half
  lying.zip       an entry whose headers declare more bytes than it holds
  large.zip       an entry of 2 MiB of zeros (the tests set a smaller cap)
  many.zip        eight entries of 512 KiB of zeros, 4 MiB in all
  icon_*.zip      control.xml naming an icon the picture reader refuses:
                  no_colours (a GIF of 26 bytes without any colour table,
                  which the toolkit's own decoder crashed on), stray (a GIF
                  of 35 bytes: a stray byte before an image of 20000 x
                  20000), large (that GIF without the stray byte), bmp (a
                  BMP), missing (no such entry)
"""
import io
import struct
import sys
import zipfile
import zlib


def png(width, height, rgb=(40, 90, 160)):
    raw = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


CONTROL = ('<control title="Acme Configurator" icon="memory:acme.png">'
           '<device model="KV2700" present="Acme Logger"/>'
           '<device model="cm-200"/>'
           '</control>')


def archive(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(name, data)
    return out.getvalue()


def lying():
    # Stored entries; then the second's sizes, in its local header and in
    # the central directory, claim far more bytes than the archive holds.
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as z:
        z.writestr("first.txt", b"kept")
        z.writestr("lying.txt", b"only a few bytes")
    data = bytearray(out.getvalue())
    declared = struct.pack("<II", 1 << 20, 1 << 20)
    local = data.index(b"PK\x03\x04" + bytes(data[4:6]), 1)
    data[local + 18:local + 26] = declared
    central = data.index(b"PK\x01\x02" + bytes(data[data.index(b"PK\x01\x02") + 4:][:2]),
                         data.index(b"PK\x01\x02") + 1)
    data[central + 20:central + 28] = declared
    return bytes(data)


def word(value):
    return struct.pack("<H", value)


def gif_without_colours():
    return (b"GIF89a" + word(16) + word(16) + b"\0\0\0" + b"," + word(0) + word(0) + word(16) + word(16) + b"\0" +
            b"\x02\x01\x44")


def gif_of_20000(stray):
    return (b"GIF89a" + word(16) + word(16) + b"\x80\0\0" + b"\0\0\0\xff\xff\xff" + (b"\0" if stray else b"") +
            b"," + word(0) + word(0) + word(20000) + word(20000) + b"\0" + b"\x02\x02\x4c\x01;")


def icon_archive(name, data):
    control = f'<control title="Acme Configurator" icon="memory:{name}"><device model="KV2700"/></control>'
    return archive([("control.xml", control)] + ([(name, data)] if data is not None else []))


def main(folder):
    files = {
        "normal.zip": archive([("control.xml", CONTROL), ("acme.png", png(128, 128))]),
        "ini.zip": archive([("control.xml", '<control ini="Other.xml" title="Other"/>')]),
        "malformed.zip": archive([("before.html", "<p>before</p>"), ("control.xml", "<control title='x'"),
                                  ("after.html", "<p>after</p>")]),
        "mime.zip": archive([(n, "x") for n in ("Page.HTML", "logo.PNG", "photo.jpeg", "index.html.png",
                                                 "readme.txt")]),
        "not_a_zip.zip": b"this is not an archive\n",
        "large.zip": archive([("big.bin", b"\0" * (2 << 20)), ("after.txt", "after")]),
        "lying.zip": lying(),
        "many.zip": archive([(f"part{i}.bin", b"\0" * (512 << 10)) for i in range(8)]),
        "icon_no_colours.zip": icon_archive("bare.gif", gif_without_colours()),
        "icon_stray.zip": icon_archive("stray.gif", gif_of_20000(True)),
        "icon_large.zip": icon_archive("large.gif", gif_of_20000(False)),
        "icon_bmp.zip": icon_archive("old.bmp", b"BM" + b"\0" * 52),
        "icon_missing.zip": icon_archive("none.png", None),
    }
    files["cut_short.zip"] = files["normal.zip"][:len(files["normal.zip"]) // 2]
    for name, data in files.items():
        with open(f"{folder}/{name}", "wb") as f:
            f.write(data.encode() if isinstance(data, str) else data)


if __name__ == "__main__":
    main(sys.argv[1])
