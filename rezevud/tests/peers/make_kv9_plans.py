#!/usr/bin/env python3
"""Writes the KV9 plan files the family's tests read, with Python's
ElementTree and the plan helpers of make_kvx700_plans.py, apart from the
planner's own writer:

    make_kv9_plans.py FOLDER

Files:

- bare-CODE.xml for each variant's type code: one KV9 of that variant on a
  station of its own, without links;
- ports-CODE.txt: the variant's ports in order, one a line, "type-id
  stack-id code-a code-b name", from the family's table;
- every_kind.xml: a KV9-WIFI ("Main") with a link on a port of each kind
  (USB, QR I/O ME and SDC, a bridge, the CPI, COMC1 as RS-232, COMC3 as
  RS-485, a COMU terminal, PPP over SDC8, GOES over COMU3, the Ethernet,
  PPP, Wi-Fi and bridge servers, and the Ethernet client), packet sizes on
  two of them; beside it a KV9 with its modem on COMU5 and two KV9-JX271s
  whose radios are linked; each partner on a station of its own;
  every_kind_links.txt: Main's linked ports, "type-id stack-id" a line;
- jx294_chain.xml: three KV9-JX294s, "Master", "Repeater" and "Slave",
  the master's radio linked to the repeater's slave/repeater radio and
  that one to the slave's.

The partners are the KV9 tests' peer (type 1291) and the summary kit's
satellite transmitter (type 1032).
"""
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_kvx700_plans import Plan, qrio, same  # noqa: E402

KV9, WIFI, JX294, JX271, JX272, JX273, TORVEX4 = 65, 66, 77, 89, 90, 91, 101
VARIANTS = (KV9, WIFI, JX294, JX271, JX272, JX273, TORVEX4)

# Test device types (kv9/tests/support/kv9_peer.h, common/tests/support/kit_probe.h).
PEER = 1291
PEER_QRIO_PPP, PEER_RS485, PEER_RS232_ROLE0, PEER_RS232_ROLE1, PEER_BRIDGE = 1, 2, 3, 4, 5
PEER_SDC, PEER_USB_LIKE, PEER_GX_RS232 = 7, 8, 9
TRANSMITTER, TRANSMITTER_PORT = 1032, 1

# The ports every variant has, (type id, code A, code B, name), in order;
# the variant's own go before the last two.
COMMON = [
    (1, 25, 16, 'USB'), (6, 55, 2, 'QR I/O ME'), (33, 55, 2, 'PPP/ME'),
    (2, 50, 2, 'SDC7'), (29, 50, 2, 'PPP/SDC7'), (69, 50, 2, 'GOES/SDC7'),
    (3, 51, 2, 'SDC8'), (30, 51, 2, 'PPP/SDC8'), (70, 51, 2, 'GOES/SDC8'),
    (4, 52, 2, 'SDC10'), (31, 53, 2, 'PPP/SDC10'), (71, 53, 2, 'GOES/SDC10'),
    (5, 54, 2, 'SDC11'), (32, 54, 2, 'PPP/SDC11'), (72, 54, 2, 'GOES/SDC11'),
    (19, 25, 2, 'QR I/O Bridge #1'), (20, 25, 2, 'QR I/O Bridge #2'),
    (44, 52, 1, 'CPI RS-232'), (45, 53, 1, 'PPP/CPI RS-232'), (60, 53, 1, 'GOES/RS-232'),
    (7, 54, 1, 'COMC1 RS-232'), (34, 55, 1, 'PPP/COMC1'), (61, 55, 1, 'GOES/COMC1'),
    (9, 56, 1, 'COMC3 RS-232'), (35, 56, 1, 'PPP/COMC3'), (62, 56, 1, 'GOES/COMC3'),
    (8, 55, 13, 'COMC1 RS-485'), (10, 55, 13, 'COMC3 RS-485'),
]
COMUS = [  # plain, code A, PPP, its code B, GOES, its code A
    (11, 56, 36, 1, 63, 56), (12, 57, 37, 1, 64, 57), (13, 58, 38, 2, 65, 59),
    (14, 59, 39, 1, 66, 59), (15, 60, 40, 1, 67, 60), (16, 61, 41, 1, 68, 61),
]
for index, (plain, code_a, ppp, ppp_b, goes, goes_a) in enumerate(COMUS):
    number = 2 * index + 1
    COMMON += [(plain, code_a, 1, 'ComU%d' % number), (ppp, code_a, ppp_b, 'PPP/COMU%d' % number),
               (goes, goes_a, 1, 'GOES/COMU%d' % number)]
COMMON += [(22, 25, 4, 'Pelgram/TCP/Ethernet Server'), (24, 26, 6, 'Pelgram/TCP/PPP Server'),
           (49, 25, 2, 'GX8xx/QR I/O SDC8'), (50, 26, 1, 'GX8xx/RS-232'),
           (51, 27, 1, 'GX8xx/COMC1 RS-232'), (52, 28, 1, 'GX8xx/COMC3 RS-232')]
COMMON += [(53 + i, 29 + i, 1, 'GX8xx/COMU%d RS-232' % (2 * i + 1)) for i in range(6)]
LAST = [(26, 25, 2, 'Pelgram/TCP/QR I/O Bridge #1 Server'), (28, 25, 2, 'Pelgram/TCP/QR I/O Bridge #2 Server')]
OWN = {
    WIFI: [(43, 25, 18, 'Pelgram/TCP/Wifi')],
    TORVEX4: [(43, 25, 18, 'Pelgram/TCP/Wifi')],
    JX294: [(46, 24, 10, 'JX294 (Master)'), (47, 24, 10, 'JX294 (Slave/Repeater)')],
    JX271: [(48, 24, 7, 'JX271 Series')],
    JX272: [(48, 24, 7, 'JX271 Series')],
    JX273: [(48, 24, 7, 'JX271 Series')],
}


