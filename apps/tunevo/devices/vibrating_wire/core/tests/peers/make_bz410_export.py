#!/usr/bin/env python3
"""Writes a vibrating-wire spectrum and time series and the export expected.

Usage: make_bz410_export.py <folder>

Packed big-endian with struct on its own. Files: spectrum.bin (3 lines, an
infinite peak frequency), series.bin (5 samples, header word = length),
export.txt (the tab-separated export, labels of the interface, LF ends).
"""
import math
import os
import struct
import sys


def f32(value):
    return struct.unpack('>f', struct.pack('>f', value))[0]


def g7(value):
    if math.isinf(value):
        return '"INF"' if value > 0 else '"-INF"'
    if math.isnan(value):
        return '"NAN"'
    return '%.7g' % value


def header(word, count, rate, volts, peak):
    return struct.pack('>IIIffHHHHffffff', word, 99, count, rate, volts, 450, 3200, 0, 105,
                       peak, 1.5, 20.25, 50.0, 0.5, 3000.0)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rate, volts = 10000.0, 0.0005
    amplitudes = [0.25, 2.5, 0.75]
    spectrum = header(0, len(amplitudes), rate, volts, float('inf')) + \
        b''.join(struct.pack('>f', a) for a in amplitudes)
    samples = [256 * 4, -256 * 2, 256 * 9 + 200, 0, -256 * 300]
    body = header(0, len(samples), rate, volts, 0.0)[4:] + b''.join(struct.pack('>i', s) for s in samples)
    series = struct.pack('>I', 4 + len(body)) + body
    for name, data in (('spectrum.bin', spectrum), ('series.bin', series)):
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)

    rate32, volts32 = f32(rate), f32(volts)
    spacing = f32(rate32 / f32(2.0 * len(amplitudes)))
    columns = [
        ['"Frequency (Hz)"'] + [g7(f32(i * spacing)) for i in range(len(amplitudes))],
        ['"Amplitude"'] + [g7(f32(a)) for a in amplitudes],
        ['"Time (sec)"'] + [g7(i * (1.0 / rate32)) for i in range(len(samples))],
        ['"Measurement (volts)"'] + [g7((s >> 8) * volts32) for s in samples],
        ['"Begin Frequency:"', '"End Frequency:"', '"Excitation"', '"Channel & Mux:"', '"Frequency:"',
         '"Peak Amplitude:"', '"Signal to Noise:"', '"Noise Frequency:"', '"Decay:"'],
        ['450', '3200', '5', '105', '"INF"'] + [g7(f32(v)) for v in (1.5, 20.25, 50.0, 0.5)],
    ]
    rows = max(len(c) for c in columns)
    lines = ['\t'.join(c[r] if r < len(c) else '' for c in columns) + '\n' for r in range(rows)]
    lines.append('\t' * 5 + '\n')
    with open(os.path.join(out, 'export.txt'), 'w', newline='') as f:
        f.write(''.join(lines))


if __name__ == '__main__':
    main()
