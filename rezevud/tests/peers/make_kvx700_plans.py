#!/usr/bin/env python3
"""Writes the KVx700 plan files the family's tests read, with Python's
ElementTree, apart from the planner's own writer:

    make_kvx700_plans.py FOLDER [PROTECTED]

PROTECTED is the protected form of the TCP password "secret" under the
test's key (the script does not know the key); without it the protected
plan is left out. Files:

- ports-CODE.txt for each datalogger type code: its ports in order, one a
  line, "type-id stack-id code-a code-b name", from the family's table;
- kv2700_every_port.xml: a KV2700 with a link on every connector (PPP on
  "PPP/SDC7", a YV340 on "Peripheral" 10, the three TCP servers and the
  three TCP clients), each partner on a station of its own;
- kv2700_links.txt: the KV2700's linked ports, "type-id stack-id" a line;
- kv380_with_yv340.xml: a KV380 with a YV340 beside it on its station (a
  KV380 has no expansion connector, so nothing links them);
- kv380_yv340_linked.xml: the same with a link on the KV380's "Peripheral",
  a port it does not have;
- password_plain.xml, password_protected.xml: a KV4700 whose
  "tcp-password" holds "secret" in plain text and protected;
- kv380_bare.xml: a KV380 without links;
- kv2700_ppp_rs232_sdc.xml: a KV2700 with PPP on "PPP/SDC7", RS232 at 9600
  baud and SDC8 at 38400 and SDC10 at 57600 baud;
- kv2700x_every_kind.xml: a KV2700X with a link on a port of each kind
  (plain QR I/O, PPP, GOES, RS-232 on the CPI and a COMC connector, RS-485,
  a bridge, and the Ethernet, PPP and bridge servers and clients), among
  them the ports whose ids the model gave anew ("PPP/SDC11" 32, "GOES/SDC8"
  54, "GOES/COMC5" 59); kv2700x_older_ids.xml the same with those three
  ports stored under the ids older plans gave them (31, 55, 60);
- kv2700x_links.txt: the KV2700X's linked ports as kv2700_links.txt.

The KV2700X's partners are the test peer of its tests (type 1221).
"""
import os
import sys
import xml.etree.ElementTree as ET

# Test device types of the family's tests (tests/support/kvx700_fixtures.h).
PEER = 1211
PEER_RS232, PEER_ME, PEER_SDC7, PEER_SDC8, PEER_SDC10, PEER_SDC11 = 1, 2, 3, 4, 5, 6
PEER_YM560, PEER_YM580, PEER_BRIDGE1, PEER_BRIDGE2 = 7, 8, 9, 10
PEER_PPP_RS232, PEER_PPP_SDC7 = 11, 12
YV340 = 26

# The datalogger's ports: (name, type id, code A, code B, which models).
ALL, COM12, COM34 = 'all', 'com12', 'com34'
PORTS = [
    ('RS232', 1, 54, 1, ALL), ('PPP/RS232', 19, 54, 1, ALL),
    ('SDC7', 2, 50, 2, ALL), ('PPP/SDC7', 20, 50, 2, ALL),
    ('SDC8', 3, 51, 2, ALL), ('PPP/SDC8', 21, 51, 2, ALL),
    ('QR I/O ME', 4, 100, 2, ALL), ('PPP/ME', 25, 100, 2, ALL),
    ('YM560', 5, 50, 2, ALL), ('PPP/YM560', 24, 50, 2, ALL),
    ('YM580', 30, 50, 2, ALL), ('PPP/YM580', 31, 50, 2, ALL),
    ('SDC10', 17, 52, 2, ALL), ('PPP/SDC10', 22, 52, 2, ALL),
    ('SDC11', 18, 53, 2, ALL), ('PPP/SDC11', 23, 53, 2, ALL),
    ('COM1', 6, 101, 1, COM12), ('PPP/COM1', 26, 101, 1, COM12),
    ('COM2', 7, 102, 1, COM12), ('PPP/COM2', 27, 102, 1, COM12),
    ('COM3', 8, 103, 1, COM34), ('PPP/COM3', 28, 103, 1, COM34),
    ('COM4', 9, 104, 1, COM34), ('PPP/COM4', 29, 104, 1, COM34),
    ('Peripheral', 16, 50, 14, COM34), ('Peripheral', 10, 50, 14, COM34),
    ('TCP Server/PPP', 13, 25, 6, ALL),
]
BRIDGES = [('QR I/O IP #1', 36, 25, 2), ('Bridge #1 TCP Server', 39, 25, 4),
           ('QR I/O IP #2', 37, 25, 2), ('Bridge #2 TCP Server', 41, 25, 4)]
