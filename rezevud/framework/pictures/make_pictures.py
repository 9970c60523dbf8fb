#!/usr/bin/env python3
"""Makes the planner's built-in pictures: a labelled placeholder PNG for
each line of pictures.txt, written as byte arrays into one C++ source file.

    make_pictures.py pictures.txt out.cpp

Standard library only: the PNG is written by hand (RGB, one IDAT chunk) and
the labels use a small 3 x 5 pixel font of our own.
"""
import struct
import sys
import zlib

FONT = {
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011",
    "D": "110101101101110", "E": "111100110100111", "F": "111100110100100",
    "G": "011100101101011", "H": "101101111101101", "I": "111010010010111",
    "J": "001001001101010", "K": "101101110101101", "L": "100100100100111",
    "M": "101111111101101", "N": "110101101101101", "O": "010101101101010",
    "P": "110101110100100", "Q": "010101101111011", "R": "110101110101101",
    "S": "011100010001110", "T": "111010010010010", "U": "101101101101111",
    "V": "101101101101010", "W": "101101111111101", "X": "101101010101101",
    "Y": "101101010010010", "Z": "111001010100111", "0": "111101101101111",
    "1": "010110010010111", "2": "110001010100111", "3": "110001010001110",
    "4": "101101111001001", "5": "111100110001110", "6": "011100111101111",
    "7": "111001010010010", "8": "111101111101111", "9": "111101111001110",
    "-": "000000111000000", " ": "000000000000000",
}


def colour_of(name):
    """A calm colour per picture, never the mask colour magenta."""
    h = zlib.crc32(name.encode())
    return (90 + (h & 0x7F), 90 + ((h >> 8) & 0x7F), 120 + ((h >> 16) & 0x7F) // 2 + 40)


def draw(width, height, label, name):
    fill = colour_of(name)
    frame = tuple(max(0, c - 70) for c in fill)
    pixels = [[fill] * width for _ in range(height)]
    for x in range(width):
        pixels[0][x] = pixels[height - 1][x] = frame
    for y in range(height):
        pixels[y][0] = pixels[y][width - 1] = frame
    lines = [line for line in label.split("|") if line]
    # The largest whole scale at which every line fits, at least 1.
    longest = max(len(line) for line in lines)
    scale = 1
    while (longest * 4 - 1) * (scale + 1) <= width - 4 and (len(lines) * 6 - 1) * (scale + 1) <= height - 4:
        scale += 1
    block_height = (len(lines) * 6 - 1) * scale
    top = max(1, (height - block_height) // 2)
    for row, line in enumerate(lines):
        line_width = (len(line) * 4 - 1) * scale
        left = max(1, (width - line_width) // 2)
        for i, char in enumerate(line):
            glyph = FONT.get(char.upper(), FONT[" "])
            for gy in range(5):
                for gx in range(3):
                    if glyph[gy * 3 + gx] != "1":
                        continue
                    for dy in range(scale):
                        for dx in range(scale):
                            x = left + (i * 4 + gx) * scale + dx
                            y = top + (row * 6 + gy) * scale + dy
                            if 0 < x < width - 1 and 0 < y < height - 1:
                                pixels[y][x] = (255, 255, 255)
    return pixels


def png(pixels):
    height = len(pixels)
    width = len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_pictures.py pictures.txt out.cpp")
    entries = []
    with open(sys.argv[1], encoding="utf-8") as listing:
        for number, line in enumerate(listing, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split()
            if len(parts) != 4:
                sys.exit(f"{sys.argv[1]}:{number}: want name, width, height and label")
            name, width, height, label = parts[0], int(parts[1]), int(parts[2]), parts[3]
            entries.append((name, png(draw(width, height, label, name))))
    out = ["// Made by rezevud/framework/pictures/make_pictures.py from pictures.txt: do not edit.",
           '#include "rezevud/framework/device_pictures.h"', "", "namespace Tev::Rezevud::Pictures {", "",
           "namespace {", ""]
    for index, (name, data) in enumerate(entries):
        out.append(f"// {name}")
        out.append(f"const unsigned char picture_{index}[] = {{")
        for start in range(0, len(data), 24):
            out.append("    " + ", ".join(str(b) for b in data[start:start + 24]) + ",")
        out.append("};")
        out.append("")
    out.append("} // namespace")
    out.append("")
    out.append("const EmbeddedPicture embedded_pictures[] = {")
    for index, (name, data) in enumerate(entries):
        out.append(f'    {{"{name}", picture_{index}, {len(data)}}},')
    out.append("};")
    out.append("")
    out.append(f"const std::size_t embedded_picture_count = {len(entries)};")
    out.append("")
    out.append("} // namespace Tev::Rezevud::Pictures")
    with open(sys.argv[2], "w", encoding="utf-8") as target:
        target.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
