"""The running statistics of the expression language computed with pandas
(rolling, expanding and grouped statistics) over a seeded series, for the
engine's tests to compare with.

Usage: statistics_peer.py SEED ROWS

Prints one line per sample: the stamp (nanoseconds since 1990), the value
(repr, with nan and inf), then the expected result of each column of
COLUMNS, in that order. A first line names the columns.
"""

import math
import random
import sys

import numpy as np
import pandas as pd

EPOCH = pd.Timestamp("1990-01-01")
NSEC = 1_000_000_000
MOST = sys.float_info.max

# (column, expression as the engine writes it)
COLUMNS = [
    ("avg10", "AvgRun(x, 10)"),
    ("avg1000", "AvgRun(x, 1000)"),
    ("median10", "MedianRun(x, 10)"),
    ("median1000", "MedianRun(x, 1000)"),
    ("std10", "StdDev(x, 10)"),
    ("std1000", "StdDev(x, 1000)"),
    ("total", "Total(x)"),
    ("avg_time", "AvgRunOverTime(x, t, 600 * nsecPerSec)"),
    ("total_time", "TotalOverTime(x, t, 600 * nsecPerSec)"),
    ("max_time", "MaxRunOverTime(x, t, 600 * nsecPerSec)"),
    ("min_time", "MinRunOverTime(x, t, 600 * nsecPerSec)"),
    ("median_time", "MedianRunOverTime(x, t, 600 * nsecPerSec)"),
    ("std_time", "StdDevOverTime(x, t, 600 * nsecPerSec)"),
    ("total_daily", "TotalOverTimeWithReset(x, t, RESET_DAILY)"),
    ("avg_hourly", "AvgRunOverTimeWithReset(x, t, RESET_HOURLY)"),
    ("max_weekly", "MaxRunOverTimeWithReset(x, t, RESET_WEEKLY)"),
    ("min_monthly", "MinRunOverTimeWithReset(x, t, RESET_MONTHLY)"),
    ("std_daily", "StdDevOverTimeWithReset(x, t, RESET_DAILY)"),
]


def series(seed, rows):
    rng = random.Random(seed)
    stamps, values = [], []
    t = 1_000_000 * NSEC + rng.randrange(NSEC)
    for _ in range(rows):
        t += rng.choice([1, 2, 5, 30, 60, 600, 3600]) * NSEC + rng.randrange(NSEC)
        r = rng.random()
        if r < 0.03:
            v = math.nan
        elif r < 0.04:
            v = math.inf
        elif r < 0.05:
            v = -math.inf
        else:
            v = rng.gauss(50, 100)
        stamps.append(t)
        values.append(v)
    return np.array(stamps, dtype=np.int64), np.array(values, dtype=float)


def by_row(results, admitted):
    """Each row's answer: its own result when it was admitted, else that of
    the last admitted row before it (the window as it was), NaN before any."""
    admitted = np.asarray(admitted, dtype=bool)
    rows = np.arange(len(admitted))
    source = pd.Series(np.where(admitted, rows, np.nan)).ffill()
    by_admitted = pd.Series(np.asarray(results, dtype=float), index=rows[admitted])
    return pd.Series([by_admitted[int(i)] if i == i else math.nan for i in source])


def by_count(values, window, how):
    """Over the last `window` finite values; a non-finite one repeats the answer."""
    s = pd.Series(values)
    finite = s[np.isfinite(s)]
    rolled = getattr(finite.rolling(window, min_periods=1), how)(**({"ddof": 0} if how == "std" else {}))
    return by_row(rolled.values, np.isfinite(s).values)