def ports_of(code):
    return [(t, t, a, b, name) for t, a, b, name in COMMON + OWN.get(code, []) + LAST]


def interfaces_of(code):
    names = ['Ethernet', 'PPP', 'GX800 Series']
    if code in (WIFI, TORVEX4):
        names.append('Wifi')
    return names + ['QR I/O Bridge #1', 'QR I/O Bridge #2']


def kv9(plan, code, station_name, name=''):
    station = plan.station(station_name)
    device = plan.device(station, code, name=name, interfaces=interfaces_of(code))
    device.set('pelgram-encryption-key', '')
    # The interfaces' own children that the KVx700 helper does not write.
    for interface in device.find('tcpip-host').find('interfaces'):
        if interface.get('name') == 'GX800 Series':
            ET.SubElement(interface, 'cell', {'apn': '', 'on-duration': '60', 'power-on-time': '1440',
                                              'ppp-password': '', 'ppp-user-name': '', 'repeat-cycle': '1441'})
        elif interface.get('name') == 'Wifi':
            ET.SubElement(interface, 'wifi', {'configuration': '0', 'eap-method': '0', 'eap-password': '',
                                              'eap-user': '', 'password': '', 'ssid': ''})
    return device


# A port's Pelgram layer as our writer stores it, not set: its beacon.
PELGRAM = ('pelgram', {'beacon-interval': '4294967295', 'constrained': 'false', 'verify-interval': '90000'})


def sized(link, size):
    """The largest packet size of the Pelgram layer (the second) of the
    link's first stack, which the link wrote with its two layers."""
    link.find('stack1').findall('member')[1].set('max-packet-size', str(size))


def every_kind(folder):
    plan = Plan()
    main = kv9(plan, WIFI, 'Ridge', 'Main')
    linked = []

    def peer(name):
        return plan.device(plan.station(name), PEER)

    def on(port, partner, partner_port, a_members=(), b_members=()):
        link = plan.link(main, port, partner, partner_port, a_members, b_members)
        linked.append(port)
        return link

    on(same(1), peer('USB peer'), same(PEER_USB_LIKE))
    on(same(6), peer('ME peer'), same(PEER_SDC))
    sized(on(same(2), peer('SDC7 peer'), same(PEER_SDC), [qrio(115200), PELGRAM]), 500)
    on(same(19), peer('Bridge peer'), same(PEER_BRIDGE))
    on(same(44), peer('CPI peer'), same(PEER_RS232_ROLE1))
    on(same(7), peer('COMC1 peer'), same(PEER_RS232_ROLE0))
    sized(on(same(10), peer('COMC3 peer'), same(PEER_RS485), [None, PELGRAM]), 800)
    on(same(11), peer('COMU1 peer'), same(PEER_RS232_ROLE1))
    on(same(30), peer('PPP peer'), same(PEER_QRIO_PPP))
    on(same(64), plan.device(plan.station('GOES'), TRANSMITTER), same(TRANSMITTER_PORT))
    # The servers, each with a client of a KV9 of its own (clients' stack
    # ids from 80 on); the PPP and bridge servers' carriers are linked above.
    for stack_id, (server, client, code) in enumerate(((22, 21, KV9), (24, 23, KV9), (43, 42, WIFI),
                                                        (26, 25, KV9)), start=80):
        other = kv9(plan, code, 'Client of %d' % server)
        if client == 23:
            plan.link(other, same(29), peer('Carrier of %d' % server), same(PEER_QRIO_PPP))
        if client == 25:
            plan.link(other, same(19), peer('Carrier of %d' % server), same(PEER_BRIDGE))
        plan.link(other, (client, stack_id), main, same(server))
        linked.append(same(server))
    called = kv9(plan, KV9, 'Server of 21')
    # The address the Ethernet client is given to call.
    for interface in called.find('tcpip-host').find('interfaces'):
        if interface.get('name') == 'Ethernet':
            interface.set('address', '192.0.2.21')
    on((21, 90), called, same(22))

    modem = kv9(plan, KV9, 'Modem', 'Modem')
    plan.link(modem, same(55), peer('Modem peer'), same(PEER_GX_RS232))
    first = kv9(plan, JX271, 'Radio 1')
    second = kv9(plan, JX272, 'Radio 2')
    plan.link(first, same(48), second, same(48))
    plan.write(os.path.join(folder, 'every_kind.xml'))
    with open(os.path.join(folder, 'every_kind_links.txt'), 'w') as out:
        for type_id, stack_id in sorted(linked):
            out.write('%d %d\n' % (type_id, stack_id))


def jx294_chain(folder):
    plan = Plan()
    master = kv9(plan, JX294, 'Master', 'Master')
    repeater = kv9(plan, JX294, 'Repeater', 'Repeater')
    slave = kv9(plan, JX294, 'Slave', 'Slave')
    plan.link(master, same(46), repeater, same(47))
    plan.link(repeater, same(47), slave, same(47))
    plan.write(os.path.join(folder, 'jx294_chain.xml'))


def main():
    folder = sys.argv[1]
    for code in VARIANTS:
        plan = Plan()
        kv9(plan, code, 'Bare %d' % code)
        plan.write(os.path.join(folder, 'bare-%d.xml' % code))
        with open(os.path.join(folder, 'ports-%d.txt' % code), 'w') as out:
            for row in ports_of(code):
                out.write('%d %d %d %d %s\n' % row)
    every_kind(folder)
    jx294_chain(folder)


if __name__ == '__main__':
    main()
