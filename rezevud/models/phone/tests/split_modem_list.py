#!/usr/bin/env python3
"""Reads the modem list in the INI layout by the foundation reader's rules
(not configparser's: no trimming, CR and LF each end a line, a line that
starts with "=" skips to the next "[") and writes one "name<TAB>reset<TAB>
init" line an entry, up to the "Supported Modem List" section. With a second
argument, compares with that golden file instead and fails on a difference."""
import sys


def sections(data):
    out = []
    i = 0
    n = len(data)
    # Text before the first "[" is ignored.
    while i < n and data[i] != "[":
        i += 1
    current = None
    while i < n:
        c = data[i]
        if c == "[":
            j = i + 1
            while j < n and data[j] != "]":
                j += 1
            current = (data[i + 1:j], [])
            out.append(current)
            i = j + 1
            while i < n and data[i] not in "\r\n":
                i += 1
            continue
        if c in "\r\n":
            i += 1
            continue
        if c == "=":
            while i < n and data[i] != "[":
                i += 1
            continue
        j = i
        while j < n and data[j] not in "=\r\n[":
            j += 1
        name = data[i:j]
        if j < n and data[j] == "=":
            k = j + 1
            while k < n and data[k] not in "\r\n":
                k += 1
            current[1].append((name, data[j + 1:k]))
            i = k
        elif j < n and data[j] in "\r\n":
            current[1].append((name, ""))
            i = j
        else:
            i = j
    return out


def entries(data):
    for name, keys in sections(data):
        if name.lower() == "supported modem list":
            break
        reset = init = ""
        for key, value in keys:
            if key.lower() == "reset":
                reset = value
            elif key.lower() == "init":
                init = value
        yield "%s\t%s\t%s" % (name, reset, init)


def main():
    data = open(sys.argv[1], "rb").read().decode("latin-1")
    lines = list(entries(data))
    if len(sys.argv) < 3:
        sys.stdout.write("".join(line + "\n" for line in lines))
        return 0
    golden = open(sys.argv[2], "rb").read().decode("latin-1").split("\n")[:-1]
    if golden != lines:
        for a, b in zip(golden + [""] * len(lines), lines + [""] * len(golden)):
            if a != b:
                sys.stderr.write("golden %r, read %r\n" % (a, b))
                break
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
