#!/usr/bin/env python3
"""Writes the logger backup archives the restore's tests read, with Python's
own zip writer, into the folder given: sound ones and damaged or hostile ones.

A backup holds "tunevo-settings.xml" (a configuration summary whose root also
holds "files", one element per archived logger file: "remote" is the logger's
name, "local" the member holding its bytes) and the file members.
"""
import os
import struct
import sys
import warnings
import zipfile

# Duplicate names are what some of the archives are for.
warnings.simplefilter("ignore")

SUMMARY_HEAD = (
    '<?xml version="1.0" encoding="UTF-8"?>\n'
    '<device-config model-no="KV2700" major-version="3" minor-version="1" serial-no="1234"'
    ' device-type="30">\n'
    '  <settings><setting id="1">1</setting></settings>\n'
)


def settings(files, head=SUMMARY_HEAD):
    rows = "".join("    <%s %s/>\n" % (tag, " ".join('%s="%s"' % kv for kv in attrs)) for tag, attrs in files)
    return head + "  <files>\n" + rows + "  </files>\n</device-config>\n"


def file_row(remote, local, run_now="false", power_up="false", **more):
    attrs = [("remote", remote), ("local", local), ("run-now", run_now), ("power-up", power_up)]
    attrs += list(more.items())
    return ("file", attrs)


def write(folder, name, members, compression=zipfile.ZIP_DEFLATED):
    path = os.path.join(folder, name)
    with zipfile.ZipFile(path, "w", compression) as archive:
        for member, data in members:
            archive.writestr(member, data)
    return path


def patch(path, old, new, count=None):
    with open(path, "rb") as f:
        data = f.read()
    assert len(old) == len(new) and old in data, (path, old)
    data = data.replace(old, new) if count is None else data.replace(old, new, count)
    with open(path, "wb") as f:
        f.write(data)


def central_directory_offset(data):
    end = data.rindex(b"PK\x05\x06")
    return struct.unpack_from("<I", data, end + 16)[0]


