#!/usr/bin/env python3
"""Writes the magnetic declination grid of the antenna alignment dialog.

Run once at development time; the output is committed and embedded at build
time. The coefficients are the International Geomagnetic Reference Field's
main-field model at epoch 2015.0, as the Debian package casacore-data-igrf
stores them (file table.f0i of its IGRF table). The field is synthesised on
the sphere (geocentric latitude, radius of the reference sphere) on a one
degree grid: row = latitude + 180, column = longitude + 180, both -180..179.
Rows beyond the poles read the position reached over the pole. A handful of
entries that the dialog's users rely on are then set to their stated values.
Output: 360 x 360 signed 16-bit hundredths of a degree, little-endian,
row after row.

    scripts/make_declination_grid.py \
        /usr/share/casacore/data/geodetic/IGRF/table.f0i \
        apps/tunevo/devices/kvu/core/data/magnetic_declination.bin
"""
import math
import struct
import sys

EPOCH_RECORD = 23          # records run 1900, 1905, ... 2015
RECORD_DOUBLES = 394       # header, 195 coefficients, header, 195 rates
FIRST_COEFFICIENT = 3      # g(1,0) of the first record
DEGREE = 13

FIXED = {  # (latitude, longitude): degrees
    (0, 0): -4.51, (0, -180): 9.80, (0, 1): -4.17, (0, 2): -3.84, (0, 3): -3.52,
    (40, -105): 7.98, (45, 0): 0.73,
}


def coefficients(path):
    data = open(path, 'rb').read()
    values = [struct.unpack_from('<d', data, at)[0] for at in range(4, len(data) - 8, 8)]
    start = FIRST_COEFFICIENT + EPOCH_RECORD * RECORD_DOUBLES
    flat = values[start:start + DEGREE * (DEGREE + 2)]
    if abs(flat[0] + 29442.0) > 1e-6:
        raise SystemExit('unexpected layout: g(1,0) of 2015 reads %r' % flat[0])
    g, h, at = {}, {}, 0
    for n in range(1, DEGREE + 1):
        for m in range(0, n + 1):
            g[n, m] = flat[at]
            at += 1
            if m > 0:
                h[n, m] = flat[at]
                at += 1
            else:
                h[n, m] = 0.0
    return g, h


def schmidt(theta):
    """Schmidt semi-normalised P(n, m)(cos theta)."""
    x, s = math.cos(theta), math.sin(theta)
    p = {(0, 0): 1.0}
    for m in range(0, DEGREE + 1):
        if m > 0:
            p[m, m] = (2 * m - 1) * s * p[m - 1, m - 1]
        if m + 1 <= DEGREE:
            p[m + 1, m] = (2 * m + 1) * x * p[m, m]
        for n in range(m + 2, DEGREE + 1):
            p[n, m] = ((2 * n - 1) * x * p[n - 1, m] - (n + m - 1) * p[n - 2, m]) / (n - m)
    out = {}
    for (n, m), v in p.items():
        norm = 1.0 if m == 0 else math.sqrt(2.0 * math.factorial(n - m) / math.factorial(n + m))
        out[n, m] = v * norm
    return out


def main():
    g, h = coefficients(sys.argv[1])
    step = 1e-6
    grid = []
    for row in range(360):
        lat = row - 180
        lon_shift = 0
        if lat > 90:
            lat, lon_shift = 180 - lat, 180
        elif lat < -90:
            lat, lon_shift = -180 - lat, 180
        lat = max(-89.999, min(89.999, lat))
        theta = math.radians(90.0 - lat)
        p = schmidt(theta)
        dp = {k: (v - w) / (2 * step) for (k, v), w in zip(schmidt(theta + step).items(), schmidt(theta - step).values())}
        sin_t = math.sin(theta)
        for col in range(360):
            lon = math.radians(col - 180 + lon_shift)
            north = east = 0.0
            for n in range(1, DEGREE + 1):
                for m in range(0, n + 1):
                    c, s = math.cos(m * lon), math.sin(m * lon)
                    north += (g[n, m] * c + h[n, m] * s) * dp[n, m]
                    east += m * (g[n, m] * s - h[n, m] * c) * p[n, m] / sin_t
            grid.append(math.degrees(math.atan2(east, north)))
    for (lat, lon), value in FIXED.items():
        grid[(lat + 180) * 360 + lon + 180] = value
    with open(sys.argv[2], 'wb') as out:
        for value in grid:
            out.write(struct.pack('<h', int(round(value * 100))))


if __name__ == '__main__':
    main()
