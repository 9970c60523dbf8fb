#!/usr/bin/env python3
"""Writes the TORVEX 7 and KV2700X plan files their tests read, with
Python's ElementTree and the plan helpers of make_kvx700_plans.py, apart
from the planner's own writer:

    make_torvex7_plans.py FOLDER

Files:

- bare-CODE.xml for the TORVEX 7 (99) and the TORVEX 12 (100): one
  datalogger of that variant on a station of its own, without links;
- ports-CODE.txt: the variant's ports in order, one a line, "type-id
  stack-id code-a code-b name", from the model's table;
- torvex7_linked.xml: a TORVEX 7 ("Main7") and a TORVEX 12 ("Main12"),
  each with a link on a port of each kind (SDC7 with a packet size of 500,
  COMC5 as RS-485 with 300, the RS-232B connector, PPP over the ME, GOES
  over RS-232A, a bridge, the Ethernet server with the client of another
  TORVEX 7, and its Wi-Fi client to the Wi-Fi server of another), and a
  TORVEX 7 ("Modem7") with its modem on COMC1; each partner on a station
  of its own; torvex7_links.txt: Main7's linked ports, "type-id stack-id"
  a line (Main12's are the same);
- kv2700x_plan.xml: a KV2700X ("Logger") with both wirings of COMC5 linked
  and its modem on COMC3, and a KV2700X ("Dialled") with PPP over the ME.

The partners are the TORVEX 7 tests' partner (type 1302) and the KV2700X
tests' partner (type 1222).
"""
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_kvx700_plans import Plan, qrio, same  # noqa: E402

TORVEX7, TORVEX12, KV2700X = 99, 100, 97

# Test device types (torvex7/tests/support/torvex7_partner.h,
# kv2700x/tests/support/kv2700x_partner.h).
PARTNER = 1302
P_RS232, P_GOES_RS232, P_GX_RS232, P_ME, P_SDC7, P_SDC10, P_SDC11, P_PPP_ME = 1, 2, 3, 4, 5, 6, 7, 8
P_PPP_RS232, P_RS485, P_SDC8, P_BRIDGE = 9, 10, 11, 12
KV2700X_PARTNER = 1222
K_RS232, K_GX_RS232, K_PPP_ME, K_RS485 = 1, 2, 4, 5

# The TORVEX 7's ports, (type id, code A, code B, name), in order.
TORVEX7_PORTS = [
    (1, 25, 16, 'USB'), (6, 55, 2, 'QR I/O ME'), (33, 55, 2, 'PPP/ME'),
    (2, 50, 2, 'SDC7'), (29, 50, 2, 'PPP/SDC7'), (53, 50, 2, 'GOES/SDC7'),
    (3, 51, 2, 'SDC8'), (30, 51, 2, 'PPP/SDC8'), (54, 51, 2, 'GOES/SDC8'),
    (4, 52, 2, 'SDC10'), (31, 53, 2, 'PPP/SDC10'), (55, 52, 2, 'GOES/SDC10'),
    (5, 53, 2, 'SDC11'), (32, 54, 2, 'PPP/SDC11'), (56, 53, 2, 'GOES/SDC11'),
    (19, 25, 2, 'QR I/O Bridge #1'), (20, 25, 2, 'QR I/O Bridge #2'),
    (41, 52, 1, 'CPI RS-232A'), (43, 53, 1, 'PPP/CPI RS-232A'), (57, 52, 1, 'GOES/RS-232A'),
    (42, 54, 1, 'CPI RS-232B'), (44, 55, 1, 'PPP/CPI RS-232B'), (58, 54, 1, 'GOES/RS-232B'),
]
# Each COMC terminal's RS-232, PPP and GOES ports: type ids, code A of the
# RS-232 and GOES ports, code A of the PPP port.
for plain, ppp, goes, code_a, ppp_a, number in ((7, 34, 59, 56, 57, 1), (9, 35, 60, 54, 56, 3),
                                                (11, 36, 61, 57, 58, 5), (13, 38, 62, 58, 59, 7)):
    TORVEX7_PORTS += [(plain, code_a, 1, 'COMC%d RS-232' % number), (ppp, ppp_a, 1, 'PPP/COMC%d' % number),
                      (goes, code_a, 1, 'GOES/COMC%d RS-232' % number)]
TORVEX7_PORTS += [(8 + 2 * i, 60 + i, 13, 'COMC%d RS-485' % (2 * i + 1)) for i in range(4)]
TORVEX7_PORTS += [
    (22, 25, 4, 'Pelgram/TCP/Ethernet Server'), (24, 26, 6, 'Pelgram/TCP/PPP Server'),
    (40, 25, 18, 'Pelgram/TCP/Wifi'), (26, 25, 2, 'Pelgram/TCP/QR I/O Bridge #1 Server'),
    (28, 25, 2, 'Pelgram/TCP/QR I/O Bridge #2 Server'), (47, 50, 2, 'GX8xx/QR I/O SDC8'),
    (45, 51, 1, 'GX8xx/RS-232A'), (46, 52, 1, 'GX8xx/RS-232B'),
]
TORVEX7_PORTS += [(48 + i, 53 + i, 1, 'GX8xx/COMC%d RS-232' % (2 * i + 1)) for i in range(4)]