def set_declared_size(path, member, size):
    """Makes the central directory declare another uncompressed size."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    at = central_directory_offset(data)
    while data[at:at + 4] == b"PK\x01\x02":
        name_length, extra_length, comment_length = struct.unpack_from("<HHH", data, at + 28)
        if bytes(data[at + 46:at + 46 + name_length]) == member.encode():
            struct.pack_into("<I", data, at + 24, size)
        at += 46 + name_length + extra_length + comment_length
    with open(path, "wb") as f:
        f.write(data)


def main(folder):
    program = b"'Tavscript program\r\nBeginProg\r\nEndProg\r\n"
    sound_files = [
        file_row("CPU:prog.cr1", "CPU_prog.cr1", run_now="TRUE", power_up="true"),
        file_row("USB:data.dat", "USB_DATA.DAT"),
        file_row("CPU:lib.cr1", "CPU_lib.cr1", selected="false"),
        file_row("nodrive", "nodrive"),
        ("other", [("remote", "CRD:x.txt"), ("local", "CRD_x.txt"), ("run-now", "0"), ("power-up", "1")]),
        file_row("CPU:gone.cr1", "CPU_gone.cr1"),
    ]
    write(folder, "sound.zip", [
        ("tunevo-settings.xml", settings(sound_files)),
        ("CPU_prog.cr1", b"first copy"),
        ("USB_data.dat", b"usb bytes"),
        ("CPU_lib.cr1", b"library"),
        ("nodrive", b"no drive"),
        ("crd_X.TXT", b"card"),
        ("nodrive", b"no drive, later"),
        ("cpu_PROG.cr1", program),   # the later of two equal names counts
    ])
    # Stored rather than deflated, with the settings member's name in other letters.
    write(folder, "stored.zip", [
        ("TUNEVO-Settings.XML", settings([file_row("CPU:a.cr1", "CPU_a.cr1")])),
        ("CPU_a.cr1", program),
    ], zipfile.ZIP_STORED)
    write(folder, "no_settings.zip", [("CPU_prog.cr1", program)])
    write(folder, "bad_xml.zip", [("tunevo-settings.xml", "<device-config><files></device-config>")])
    write(folder, "no_files.zip", [("tunevo-settings.xml", SUMMARY_HEAD + "</device-config>\n")])
    write(folder, "bad_boolean.zip", [("tunevo-settings.xml", settings([
        file_row("CPU:a.cr1", "CPU_a.cr1", run_now="yes"),
        ("file", [("remote", "CPU:b.cr1"), ("local", "CPU_b.cr1")]),
    ]))])
    with open(os.path.join(folder, "not_zip.zip"), "wb") as f:
        f.write(b"This is a text file that only has the name of an archive.\n" * 20)

    big = os.urandom(200000)
    whole = write(folder, "whole.zip", [
        ("tunevo-settings.xml", settings([file_row("CPU:big.bin", "CPU_big.bin")])),
        ("CPU_big.bin", big),
    ], zipfile.ZIP_STORED)
    with open(whole, "rb") as f:
        data = f.read()
    for name, length in (("cut_in_half.zip", len(data) // 2), ("cut_at_end.zip", len(data) - 10)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data[:length])
    # Most of the big member's data cut away and the list of members moved
    # up to close the gap, so the member's declared data runs into the list.
    start = data.index(big)
    cut = bytearray(data[:start + 1000] + data[start + len(big):])
    end = cut.rindex(b"PK\x05\x06")
    struct.pack_into("<I", cut, end + 16, central_directory_offset(cut) - (len(big) - 1000))
    with open(os.path.join(folder, "cut_member.zip"), "wb") as f:
        f.write(cut)
    with open(os.path.join(folder, "big_member.bin"), "wb") as f:
        f.write(big)

    lies = []
    for name, size in (("declares_more.zip", 1 << 31), ("declares_less.zip", 10)):
        lies.append(write(folder, name, [
            ("tunevo-settings.xml", settings([file_row("CPU:big.bin", "CPU_big.bin")])),
            ("CPU_big.bin", big),
        ]))
        set_declared_size(lies[-1], "CPU_big.bin", size)
    huge_settings = write(folder, "settings_declares_4g.zip", [
        ("tunevo-settings.xml", settings([file_row("CPU:a.cr1", "CPU_a.cr1")])),
    ])
    set_declared_size(huge_settings, "tunevo-settings.xml", 0xFFFFFFF0)

    # Deflated text with a byte of its compressed stream changed.
    text = b"".join(b"record %d of the logger's table\n" % i for i in range(5000))
    with open(os.path.join(folder, "text_member.bin"), "wb") as f:
        f.write(text)
    write(folder, "text.zip", [
        ("tunevo-settings.xml", settings([file_row("CPU:t.dat", "CPU_t.dat")])),
        ("CPU_t.dat", text),
    ])
    bad_deflate = write(folder, "bad_deflate.zip", [
        ("tunevo-settings.xml", settings([file_row("CPU:t.dat", "CPU_t.dat")])),
        ("CPU_t.dat", text),
    ])
    with open(bad_deflate, "r+b") as f:
        data = f.read()
        at = data.index(b"CPU_t.dat", data.index(b"CPU_t.dat") + 1) - 200
        f.seek(at)
        f.write(bytes([data[at] ^ 0x55]))

    bad_crc = write(folder, "bad_crc.zip", [
        ("tunevo-settings.xml", settings([file_row("CPU:a.cr1", "CPU_a.cr1")])),
        ("CPU_a.cr1", b"original bytes of the program"),
    ], zipfile.ZIP_STORED)
    patch(bad_crc, b"original bytes", b"tampered bytes")

    # A settings member of hundreds of megabytes, written as it goes.
    with zipfile.ZipFile(os.path.join(folder, "huge_settings.zip"), "w", zipfile.ZIP_DEFLATED) as archive:
        with archive.open("tunevo-settings.xml", "w") as member:
            member.write(SUMMARY_HEAD.encode() + b"<!--")
            chunk = b" " * (1 << 20)
            for _ in range(300):
                member.write(chunk)
            member.write(b"-->\n  <files/>\n</device-config>\n")

    write(folder, "hostile_names.zip", [
        ("tunevo-settings.xml", settings([
            file_row("CPU:up.txt", "../../up.txt"),
            file_row("CPU:abs.txt", "/tmp/absolute.txt"),
            file_row("CPU:back.txt", "CPU/sub/back.txt"),
            file_row("CPU:outside.txt", os.path.join(folder, "big_member.bin")),
        ])),
        ("../../up.txt", b"dotted"),
        ("/tmp/absolute.txt", b"absolute"),
        ("CPU\\sub\\back.txt", b"backslashes"),
    ])

    # Python flags non-ASCII names as UTF-8; a name in the Windows code page
    # is written as a placeholder and its byte patched in.
    names = write(folder, "names.zip", [
        ("tunevo-settings.xml", settings([
            file_row("CPU:mesure_\u00e9t\u00e9.dat", "CPU_mesure_\u00e9t\u00e9.dat"),
            file_row("CPU:caf\u00e9.dat", "CPU_caf\u00e9.dat"),
        ])),
        ("CPU_mesure_\u00e9t\u00e9.dat", b"utf-8 name"),
        ("CPU_caf#.dat", b"code page name"),
    ])
    patch(names, b"CPU_caf#.dat", b"CPU_caf\xe9.dat")


if __name__ == "__main__":
    main(sys.argv[1])
