"""Times pandas on the series of statistics_bench: rolling mean, median and
standard deviation over windows of a million samples, and a monthly
running total over a month of one-second samples. Prints one line per
case: its name and the seconds of the best of three runs.
"""

import sys
import time

import numpy as np
import pandas as pd

SAMPLES = 1_000_000
MONTH = 30 * 86400


def series(count):
    i = np.arange(count, dtype=float)
    x = 100 * np.sin(i * 0.01) + np.mod(i, 13)
    x[::1000] = np.nan
    return x


def best(run):
    times = []
    for _ in range(3):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    x = pd.Series(series(SAMPLES))
    finite = x.dropna()
    for window in (10, 1000, 10000):
        print(f"avg/{window}", best(lambda: finite.rolling(window, min_periods=1).mean()))
        print(f"median/{window}", best(lambda: finite.rolling(window, min_periods=1).median()))
        print(f"std/{window}", best(lambda: finite.rolling(window, min_periods=1).std(ddof=0)))
    month = pd.Series(series(MONTH))
    keys = pd.Timestamp("2024-03-01") + pd.to_timedelta(np.arange(MONTH, dtype=np.int64) - 1, unit="s")
    periods = pd.Series(keys).dt.to_period("M")
    print("total_monthly", best(lambda: month.groupby(periods.values).cumsum()))
    sys.stdout.flush()


if __name__ == "__main__":
    main()
