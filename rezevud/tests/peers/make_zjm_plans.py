#!/usr/bin/env python3
"""Writes the ZJM plan files the family's tests read, with Python's
ElementTree and the plan helpers of make_kvx700_plans.py, apart from the
planner's own writer, and beside them what the files should give:

    make_zjm_plans.py FOLDER

Files:

- bare-CODE.xml for each of the eleven type codes: one ZJM of that variant
  on a station of its own ("Bare CODE"), without links and without a
  "channels" element (a plan from before the channels); ports-CODE.txt its
  ports in order, one a line, "type-id stack-id code-a code-b name";
  ids-CODE.txt the settings its summary holds, in order, one a line;
- configured.xml: a ZJM5 ("Dam") measuring its three channels every 15
  minutes, each channel with values of its own; configured.txt the
  summary's measurement lines from 21 on, "ID[COMPONENT]=VALUE";
- chain.xml: three repeater-radio ZJMs, "Master" (ZJM5-JX294), "Repeater"
  (ZJM5-NE-JX294) and "Slave" (ZJM5-JX294), the master's master port
  linked to the repeater's slave port and that one to the slave's, each
  layer written as the planner writes it;
- constrained.xml: a ZJM5-JX271 ("Hub", address 20) whose low-power radio
  is linked to five ZJM5-JX271s at the Pelgram addresses 1, 2, 3, 7 and
  4001, its Pelgram layer constrained, beaconing every 1999 ms;
- partial.xml: a ZJM5 ("Partial") whose "channels" element has neither
  "interval" nor "configure", a first channel with only the attributes
  plans have always had, a second with "freq-linear" but no
  "freq-squared" and "temp-squared" with its two, and a fourth "channel"
  child beyond the device's three.
"""
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_kvx700_plans import Plan, same  # noqa: E402

# The family's table: type code, channels, radio.
NONE, LOW_POWER, REPEATER = 'none', 'low-power', 'repeater'
VARIANTS = [
    (108, 3, NONE), (107, 1, NONE), (94, 3, LOW_POWER), (95, 3, LOW_POWER), (96, 3, LOW_POWER),
    (102, 3, LOW_POWER), (103, 3, LOW_POWER), (104, 3, LOW_POWER), (106, 1, LOW_POWER),
    (68, 1, REPEATER), (105, 3, REPEATER),
]
USB, MASTER, SLAVE, LOW = 1, 2, 3, 4
PORTS = {
    NONE: [(USB, 25, 16, 'USB')],
    REPEATER: [(USB, 25, 16, 'USB'), (MASTER, 24, 10, 'Repeater Radio Master'),
               (SLAVE, 24, 10, 'Repeater Radio Slave')],
    LOW_POWER: [(USB, 25, 16, 'USB'), (LOW, 25, 7, 'Pelgram/Low Power Radio')],
}
IDENTITY = [6, 7, 5, 8, 18, 68]

# The record's attributes in the order the planner writes them.
ATTRIBUTES = ['name', 'enabled', 'excitation', 'low-freq', 'high-freq', 'thermistor-enabled', 'therm-coefa',
              'therm-coefb', 'therm-coefc', 'calc-eng', 'use-digits', 'use-baseline', 'use-ambient-pressure',
              'baseline-freq', 'baseline-temp', 'freq-squared', 'freq-linear', 'freq-const', 'temp-squared',
              'temp-linear', 'temp-hybrid', 'units']


def number(value):
    """A double as the summary shows it: the shortest text, no ".0"."""
    text = repr(float(value))
    return text[:-2] if text.endswith('.0') else text


def flag(value):
    return 'true' if value else 'false'


def zjm(plan, code, station_name, name='', address=None, channels=None):
    station = plan.station(station_name)
    device = plan.device(station, code, name=name)
    device.set('pelgram-encryption-key', '')
    if address is not None:
        device.set('pelgram-address', str(address))
    if channels is not None:
        device.insert(0, channels)
    return device


def channels_element(interval=None, configure=None):
    element = ET.Element('channels')
    if interval is not None:
        element.set('interval', str(interval))
    if configure is not None:
        element.set('configure', flag(configure))
    return element


def pelgram(beacon=4294967295, constrained=False):
    return ('pelgram', {'beacon-interval': str(beacon), 'constrained': flag(constrained), 'verify-interval': '90000'})


def bare(folder):
    for code, _, radio in VARIANTS:
        plan = Plan()
        zjm(plan, code, 'Bare %d' % code)
        plan.write(os.path.join(folder, 'bare-%d.xml' % code))
        with open(os.path.join(folder, 'ports-%d.txt' % code), 'w') as out:
            for type_id, a, b, port_name in PORTS[radio]:
                out.write('%d %d %d %d %s\n' % (type_id, type_id, a, b, port_name))
        with open(os.path.join(folder, 'ids-%d.txt' % code), 'w') as out:
            for setting in IDENTITY + ([52] if radio != NONE else []):
                out.write('%d\n' % setting)