CONTROL_PORTS = {1: 4, 2: 4, 3: 2, 4: 2, 14: 0, 36: 0}


def ports_of(code):
    out = []
    for name, type_id, a, b, which in PORTS:
        if which == COM12 and code in (14, 36):
            continue
        if which == COM34 and code not in (1, 2):
            continue
        out.append((type_id, type_id, a, b, name))
    for i in range(CONTROL_PORTS[code]):
        out.append((32 + i, 32 + i, 25 + i, 17, 'C%d' % (2 * i + 1)))
    for name, type_id, a, b in BRIDGES:
        out.append((type_id, type_id, a, b, name))
    return out


class Plan:
    def __init__(self):
        self.root = ET.Element('plotwise')
        self.stations = ET.SubElement(self.root, 'stations')
        self.links = ET.SubElement(self.root, 'links')
        ET.SubElement(self.root, 'activities')
        self.last_id = 0
        self.last_address = 1
        self.station_of = {}

    def new_id(self):
        self.last_id += 1
        return self.last_id

    def station(self, name):
        element = ET.SubElement(self.stations, 'station', id=str(self.new_id()), name=name)
        element.set('model-x', '0')
        element.set('model-y', '0')
        ET.SubElement(element, 'devices')
        return element

    def device(self, station, type_code, name='', interfaces=(), own=None):
        self.last_address += 1
        element = ET.SubElement(station.find('devices'), 'device', id=str(self.new_id()), name=name,
                                type=str(type_code))
        element.set('pelgram-address', str(self.last_address))
        for n in (1, 2, 3):
            element.set('security-code%d' % n, '0')
        if interfaces:
            host = ET.SubElement(ET.SubElement(element, 'tcpip-host'), 'interfaces')
            for interface in interfaces:
                child = ET.SubElement(host, 'interface', name=interface, address='', gateway='')
                child.set('net-mask', '')
                child.set('host-name', '')
                if interface == 'PPP':
                    ET.SubElement(child, 'PPP', dial='', password='', response='CONNECT', username='')
        ET.SubElement(element, 'app-info')
        ET.SubElement(ET.SubElement(element, 'todo-items'), 'item', id='0').set('completed-date', '0')
        if own is not None:
            kvx = ET.SubElement(element, 'KVx700', version='1')
            kvx.set('tcp-password', own.get('password', ''))
            ET.SubElement(kvx, 'is-router').text = 'true' if own.get('router') else 'false'
        self.station_of[element.get('id')] = station
        return element

    def logger(self, type_code, station_name, password='', router=False):
        station = self.station(station_name)
        return self.device(station, type_code, interfaces=('PPP', 'QR I/O IP #1', 'QR I/O IP #2'),
                           own={'password': password, 'router': router})

    def peer(self, name):
        return self.device(self.station(name), PEER)

    # A link from port (type, id) of a to port (type, id) of b; members
    # are (tag, attributes) per layer, bottom first, or None to leave a
    # layer as the model makes it.
    def link(self, a, a_port, b, b_port, a_members=(), b_members=()):
        element = ET.SubElement(self.links, 'link')
        element.set('device1-id', a.get('id'))
        element.set('device2-id', b.get('id'))
        element.set('station1-id', self.station_of[a.get('id')].get('id'))
        element.set('station2-id', self.station_of[b.get('id')].get('id'))
        for tag, (type_id, stack_id), members in (('stack1', a_port, a_members), ('stack2', b_port, b_members)):
            stack = ET.SubElement(element, tag, name='')
            stack.set('type-id', str(type_id))
            stack.set('id', str(stack_id))
            stack.set('activity-interval', '60000')
            for member in members:
                child = ET.SubElement(stack, 'member')
                if member is not None:
                    ET.SubElement(child, member[0], member[1])
        return element

    def write(self, path):
        self.root.set('last-id', str(self.last_id))
        self.root.set('last-pelgram-address', str(self.last_address))
        self.root.set('last-bmp1-address', '0')
        self.root.set('model-prefix', '')
        ET.ElementTree(self.root).write(path, encoding='utf-8', xml_declaration=False)


