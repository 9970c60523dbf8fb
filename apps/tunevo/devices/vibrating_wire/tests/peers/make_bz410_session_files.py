#!/usr/bin/env python3
"""Writes the files a vibrating-wire interface leaves after a measurement.

Usage: make_bz410_session_files.py <folder>

Packed big-endian with struct on its own. Files:
  spectrum.bin       64 lines at 8000 Hz, a peak of 3.5 at line 20
  series.bin         256 samples at 8000 Hz of a decaying sine, header word = length
  series_prefix.bin  series.bin's content behind the 2-byte prefix
  busy.bin           a spectrum of no lines (the interface was busy)
  bad_series.bin     a series whose header word fits neither layout
"""
import math
import os
import struct
import sys


def header(word, count, rate, volts, peak_frequency=2500.0, peak=3.5):
    return struct.pack('>IIIffHHHHffffff', word, 12345, count, rate, volts, 800, 4000, 1, 105,
                       peak_frequency, peak, 31.5, 60.0, 0.875, 5012.25)


def series_body(samples):
    values = [int(2000000 * math.exp(-i / 80.0) * math.sin(2 * math.pi * 2500 * i / 8000.0)) for i in range(samples)]
    return b''.join(struct.pack('>i', v * 256) for v in values)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    lines = 64
    amplitudes = [0.25 + (3.25 if i == 20 else 0.1 * (i % 5)) for i in range(lines)]
    with open(os.path.join(out, 'spectrum.bin'), 'wb') as f:
        f.write(header(0, lines, 8000.0, 0.0) + b''.join(struct.pack('>f', a) for a in amplitudes))

    samples = 256
    body = series_body(samples)
    length = 52 + len(body)
    series = header(0xAB000000 | length, samples, 8000.0, 0.001) + body
    with open(os.path.join(out, 'series.bin'), 'wb') as f:
        f.write(series)
    # Behind the prefix the word at offset 2 counts the file less the prefix.
    with open(os.path.join(out, 'series_prefix.bin'), 'wb') as f:
        f.write(b'\x5a\xa5' + struct.pack('>I', 0xCD000000 | length) + series[4:])

    with open(os.path.join(out, 'busy.bin'), 'wb') as f:
        f.write(header(0, 0, 8000.0, 0.0, 0.0, 0.0))
    with open(os.path.join(out, 'bad_series.bin'), 'wb') as f:
        f.write(header(0x0000FFFF, samples, 8000.0, 0.001) + body)


if __name__ == '__main__':
    main()