# Three channels, each of its own: (name, enabled, excitation, low, high,
# thermistor, A, B, C, engineering, digits, baseline, ambient, baseline
# frequency, baseline temperature, six terms, units).
CONFIGURED = [
    ('Level', True, 20, 400, 1200, True, 0.0014051, 0.0002369, 1.019e-7, True, False, True, False,
     2468.5, 21.25, 1.5e-7, -0.00125, 3.5, 0.0, 0.25, -0.5, 'kPa'),
    ('_ab1', False, 50, 100, 6500, False, 0.001, 0.0002, 1e-7, False, True, False, True,
     0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, ''),
    ('Strain', True, 120, 1400, 3500, True, 0.0011, 0.00025, 9.5e-8, True, True, True, True,
     -12.75, 4.5, 0.0, 1.0, -1.0, 2.0, -2.0, 0.125, 'mm'),
]


def configured(folder):
    plan = Plan()
    element = channels_element(900, True)
    for row in CONFIGURED:
        child = ET.SubElement(element, 'channel')
        for attribute, value in zip(ATTRIBUTES, row):
            if isinstance(value, bool):
                child.set(attribute, flag(value))
            elif isinstance(value, float):
                child.set(attribute, number(value))
            else:
                child.set(attribute, str(value))
    zjm(plan, 108, 'Dam', name='Logger', channels=element)
    plan.write(os.path.join(folder, 'configured.xml'))
    # 22 + n: name, the switches and limits, A, B, C, the engineering
    # switches, units; 65 + n the terms; 69 + n the baselines.
    lines = ['21[0]=900']
    for n, row in enumerate(CONFIGURED):
        (name, enabled, excitation, low, high, thermistor, a, b, c, eng, digits, baseline, ambient,
         base_freq, base_temp, f2, f1, f0, t2, t1, hybrid, units) = row
        head = [name, int(enabled), excitation, low, high, int(thermistor), number(a), number(b), number(c),
                int(eng), int(digits), int(baseline), int(ambient), units]
        lines += ['%d[%d]=%s' % (22 + n, i, value) for i, value in enumerate(head)]
        lines += ['%d[%d]=%s' % (65 + n, i, number(value)) for i, value in enumerate((f2, f1, f0, t2, t1, hybrid))]
        lines += ['%d[%d]=%s' % (69 + n, i, number(value)) for i, value in enumerate((base_freq, base_temp))]
    with open(os.path.join(folder, 'configured.txt'), 'w') as out:
        out.write(''.join(line + '\n' for line in lines))


def master_layer():
    return ('repeater-radio', {'frequency-key': '0', 'network-id': '0', 'transmit-power': '10'})


def slave_layer():
    return ('repeater-radio', {'transmit-power': '10'})


def chain(folder):
    plan = Plan()
    master = zjm(plan, 68, 'Master', 'Master')
    repeater = zjm(plan, 105, 'Repeater', 'Repeater')
    slave = zjm(plan, 68, 'Slave', 'Slave')
    plan.link(master, same(MASTER), repeater, same(SLAVE), [master_layer(), pelgram(60000)],
              [slave_layer(), pelgram()])
    plan.link(repeater, same(SLAVE), slave, same(SLAVE), [slave_layer(), pelgram(60000)], [slave_layer(), pelgram()])
    plan.write(os.path.join(folder, 'chain.xml'))


def radio_layer():
    return ('RadioNetwork', {'changed-by-user': 'false', 'hop-sequence': '0', 'net-address': '0',
                             'power-mode': '1', 'retry-level': '1', 'version': '1'})


def constrained(folder):
    plan = Plan()
    hub = zjm(plan, 94, 'Hub', 'Hub', address=20)
    for address in (1, 2, 3, 7, 4001):
        partner = zjm(plan, 94, 'Node %d' % address, address=address)
        plan.link(hub, same(LOW), partner, same(LOW), [radio_layer(), pelgram(1999, True)],
                  [radio_layer(), pelgram()])
    plan.write(os.path.join(folder, 'constrained.xml'))


def partial(folder):
    plan = Plan()
    element = channels_element()
    first = ET.SubElement(element, 'channel', name='Old')
    for attribute, value in (('enabled', 'false'), ('excitation', '20'), ('low-freq', '300'),
                             ('high-freq', '900'), ('therm-coefa', '0.5'), ('therm-coefb', '0.25'),
                             ('therm-coefc', '0.125')):
        first.set(attribute, value)
    second = ET.SubElement(element, 'channel', name='Terms')
    for attribute, value in (('enabled', 'true'), ('excitation', '120'), ('low-freq', '100'),
                             ('high-freq', '6500'), ('thermistor-enabled', 'false'), ('therm-coefa', '1'),
                             ('therm-coefb', '2'), ('therm-coefc', '3'), ('freq-linear', '9'),
                             ('temp-squared', '4'), ('temp-linear', '5'), ('temp-hybrid', '6'), ('units', 'Hz')):
        second.set(attribute, value)
    for name in ('Third', 'Fourth'):
        child = ET.SubElement(element, 'channel', name=name)
        for attribute, value in (('enabled', 'true'), ('excitation', '50'), ('low-freq', '100'),
                                 ('high-freq', '6500'), ('therm-coefa', '0'), ('therm-coefb', '0'),
                                 ('therm-coefc', '0')):
            child.set(attribute, value)
    zjm(plan, 108, 'Partial', 'Partial', channels=element)
    plan.write(os.path.join(folder, 'partial.xml'))


def main():
    folder = sys.argv[1]
    bare(folder)
    configured(folder)
    chain(folder)
    constrained(folder)
    partial(folder)


if __name__ == '__main__':
    main()
