#!/usr/bin/env python3
"""Stands in for the interface's spectrum program.

Usage: fake_spectrum_program.py MODE SERIES OUTPUT

MODE good: reads the time series (either header layout) and writes to OUTPUT
a spectrum of its magnitudes at 8 lines, keeping the series' header figures;
hang: sleeps far beyond any limit; nothing: writes nothing; garbage: writes
a few bytes that are no spectrum; huge: writes a valid spectrum followed by
megabytes of filler. Every run first appends its arguments to OUTPUT.args
beside the output so a test can see what it was given.
"""
import math
import struct
import sys
import time


def main():
    mode, series_path, output = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(output + '.args', 'a') as f:
        f.write('\n'.join(sys.argv[2:]) + '\n')
    if mode == 'hang':
        time.sleep(600)
        return
    if mode == 'nothing':
        return
    if mode == 'garbage':
        with open(output, 'wb') as f:
            f.write(b'\x01\x02\x03')
        return
    data = open(series_path, 'rb').read()
    start = 0 if (struct.unpack('>I', data[0:4])[0] & 0xFFFF) == len(data) else 2
    fields = struct.unpack('>IIIffHHHHffffff', data[start:start + 52])
    count, rate = fields[2], fields[3]
    samples = [struct.unpack('>i', data[start + 52 + 4 * i:start + 56 + 4 * i])[0] >> 8
               for i in range(count) if start + 56 + 4 * i <= len(data)]
    lines = 8
    amplitudes = []
    for k in range(lines):
        re = sum(s * math.cos(2 * math.pi * k * n / (2 * lines)) for n, s in enumerate(samples))
        im = sum(s * math.sin(2 * math.pi * k * n / (2 * lines)) for n, s in enumerate(samples))
        amplitudes.append(math.hypot(re, im) / max(1, len(samples)) / 1000.0)
    peak = max(amplitudes)
    head = struct.pack('>IIIffHHHHffffff', 0, fields[1], lines, rate, 0.0, fields[5], fields[6], fields[7],
                       fields[8], 1500.0, peak, 12.5, 50.0, 0.75, 4000.0)
    with open(output, 'wb') as f:
        f.write(head + b''.join(struct.pack('>f', a) for a in amplitudes))
        if mode == 'huge':
            f.write(b'\0' * (8 * 1024 * 1024))


if __name__ == '__main__':
    main()
