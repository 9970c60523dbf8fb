#!/usr/bin/env python3
"""The plot's grid step worked out on its own: for each line "range length
label" of standard input, the smallest of 1, 2 or 5 times a power of ten that
is not below range / (length / label), printed with repr (round-trip exact).
Candidates are the decimals themselves (float('5e-2')), not products."""
import math
import sys

for line in sys.stdin:
    if not line.strip():
        continue
    rng, length, label = (float(v) for v in line.split())
    raw = rng / (length / label)
    if not math.isfinite(raw) or raw <= 0:
        print(repr(1.0))
        continue
    k = math.floor(math.log10(raw))
    best = min(c for c in (float('%de%d' % (m, e)) for e in range(k - 2, k + 3) for m in (1, 2, 5)) if c >= raw)
    print(repr(best))