def same(type_id):
    return (type_id, type_id)


def rs232(baud):
    return ('rs232', {'baud-rate': str(baud), 'optimal-baud-rate': str(baud)})


def qrio(baud):
    return ('qrio', {'me-baud-rate': str(baud)})


def kv2700_every_port(folder):
    plan = Plan()
    logger = plan.logger(1, 'Ridge')
    module = plan.device(plan.station_of[logger.get('id')], YV340, name='Module', interfaces=('Ethernet',))
    linked = []

    def on(port, partner, partner_port):
        plan.link(logger, port, partner, partner_port)
        linked.append(port)

    on(same(1), plan.peer('RS232 peer'), same(PEER_RS232))
    on(same(20), plan.peer('PPP peer'), same(PEER_PPP_SDC7))
    for port, peer_port in ((3, PEER_SDC8), (4, PEER_ME), (5, PEER_YM560), (30, PEER_YM580), (17, PEER_SDC10),
                            (18, PEER_SDC11)):
        on(same(port), plan.peer('QR I/O peer %d' % port), same(peer_port))
    for port in (6, 7, 8, 9):
        on(same(port), plan.peer('COM peer %d' % port), same(PEER_RS232))
    on(same(10), module, same(10))
    on(same(36), plan.peer('Bridge peer 1'), same(PEER_BRIDGE1))
    on(same(37), plan.peer('Bridge peer 2'), same(PEER_BRIDGE2))
    # The three servers, each with a client on a datalogger whose carrier
    # is linked first; the three clients (stack ids from 42 on), each to a
    # server of a datalogger of its own.
    carriers = {13: ((19, PEER_PPP_RS232), 12), 39: ((36, PEER_BRIDGE1), 38), 41: ((37, PEER_BRIDGE2), 40)}
    for server, ((carrier, peer_port), client) in carriers.items():
        other = plan.logger(3 if server != 41 else 1, 'Client of %d' % server)
        plan.link(other, same(carrier), plan.peer('Carrier of %d' % server), same(peer_port))
        plan.link(other, (client, 42), logger, same(server))
        linked.append(same(server))
    for stack_id, (client, server) in enumerate(((12, 13), (38, 39), (40, 41)), start=42):
        on((client, stack_id), plan.logger(4, 'Server of %d' % client), same(server))
    plan.write(os.path.join(folder, 'kv2700_every_port.xml'))
    with open(os.path.join(folder, 'kv2700_links.txt'), 'w') as out:
        for type_id, stack_id in sorted(linked):
            out.write('%d %d\n' % (type_id, stack_id))


def kv380_with_yv340(folder):
    for linked in (False, True):
        plan = Plan()
        logger = plan.logger(3, 'Valley')
        module = plan.device(plan.station_of[logger.get('id')], YV340, name='Module', interfaces=('Ethernet',))
        if linked:
            plan.link(logger, same(10), module, same(10))
        plan.write(os.path.join(folder, 'kv380_yv340_linked.xml' if linked else 'kv380_with_yv340.xml'))


def passwords(folder, protected):
    forms = [('password_plain.xml', 'secret')]
    if protected:
        forms.append(('password_protected.xml', protected))
    for name, text in forms:
        plan = Plan()
        plan.logger(2, 'Summit', password=text)
        plan.write(os.path.join(folder, name))


def summary_plans(folder):
    plan = Plan()
    plan.logger(3, 'Bare')
    plan.write(os.path.join(folder, 'kv380_bare.xml'))

    plan = Plan()
    logger = plan.logger(1, 'Ridge')
    plan.link(logger, same(1), plan.peer('RS232 peer'), same(PEER_RS232), [rs232(9600)], [rs232(9600)])
    plan.link(logger, same(20), plan.peer('PPP peer'), same(PEER_PPP_SDC7))
    plan.link(logger, same(3), plan.peer('SDC8 peer'), same(PEER_SDC8), [qrio(38400)], [qrio(38400)])
    plan.link(logger, same(17), plan.peer('SDC10 peer'), same(PEER_SDC10), [qrio(57600)], [qrio(57600)])
    plan.write(os.path.join(folder, 'kv2700_ppp_rs232_sdc.xml'))


