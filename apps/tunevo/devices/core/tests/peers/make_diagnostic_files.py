#!/usr/bin/env python3
"""Writes vibrating-wire diagnostic files and the export expected of them.

Usage: make_diagnostic_files.py <folder>

Every number is packed big-endian with struct, on its own from the reader it
checks. Files written:
  series.bin        a time series of 6 samples (count 6), header word = length
  series_short.bin  count 10 with only 6 samples present
  series_prefix.bin series_short.bin behind two prefix bytes
  series_fixed.bin  header word 0x11000, 3 samples, any length
  spectrum.bin      4 lines at 8000 Hz
  spectrum_big.bin  3000 lines declared, 2100 present
  records.bin       two 24628-byte table records one after the other
  export.txt        the tab-separated export of series.bin and spectrum.bin
  records.txt       per record: count, first and last sample, first and last
                    amplitude (one line each)
  records3.bin      three 24628-byte records and 100 bytes more
  records3_export.txt
                    the export of each of its repetitions, one after the other
"""
import os
import struct
import sys


def f32(value):
    return struct.unpack('>f', struct.pack('>f', value))[0]


def header(word, count, rate, volts, begin=400, end=6000, excitation=1, channel=3,
           peak=1234.5678, amplitude=0.25, snr=42.125, noise=60.0, decay=0.875, therm=5000.25):
    return struct.pack('>IIIffHHHHffffff', word, 1234567, count, rate, volts, begin, end,
                       excitation, channel, peak, amplitude, snr, noise, decay, therm)


def g7(value):
    return '%.7g' % value


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)

    def write(name, data):
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)

    samples = [256 * 1000, -256 * 5, 256 * 7 + 13, 0, 256 * 123456, -1]
    rate, volts = 8000.0, 0.000125
    body = header(0, len(samples), rate, volts)[4:] + b''.join(struct.pack('>i', s) for s in samples)
    length = 4 + len(body)
    series = struct.pack('>I', 0xABCD0000 | length) + body
    write('series.bin', series)

    short_body = header(0, 10, rate, volts)[4:] + b''.join(struct.pack('>i', s) for s in samples)
    short = struct.pack('>I', 0x00070000 | (4 + len(short_body))) + short_body
    write('series_short.bin', short)
    write('series_prefix.bin', b'\x5a\xa5' + short)
    fixed = header(0x11000, 3, rate, volts) + struct.pack('>iii', 256, 512, 768) + b'\x00' * 7
    write('series_fixed.bin', fixed)

    amplitudes = [0.5, 1.25, 3.0, 0.125]
    spectrum = header(7, len(amplitudes), rate, volts) + b''.join(struct.pack('>f', a) for a in amplitudes)
    write('spectrum.bin', spectrum)
    write('spectrum_big.bin', header(7, 3000, rate, volts) +
          b''.join(struct.pack('>f', i * 0.5) for i in range(2100)))

    records = b''
    summary = []
    for r, count in enumerate((4096, 4096)):
        rec_samples = [(i * 7 + r) * 256 for i in range(count)]
        rec_amps = [float(i + r) / 4 for i in range(count // 2)]
        records += header(0x11000, count, 2000.0 + r, volts, channel=r + 1)
        records += b''.join(struct.pack('>i', s) for s in rec_samples)
        records += b''.join(struct.pack('>f', a) for a in rec_amps)
        summary.append('%d %d %d %s %s' % (count, rec_samples[0], rec_samples[-1], g7(rec_amps[0]), g7(rec_amps[-1])))
    assert len(records) == 2 * 24628
    write('records.bin', records)
    with open(os.path.join(out, 'records.txt'), 'w') as f:
        f.write('\n'.join(summary) + '\n')

    # The export, worked out here from the values packed above.
    rate32, volts32 = f32(rate), f32(volts)
    spacing = f32(rate32 / f32(2.0 * len(amplitudes)))
    columns = [
        ['"Frequency (Hz)"'] + [g7(f32(i * spacing)) for i in range(len(amplitudes))],
        ['"Amplitude"'] + [g7(f32(a)) for a in amplitudes],
        ['"Time (sec)"'] + [g7(i * (1.0 / rate32)) for i in range(len(samples))],
        ['"Measurement (volts)"'] + [g7((s >> 8) * volts32) for s in samples],
        ['"Begin Frequency:"', '"End Frequency:"', '"Excitation"', '"Channel:"', '"Frequency:"',
         '"Peak Amplitude:"', '"Signal to Noise:"', '"Noise Frequency:"', '"Decay:"'],
        ['400', '6000', '12', '3'] + [g7(f32(v)) for v in (1234.5678, 0.25, 42.125, 60.0, 0.875)],
    ]
    lines = []
    row = 0
    while True:
        cells = [c[row] if row < len(c) else '' for c in columns]
        lines.append('\t'.join(cells) + '\n')
        if not any(row < len(c) for c in columns):
            break
        row += 1
    with open(os.path.join(out, 'export.txt'), 'w', newline='') as f:
        f.write(''.join(lines))
    write_repetitions(out)


def export_text(samples, amplitudes, rate, volts, begin, end, excitation, channel, figures):
    """The tab-separated export of one measurement, LF line ends."""
    rate32, volts32 = f32(rate), f32(volts)
    spacing = f32(rate32 / f32(2.0 * len(amplitudes))) if amplitudes else 0.0
    columns = [
        ['"Frequency (Hz)"'] + [g7(f32(i * spacing)) for i in range(len(amplitudes))],
        ['"Amplitude"'] + [g7(f32(a)) for a in amplitudes],
        ['"Time (sec)"'] + [g7(i * (1.0 / rate32)) for i in range(len(samples))],
        ['"Measurement (volts)"'] + [g7((s >> 8) * volts32) for s in samples],
        ['"Begin Frequency:"', '"End Frequency:"', '"Excitation"', '"Channel:"', '"Frequency:"',
         '"Peak Amplitude:"', '"Signal to Noise:"', '"Noise Frequency:"', '"Decay:"'],
        [str(begin), str(end), '12' if excitation else '5', str(channel)] + [g7(f32(v)) for v in figures],
    ]
    lines = []
    row = 0
    while True:
        cells = [c[row] if row < len(c) else '' for c in columns]
        lines.append('\t'.join(cells) + '\n')
        if not any(row < len(c) for c in columns):
            break
        row += 1
    return ''.join(lines)


def write_repetitions(out):
    """Three table records of a logger's diagnostic file and their export."""
    data = b''
    text = ''
    figures = (1234.5678, 0.25, 42.125, 60.0, 0.875)
    for r in range(3):
        samples = [((i % 50) - 25) * 256 * (r + 1) for i in range(4096)]
        amplitudes = [(i % 10) / 8.0 + r for i in range(2048)]
        data += header(0, 4096, 2000.0, 0.001, channel=r + 1)
        data += b''.join(struct.pack('>i', s) for s in samples)
        data += b''.join(struct.pack('>f', a) for a in amplitudes)
        text += export_text(samples, amplitudes, 2000.0, 0.001, 400, 6000, 1, r + 1, figures)
    data += b'\x7f' * 100
    with open(os.path.join(out, 'records3.bin'), 'wb') as f:
        f.write(data)
    with open(os.path.join(out, 'records3_export.txt'), 'w', newline='') as f:
        f.write(text)


if __name__ == '__main__':
    main()
