"""The UB760 panel's port, protocol and mode rules read again, apart from the
C++ code, from what the panel must do: for every combination of the inputs
it prints one line,
"PORTS PROTOCOL MODE MAJOR RS232 RS485: ENABLES | WARNINGS | FORCED".

MODE is the QR I/O mode's device value; RS232 and RS485 are the side's
parity, character length and stop bits joined by commas; -1 stands for a
value its enumeration does not hold. ENABLES gives the QR I/O mode, RS-232,
RS-485, protocol and UB5 address controls as 1, 0 or - (left as they are),
then whether the protocol choice shows its "none" item, the ME baud rate,
whether a value in use is invalid, and Apply. WARNINGS lists the text ids
in order ("-" for none); FORCED is the mode value the protocol choice
writes, or "-".
"""
import itertools

# Device value -> mode code, by major version.
CODES = {2: [0, 1, 2, 3, 6, 8], 3: [0, 1, 2, 4, 5, 3, 6, 8, 7]}


def code_of(value, major):
    table = CODES.get(major, [])
    return table[value] if 0 <= value < len(table) else -1


def check(ports, protocol, mode, major, rs232, rs485):
    code = code_of(mode, major)
    has_me = major >= 3
    on = {"mode": "-", "232": "-", "485": "-", "proto": "-", "ub5": "-"}
    shows_none = 0
    if ports == 0:
        on.update(mode="1", **{"232": "0", "485": "1"}, proto="1", ub5="1" if protocol == 2 else "0")
        used = [mode, protocol] + list(rs485)
    elif ports == 1:
        on.update(mode="0", **{"232": "1", "485": "1"}, proto="1", ub5="1" if protocol == 2 else "0")
        used = [protocol] + list(rs232) + list(rs485)
    elif ports == 2:
        on.update(mode="1", **{"232": "1", "485": "0"}, proto="0", ub5="0")
        shows_none = 1
        used = [mode] + list(rs232)
    else:
        used = [-1]
    invalid = any(v < 0 for v in used)

    me = 1 if code in (0, 6, 7) and has_me and ports in (0, 2) else 0
    warnings = []
    if code in (6, 7) and ports == 2:
        warnings.append(35)
    if protocol == 1:
        if ports in (1, 2) and tuple(rs232) != (0, 0, 0):
            warnings.append(46)
        if ports in (0, 1) and tuple(rs485) != (0, 0, 0):
            warnings.append(47)
        if ports != 1:
            fine = code in (1, 2, 4, 5) or (code in (6, 7) and major >= 3)
            if not fine:
                warnings.append(33)
    elif protocol == 2:
        if code not in (0, 3, 6, 7) and ports != 1:
            warnings.append(34)
    apply = 1 if not warnings and not invalid else 0

    forced = "-"
    if protocol == 1 and code in (0, 3, 6, 7, 8):
        forced = "1"
    elif protocol == 2 and code in (1, 2):
        forced = "0"

    enables = " ".join([on["mode"], on["232"], on["485"], on["proto"], on["ub5"],
                        str(shows_none), str(me), str(int(invalid)), str(apply)])
    return "%s | %s | %s" % (enables, ",".join(map(str, warnings)) or "-", forced)


FRAMINGS = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1), (-1, 0, 0)]

for ports, protocol, mode, major, rs232, rs485 in itertools.product(
        [-1, 0, 1, 2], [-1, 0, 1, 2], range(-1, 10), [2, 3], FRAMINGS, FRAMINGS):
    key = "%d %d %d %d %s %s" % (ports, protocol, mode, major,
                                 ",".join(map(str, rs232)), ",".join(map(str, rs485)))
    print("%s: %s" % (key, check(ports, protocol, mode, major, rs232, rs485)))