KV2700X = 97
X_PEER = 1221
X_PEER_PPP_SDC7, X_PEER_RS485, X_PEER_RS232_ROLE0, X_PEER_RS232_ROLE1 = 1, 2, 3, 4
X_PEER_BRIDGE2, X_PEER_GOES_SDC8, X_PEER_GOES_RS232, X_PEER_PPP_SDC11, X_PEER_SDC7 = 5, 6, 7, 8, 10
# The ports whose type and id an older plan gave another port as well.
X_RENAMED = {32: ('PPP/SDC11', 31), 54: ('GOES/SDC8', 55), 59: ('GOES/COMC5', 60)}


def kv2700x_every_kind(folder):
    for older in (False, True):
        plan = Plan()

        def x_logger(name):
            return plan.device(plan.station(name), KV2700X, interfaces=('Ethernet',))

        def x_peer(name):
            return plan.device(plan.station(name), X_PEER)

        logger = x_logger('Crest')
        linked = []

        def on(port, partner, partner_port):
            link = plan.link(logger, port, partner, partner_port)
            if port[0] in X_RENAMED:
                name, old_id = X_RENAMED[port[0]]
                stack = link.find('stack1')
                stack.set('name', name)
                if older:
                    stack.set('type-id', str(old_id))
                    stack.set('id', str(old_id))
            linked.append(port)

        on(same(2), x_peer('SDC7 peer'), same(X_PEER_SDC7))
        on(same(32), x_peer('PPP peer'), same(X_PEER_PPP_SDC11))
        on(same(54), x_peer('GOES peer'), same(X_PEER_GOES_SDC8))
        on(same(59), x_peer('GOES RS-232 peer'), same(X_PEER_GOES_RS232))
        on(same(44), x_peer('CPI peer'), same(X_PEER_RS232_ROLE1))
        on(same(7), x_peer('COMC1 peer'), same(X_PEER_RS232_ROLE0))
        on(same(15), x_peer('RS-485 peer'), same(X_PEER_RS485))
        on(same(20), x_peer('Bridge peer'), same(X_PEER_BRIDGE2))
        # Servers with a client each on a KV2700X whose carrier (none for
        # Ethernet) is linked first; clients (stack ids from 62 on) to a
        # server of a KV2700X of their own.
        carriers = {22: (None, 21), 24: ((32, X_PEER_PPP_SDC11), 23), 28: ((20, X_PEER_BRIDGE2), 27)}
        for server, (carrier, client) in carriers.items():
            other = x_logger('Client of %d' % server)
            if carrier is not None:
                plan.link(other, same(carrier[0]), x_peer('Carrier of %d' % server), same(carrier[1]))
            plan.link(other, (client, 62), logger, same(server))
            linked.append(same(server))
        for stack_id, (client, server) in enumerate(((21, 22), (23, 24), (27, 28)), start=62):
            on((client, stack_id), x_logger('Server of %d' % client), same(server))
        plan.write(os.path.join(folder, 'kv2700x_older_ids.xml' if older else 'kv2700x_every_kind.xml'))
    with open(os.path.join(folder, 'kv2700x_links.txt'), 'w') as out:
        for type_id, stack_id in sorted(linked):
            out.write('%d %d\n' % (type_id, stack_id))


def main():
    folder = sys.argv[1]
    protected = sys.argv[2] if len(sys.argv) > 2 else ''
    for code in CONTROL_PORTS:
        with open(os.path.join(folder, 'ports-%d.txt' % code), 'w') as out:
            for row in ports_of(code):
                out.write('%d %d %d %d %s\n' % row)
    kv2700_every_port(folder)
    kv380_with_yv340(folder)
    passwords(folder, protected)
    summary_plans(folder)
    kv2700x_every_kind(folder)


if __name__ == '__main__':
    main()
