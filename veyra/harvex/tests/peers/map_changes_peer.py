#!/usr/bin/env python3
"""A second reading of the network-map change list, written from its
format alone: compares a server's map with a planned map into a change list,
and applies a change list to a server's map, both with ElementTree.

  map_changes_peer.py compare SERVER.xml PLANNED.xml     the list on stdout
  map_changes_peer.py apply SERVER.xml CHANGES.xml OUT.xml
  map_changes_peer.py time SERVER.xml PLANNED.xml ROUNDS seconds a comparison
  map_changes_peer.py batch DIR COUNT    for each N below COUNT: DIR/peer-N.xml the
      comparison of DIR/server-N.xml and DIR/planned-N.xml, DIR/applied-N.xml the server
      map with DIR/changes-N.xml applied, DIR/again-N.xml that map compared once more
"""
import os
import sys
import time
import xml.etree.ElementTree as ET

# The settings whose values compare exactly (passwords); every other text
# compares without regard to ASCII letter case.
SECRET_DEVICE_SETTINGS = {6, 116, 130}
SECRET_SERVER_SETTINGS = {68}

_UPPER = {c: c - 32 for c in range(ord('a'), ord('z') + 1)}


def fold(text):
    return (text or '').translate(_UPPER)


def same(a, b, exact=False):
    a = a or ''
    b = b or ''
    return a == b if exact else fold(a) == fold(b)


def named(element, name):
    return fold(element.tag) == fold(name)


def first_child(element, name):
    for child in element:
        if named(child, name):
            return child
    return None


def number(element, name):
    value = element.get(name)
    if value is None or not value.strip().isdigit():
        raise ValueError('Failed to get attribute "%s" from element "%s"' % (name, element.tag))
    return int(value)


def index(top, element_name):
    """Elements of that name by folded name, each name's first in search
    order: direct children first, then each child's subtree in turn."""
    found = {}
    if top is None:
        return found

    def walk(element):
        for child in element:
            if named(child, element_name):
                found.setdefault(fold(child.get('name')), child)
        for child in element:
            walk(child)

    walk(top)
    return found


def setting_by_id(settings, ident):
    for child in settings:
        if named(child, 'setting') and number(child, 'id') == ident:
            return child
    return None


def add_setting(parent, ident, value):
    setting = ET.SubElement(parent, 'setting', {'id': str(ident)})
    setting.text = value


def compare(server, planned):
    changes = ET.Element('network-map-changes')
    parents = {child: parent for parent in server.iter() for child in parent}
    planned_parents = {child: parent for parent in planned.iter() for child in parent}

    planned_settings = first_child(planned, 'settings')
    if planned_settings is not None:
        held = first_child(server, 'settings')
        change = None
        for setting in planned_settings:
            ident = number(setting, 'id')
            if held is None:
                differs = True
            else:
                other = setting_by_id(held, ident)
                differs = other is not None and not same(setting.text, other.text,
                                                         ident in SECRET_SERVER_SETTINGS)
            if differs:
                if change is None:
                    change = ET.SubElement(changes, 'set-harvex-settings')
                add_setting(change, ident, setting.text)

    planned_modems = first_child(planned, 'custom-modem-types')
    if planned_modems is not None:
        held = index(first_child(server, 'custom-modem-types'), 'custom-modem')
        for modem in planned_modems:
            name = modem.get('name', '')
            other = held.get(fold(name))
            if other is not None and same(other.get('reset'), modem.get('reset')) and \
                    same(other.get('init'), modem.get('init')):
                continue
            kind = 'add-modem-type' if other is None else 'change-modem-type'
            ET.SubElement(changes, kind, {'name': name, 'reset': modem.get('reset', ''),
                                          'init': modem.get('init', '')})

    devices = index(server, 'device')
    queue = [child for child in planned if named(child, 'device')]
    at = 0
    while at < len(queue):
        device = queue[at]
        at += 1
        name = device.get('name', '')
        parent = planned_parents.get(device)
        anchor = parent.get('name', '') if parent is not None and named(parent, 'device') else ''
        queue.extend(child for child in device if named(child, 'device'))
        other = devices.get(fold(name))
        if other is None:
            ET.SubElement(changes, 'add-device', {
                'device-name': name, 'device-type': device.get('type', ''), 'anchor': anchor,
                'anchor-type': '1' if anchor else '2'})
        else:
            if number(device, 'type') != number(other, 'type'):
                raise ValueError('The type of device %s, %d, is not the same as the type of %s, %d' % (
                    name, number(device, 'type'), other.get('name', ''), number(other, 'type')))
            server_parent = parents.get(other)
            server_anchor = server_parent.get('name', '') if server_parent is not None else ''
            if anchor and not same(anchor, server_anchor):
                ET.SubElement(changes, 'move-branch', {'device-name': name, 'anchor': anchor,
                                                       'anchor-type': '1'})
        settings = first_child(device, 'settings')
        held = first_child(other, 'settings') if other is not None else None
        if settings is None or (other is not None and held is None):
            raise ValueError('Specified element does not exist')
        change = ET.Element('set-device-settings', {'device-name': name})
        for setting in settings:
            ident = number(setting, 'id')
            if held is None:
                differs = True
            else:
                mine = setting_by_id(held, ident)
                differs = mine is None or not same(setting.text, mine.text, ident in SECRET_DEVICE_SETTINGS)
            if differs:
                add_setting(change, ident, setting.text)
        if len(change):
            changes.append(change)
    return changes