def by_time(stamps, values, admit, how, closed):
    """Over the admitted samples of the last 600 s back from the newest; a
    rejected sample repeats the answer of the window as it was."""
    index = EPOCH + pd.to_timedelta(stamps, unit="ns")
    s = pd.Series(values, index=index)
    taken = s[admit(s)]
    if how in ("sum", "mean"):
        # pandas sums the finite samples; the infinities are counted apart.
        finite = taken.where(np.isfinite(taken), 0.0)
        sums = finite.rolling("600s", closed=closed).sum()
        counts = taken.rolling("600s", closed=closed).count()
        plus = (taken == math.inf).astype(float).rolling("600s", closed=closed).sum()
        minus = (taken == -math.inf).astype(float).rolling("600s", closed=closed).sum()
        sums = sums.where(plus == 0, math.inf).where(minus == 0, -math.inf)
        sums = sums.where((plus == 0) | (minus == 0), math.nan)
        rolled = sums / counts if how == "mean" else sums
    else:
        rolled = getattr(taken.rolling("600s", closed=closed), how)(**({"ddof": 0} if how == "std" else {}))
    return by_row(rolled.values, admit(s).values)


def minimum_over_time(stamps, values):
    """Every sample enters the window; NaN and plus infinity never win, minus
    infinity does. pandas' rolling extremes pass over infinities, so minus
    infinity stands in as the most negative double and is mapped back."""
    stand_in = np.where(values == math.inf, math.nan, np.where(values == -math.inf, -MOST, values))
    rolled = by_time(stamps, stand_in, lambda s: pd.Series(True, index=s.index), "min", "right")
    return rolled.where(rolled != -MOST, -math.inf)


def with_reset(stamps, values, period, how):
    """Since the start of the calendar period of each sample's stamp less 1 s."""
    keys = EPOCH + pd.to_timedelta(stamps - NSEC, unit="ns")
    s = pd.Series(values)
    groups = pd.Series(keys).dt.to_period(period).astype(str)
    taken = s[~np.isnan(s)]
    g = taken.groupby(groups[taken.index])
    # numpy's running sum, so that plus and minus infinity meet as NaN.
    sums = g.transform(lambda v: np.cumsum(v.values))
    if how == "sum":
        rolled = sums
    elif how == "mean":
        rolled = sums / (g.cumcount() + 1)
    elif how == "max":
        rolled = g.cummax().where(lambda v: v > -MOST, -MOST)
    elif how == "min":
        rolled = g.cummin().where(lambda v: v < MOST, MOST)
    else:
        # pandas' expanding deviation passes over infinities; one in the
        # period makes the engine's sums, and so the deviation, NaN.
        rolled = g.expanding().std(ddof=0).reset_index(level=0, drop=True).sort_index()
        infinities = np.isinf(taken).astype(int).groupby(groups[taken.index]).cumsum()
        rolled = rolled.where(infinities == 0, math.nan)
    return by_row(rolled.sort_index().values, ~np.isnan(values))


def main():
    seed, rows = int(sys.argv[1]), int(sys.argv[2])
    stamps, values = series(seed, rows)
    finite = lambda s: np.isfinite(s)
    columns = [
        by_count(values, 10, "mean"),
        by_count(values, 1000, "mean"),
        by_count(values, 10, "median"),
        by_count(values, 1000, "median"),
        by_count(values, 10, "std"),
        by_count(values, 1000, "std"),
        pd.Series(np.where(np.isfinite(values), values, 0.0)).cumsum().where(
            pd.Series(np.isfinite(values)).cummax()),
        by_time(stamps, values, lambda s: ~np.isnan(s), "mean", "right"),
        by_time(stamps, values, lambda s: ~np.isnan(s), "sum", "right"),
        by_time(stamps, values, finite, "max", "right"),
        # Every sample enters; only finite ones and minus infinity can win.
        minimum_over_time(stamps, values),
        by_time(stamps, values, finite, "median", "right"),
        by_time(stamps, values, finite, "std", "both"),
        with_reset(stamps, values, "D", "sum"),
        with_reset(stamps, values, "h", "mean"),
        with_reset(stamps, values, "W-SAT", "max"),
        with_reset(stamps, values, "M", "min"),
        with_reset(stamps, values, "D", "std"),
    ]
    print(" ".join(name for name, _ in COLUMNS))
    print("|".join(expression for _, expression in COLUMNS))
    for i in range(len(values)):
        print(int(stamps[i]), repr(float(values[i])), " ".join(repr(float(c.iloc[i])) for c in columns))


if __name__ == "__main__":
    main()
