"""The multi-point radios' panel checks read again, apart from the C++ code,
from what the panel must do: for every combination of the inputs it prints
one line, "MODEL IFACE NET MODE RX TX CHANGES: MESSAGES | STATES".

IFACE and MODE are "-" for a choice without a selection. MESSAGES lists
E<text> (error) and W<text> (warning) in the order the checks add them;
STATES gives baud, SDC, subnet spins, repeater key, low power, Apply,
Cancel and Summary as 1 (on), 0 (off) or - (left as it is).
"""
import itertools
import sys

NO = None


def check(model, iface, net, mode, rx, tx, changes):
    messages = []
    state = {"baud": NO, "sdc": NO, "subnets": NO, "repeater": NO, "low": NO,
             "apply": NO, "cancel": NO, "summary": NO}

    # The active interface's groups.
    if model == "JX293":
        groups = {0: (1, 1), 1: (1, 0), 2: (0, 1), 3: (1, 0), 4: (1, 0)}
    else:
        groups = {1: (1, 0), 2: (0, 1), 4: (1, 0), 7: (0, 0)}
    if iface in groups:
        state["baud"], state["sdc"] = groups[iface]
    else:
        messages.append("E39")

    # The call book.
    if net == 255:
        messages.append("E47")
        state["subnets"] = 0
    else:
        state["subnets"] = 1

    # The operation mode.
    if mode == 2:
        state["repeater"] = 0
        if net != 255:
            state["low"] = 0
            if rx not in (0, 15):
                messages.append("E49" if model == "JX294" else "W49")
    elif mode in (3, 7, 8):
        state["repeater"] = 0 if mode == 3 else 1
        if net != 255:
            state["low"] = 1
    else:
        messages.append("E40")
    if mode == 3 and tx not in (0, 15):
        messages.append("E48")

    # The buttons: Cancel with changes; Apply only with changes and no
    # error (a warning alone makes no Apply that would do nothing); the
    # JX293's Summary only without changes, the JX294's never touched.
    errors = any(m.startswith("E") for m in messages)
    state["cancel"] = 1 if changes else 0
    state["apply"] = 1 if changes and not errors else 0
    if model == "JX293":
        state["summary"] = 0 if changes else 1
    return messages, state


def show(value):
    return "-" if value is None else str(value)


def main():
    order = ("baud", "sdc", "subnets", "repeater", "low", "apply", "cancel", "summary")
    out = []
    for model, iface, net, mode, rx, tx, changes in itertools.product(
            ("JX293", "JX294"), (None, 0, 1, 2, 3, 4, 5, 7, 8), (0, 255, 4095),
            (None, 0, 2, 3, 5, 7, 8), (0, 5, 15), (0, 3, 15), (0, 1)):
        messages, state = check(model, iface, net, mode, rx, tx, changes)
        out.append("%s %s %d %s %d %d %d: %s | %s" % (
            model, show(iface), net, show(mode), rx, tx, changes, ",".join(messages),
            " ".join(show(state[k]) for k in order)))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
