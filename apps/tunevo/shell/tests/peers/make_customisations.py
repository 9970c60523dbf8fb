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
    }
    files["cut_short.zip"] = files["normal.zip"][:len(files["normal.zip"]) // 2]
    for name, data in files.items():
        with open(f"{folder}/{name}", "wb") as f:
            f.write(data.encode() if isinstance(data, str) else data)


if __name__ == "__main__":
    main(sys.argv[1])