CELL = {'apn': '', 'on-duration': '60', 'power-on-time': '1440', 'ppp-password': '', 'ppp-user-name': '',
        'repeat-cycle': '1441'}
WIFI = {'configuration': '0', 'eap-method': '0', 'eap-password': '', 'eap-user': '', 'password': '', 'ssid': ''}
# A port's Pelgram layer as our writer stores it, not set: its beacon.
PELGRAM = ('pelgram', {'beacon-interval': '4294967295', 'constrained': 'false', 'verify-interval': '90000'})


def datalogger(plan, code, station_name, name=''):
    if code == KV2700X:
        names = ['Ethernet', 'PPP', 'QR I/O Bridge #1', 'QR I/O Bridge #2', 'GX800 Series']
    else:
        names = ['Ethernet', 'PPP', 'Wifi', 'QR I/O Bridge #1', 'QR I/O Bridge #2', 'GX800']
    device = plan.device(plan.station(station_name), code, name=name, interfaces=names)
    device.set('pelgram-encryption-key', '')
    for interface in device.find('tcpip-host').find('interfaces'):
        if interface.get('name').startswith('GX800'):
            ET.SubElement(interface, 'cell', CELL)
        elif interface.get('name') == 'Wifi':
            ET.SubElement(interface, 'wifi', WIFI)
    return device


def sized(link, size):
    """The largest packet size of the Pelgram layer (the second) of the
    link's first stack, which the link wrote with its two layers."""
    link.find('stack1').findall('member')[1].set('max-packet-size', str(size))


def torvex7_linked(folder):
    plan = Plan()
    linked = []
    for code, name in ((TORVEX7, 'Main7'), (TORVEX12, 'Main12')):
        main = datalogger(plan, code, 'Ridge %d' % code, name)

        def partner(what):
            return plan.device(plan.station('%s of %s' % (what, name)), PARTNER)

        def on(port, other, other_port, members=()):
            if code == TORVEX7:
                linked.append(port)
            return plan.link(main, port, other, other_port, members)

        sized(on(same(2), partner('SDC7'), same(P_SDC7), [qrio(115200), PELGRAM]), 500)
        sized(on(same(12), partner('COMC5'), same(P_RS485), [None, PELGRAM]), 300)
        on(same(42), partner('RS-232B'), same(P_RS232))
        on(same(33), partner('PPP'), same(P_PPP_ME))
        on(same(57), partner('GOES'), same(P_GOES_RS232))
        on(same(19), partner('Bridge'), same(P_BRIDGE))
        client = datalogger(plan, TORVEX7, 'Client of %s' % name)
        plan.link(client, (21, 80), main, same(22))
        if code == TORVEX7:
            linked.append(same(22))
        called = datalogger(plan, TORVEX7, 'Wi-Fi server of %s' % name)
        # The address the Wi-Fi client is given to call.
        for interface in called.find('tcpip-host').find('interfaces'):
            if interface.get('name') == 'Wifi':
                interface.set('address', '192.0.2.40')
        on((39, 90), called, same(40))

    modem = datalogger(plan, TORVEX7, 'Modem', 'Modem7')
    plan.link(modem, same(48), plan.device(plan.station('Modem partner'), PARTNER), same(P_GX_RS232))
    plan.write(os.path.join(folder, 'torvex7_linked.xml'))
    with open(os.path.join(folder, 'torvex7_links.txt'), 'w') as out:
        for type_id, stack_id in sorted(linked):
            out.write('%d %d\n' % (type_id, stack_id))


def kv2700x_plan(folder):
    plan = Plan()
    logger = datalogger(plan, KV2700X, 'North', 'Logger')

    def partner(what):
        return plan.device(plan.station(what), KV2700X_PARTNER)

    plan.link(logger, same(11), partner('COMC5 RS-232 partner'), same(K_RS232))
    plan.link(logger, same(12), partner('COMC5 RS-485 partner'), same(K_RS485))
    plan.link(logger, same(49), partner('Modem partner'), same(K_GX_RS232))
    dialled = datalogger(plan, KV2700X, 'South', 'Dialled')
    plan.link(dialled, same(33), partner('PPP partner'), same(K_PPP_ME))
    plan.write(os.path.join(folder, 'kv2700x_plan.xml'))


def main():
    folder = sys.argv[1]
    for code in (TORVEX7, TORVEX12):
        plan = Plan()
        datalogger(plan, code, 'Bare %d' % code)
        plan.write(os.path.join(folder, 'bare-%d.xml' % code))
        with open(os.path.join(folder, 'ports-%d.txt' % code), 'w') as out:
            for type_id, code_a, code_b, name in TORVEX7_PORTS:
                out.write('%d %d %d %d %s\n' % (type_id, type_id, code_a, code_b, name))
    torvex7_linked(folder)
    kv2700x_plan(folder)


if __name__ == '__main__':
    main()