def set_values(settings, change):
    for setting in change:
        ident = number(setting, 'id')
        held = setting_by_id(settings, ident)
        if held is None:
            add_setting(settings, ident, setting.text)
        else:
            held.text = setting.text


def apply(server, changes):
    def device_named(name):
        for device in server.iter():
            if named(device, 'device') and same(device.get('name'), name):
                return device
        raise ValueError('no device %s' % name)

    def parent_of(element):
        for parent in server.iter():
            for child in parent:
                if child is element:
                    return parent
        raise ValueError('no parent')

    def inside(element, ancestor):
        return any(e is element for e in ancestor.iter())

    for change in changes:
        kind = fold(change.tag)
        if kind == fold('set-harvex-settings'):
            settings = first_child(server, 'settings')
            if settings is None:
                settings = ET.SubElement(server, 'settings')
            set_values(settings, change)
        elif kind in (fold('add-modem-type'), fold('change-modem-type')):
            modems = first_child(server, 'custom-modem-types')
            if modems is None:
                modems = ET.SubElement(server, 'custom-modem-types')
            held = index(modems, 'custom-modem').get(fold(change.get('name')))
            if held is None:
                held = ET.SubElement(modems, 'custom-modem', {'name': change.get('name')})
            held.set('reset', change.get('reset', ''))
            held.set('init', change.get('init', ''))
        elif kind == fold('add-device'):
            anchor = change.get('anchor', '')
            under = device_named(anchor) if anchor and change.get('anchor-type') == '1' else server
            device = ET.SubElement(under, 'device', {'name': change.get('device-name'),
                                                    'type': change.get('device-type')})
            ET.SubElement(device, 'settings')
        elif kind == fold('move-branch'):
            device = device_named(change.get('device-name'))
            anchor = device_named(change.get('anchor'))
            if change.get('anchor-type') != '1' or inside(anchor, device):
                raise ValueError('cannot move %s under %s' % (device.get('name'), anchor.get('name')))
            parent_of(device).remove(device)
            anchor.append(device)
        elif kind == fold('set-device-settings'):
            device = device_named(change.get('device-name'))
            set_values(first_child(device, 'settings'), change)
        else:
            raise ValueError('unknown change %s' % change.tag)
        change.set('complete', '1')
    return server


def main(argv):
    if len(argv) == 4 and argv[1] == 'compare':
        changes = compare(ET.parse(argv[2]).getroot(), ET.parse(argv[3]).getroot())
        sys.stdout.write(ET.tostring(changes, encoding='unicode'))
    elif len(argv) == 5 and argv[1] == 'apply':
        server = ET.parse(argv[2]).getroot()
        apply(server, ET.parse(argv[3]).getroot())
        ET.ElementTree(server).write(argv[4], encoding='utf-8', xml_declaration=True)
    elif len(argv) == 4 and argv[1] == 'batch':
        def path(kind, n):
            return os.path.join(argv[2], '%s-%d.xml' % (kind, n))
        for n in range(int(argv[3])):
            server = ET.parse(path('server', n)).getroot()
            planned = ET.parse(path('planned', n)).getroot()
            ET.ElementTree(compare(server, planned)).write(path('peer', n), encoding='utf-8')
            apply(server, ET.parse(path('changes', n)).getroot())
            ET.ElementTree(server).write(path('applied', n), encoding='utf-8', xml_declaration=True)
            ET.ElementTree(compare(server, planned)).write(path('again', n), encoding='utf-8')
    elif len(argv) == 5 and argv[1] == 'time':
        server = ET.parse(argv[2]).getroot()
        planned = ET.parse(argv[3]).getroot()
        rounds = int(argv[4])
        start = time.perf_counter()
        for _ in range(rounds):
            compare(server, planned)
        sys.stdout.write('%.9f\n' % ((time.perf_counter() - start) / rounds))
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
