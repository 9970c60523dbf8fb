#!/usr/bin/env python3
"""An independent reckoning of a plan's Pelgram facts, for comparison with
the plan model's agents (rezevud-plan analyse prints the same lines).

    pelgram_checker.py [--time N] PLAN TYPES.json

PLAN is a plan file (a zip archive whose entry "model.xml" holds the plan,
as the planner and rezevud-plan write it) or the plan's XML itself.

TYPES.json names each device type's facts: {"1001": {"pelgram": true,
"may_route": false, "always_routes": false, "relays": false,
"dialled": false, "port_addresses": false, "rs485_ports": [7],
"relay_pairs": [[8, 8]], "relay_from_to": [[3, 2]],
"port_pelgram_layers": false, "repeater_radio_ports": {"2": 0, "3": 1},
"slave_ports_need_master": [3]}, ...}. "relay_pairs" pass traffic either
way, "relay_from_to" only from the first port to the second.
"repeater_radio_ports" names the ports whose bottom layer, a
"repeater-radio" member, is a repeater radio master (0) or slave (1): it
answers in 450 ms, and a master and a slave reach each other.
"slave_ports_need_master": on those ports the device takes a Pelgram link
only when the far end is no repeater radio slave and its own slave layer
reaches a master through the repeater radio links.
The layers' own facts (kind, response time, packet limit, radio role) come
from the plan's "member" elements; a member with a "pelgram" child is the
device's one Pelgram layer, shared by all its ports. The plan's own layers
are known by their child: "rs232" and "serial-usb" lines are slow below
38400 baud, "qrio" ports take 1000 ms, "RadioNetwork" radios 5000 ms with
packets of 250 bytes at most, "tcp-stack-member" links 5000 ms; an RS-485 layer writes nothing of its own, so
the type names the ports whose bottom layer it is ("rs485_ports", 400 ms).

It reads the plan, works out roles, links, routes, messages, activity
intervals, discovery values and packet sizes from scratch, and prints:

    device STATION:DEVICE router|leaf
    message STATION:DEVICE TEXT
    route KEY FIRST LAST cost N path DEVICE/TYPE.ID ...
    stack STATION:DEVICE/TYPE.ID activity N beacon N verify N constrained yes|no
    packet STATION:DEVICE N

Numbers are unsigned 32-bit; 4294967295 is "not set" or "no limit".
"""
import html
import json
import sys
import time
import xml.etree.ElementTree as ET
import zipfile
from collections import deque

NONE = 0xFFFFFFFF
MASK = 0xFFFFFFFF
NO_ROUTE = "There is no Pelgram route to %1%:%2%"
# A stack reports a verify interval above this as the next lower second.
VERIFY_CEILING = 65535000
VERIFY_REPORTED = 65534000
DEFAULT_BEACON = 60000


class Layer:
    def __init__(self, kind, response, limit, role):
        self.kind = kind
        self.response = response
        self.limit = limit
        self.role = role

    def multipoint(self):
        return self.role >= 0

    def foreign_to(self, other):
        return not self.multipoint() or not isinstance(other, Layer) or not other.multipoint() or other.kind != self.kind

    def reaches(self, other):
        if not self.multipoint():
            return True
        return isinstance(other, Layer) and other.multipoint() and other.role + self.role == 1


class Staged:
    def __init__(self, committed):
        self.committed = committed
        self.proposal = None

    def get(self):
        return self.committed if self.proposal is None else self.proposal

    def commit(self):
        if self.proposal is not None:
            self.committed = self.proposal
            self.proposal = None


class PelgramLayer:
    response = 0
    limit = NONE
    role = -1

    def __init__(self):
        self.beacon = Staged(NONE)
        self.verify = Staged(NONE)
        self.constrained = Staged(False)
        self.packet = NONE

    def multipoint(self):
        return False

    def foreign_to(self, other):
        return True

    def reaches(self, other):
        return True


class Stack:
    def __init__(self, device, type_id, ident, activity, members):
        self.device = device
        self.type_id = type_id
        self.ident = ident
        self.activity = activity
        self.members = members

    def label(self):
        return "%s/%d.%d" % (self.device.label(), self.type_id, self.ident)

    def multipoint(self):
        return any(m.multipoint() for m in self.members)

    def _top_pairs(self, other):
        return zip(reversed(self.members), reversed(other.members))

    def foreign_to(self, other):
        return all(m.foreign_to(o) for m, o in self._top_pairs(other))

    def reaches(self, other):
        if other is self:
            return False
        return all(m.reaches(o) for m, o in self._top_pairs(other))

    def response(self):
        return max([m.response for m in self.members] + [0])

    def packet_limit(self):
        return min([m.limit for m in self.members] + [NONE])

    def pelgram(self):
        for m in self.members:
            if isinstance(m, PelgramLayer):
                return m
        return None

    def beacon(self):
        return min([m.beacon.get() for m in self.members if isinstance(m, PelgramLayer)] + [NONE])

    def verify(self):
        value = min([m.verify.get() for m in self.members if isinstance(m, PelgramLayer)] + [NONE])
        return VERIFY_REPORTED if value > VERIFY_CEILING and value != NONE else value

    def constrained(self):
        return any(m.constrained.get() for m in self.members if isinstance(m, PelgramLayer))


class Device:
    def __init__(self, element, station, facts):
        self.ident = int(element.get("id"))
        self.name = element.get("name")
        self.station = station
        self.address = int(element.get("pelgram-address", "0"))
        self.facts = facts
        self.joins = []
        self.stacks = {}
        self.pelgram_layer = None
        self.router = False

    def label(self):
        return "%s:%s" % (self.station, self.name)

    def fact(self, name):
        return bool(self.facts.get(name, False))

    def is_router(self):
        return self.fact("always_routes") or (self.fact("may_route") and self.router)

    def address_on(self, stack):
        if self.fact("port_addresses"):
            return (self.address + stack.ident - 1) & 0xFFFF
        return self.address


def serial_response(baud_rate):
    return 400 if baud_rate >= 38400 else 2400


def plan_layer(element, type_id, position, device):
    """The plan's own layer kinds, or None for a test layer."""
    for child in ("rs232", "serial-usb"):
        line = element.find(child)
        if line is not None:
            return Layer(child, serial_response(int(line.get("baud-rate"))), NONE, -1)
    if element.find("qrio") is not None:
        return Layer("qrio", 1000, NONE, -1)
    if element.find("RadioNetwork") is not None:
        return Layer("radio-network", 5000, 250, -1)
    if element.find("tcp-stack-member") is not None:
        return Layer("tcp", 5000, NONE, -1)
    if position == 0 and type_id in device.facts.get("rs485_ports", []):
        return Layer("rs485", 400, NONE, -1)
    roles = device.facts.get("repeater_radio_ports", {})
    if position == 0 and element.find("repeater-radio") is not None and str(type_id) in roles:
        return Layer("repeater-radio", 450, NONE, int(roles[str(type_id)]))
    return None


def read_member(element, type_id, position, device):
    pelgram = element.find("pelgram")
    if pelgram is None:
        layer = plan_layer(element, type_id, position, device)
        if layer is not None:
            return layer
        return Layer(element.get("kind", ""), int(element.get("response-time", "0")),
                     int(element.get("packet-limit", str(NONE))), int(element.get("radio-role", "-1")))
    if device.fact("port_pelgram_layers"):
        # A model with a Pelgram layer of its own in each port.
        layers = device.__dict__.setdefault("port_pelgram_layers", {})
        layer = layers.setdefault(type_id, PelgramLayer())
        # The packet line names the first one met.
        if device.pelgram_layer is None:
            device.pelgram_layer = layer
    else:
        if device.pelgram_layer is None:
            device.pelgram_layer = PelgramLayer()
        layer = device.pelgram_layer
    layer.beacon.committed = int(pelgram.get("beacon-interval"))
    layer.verify.committed = int(pelgram.get("verify-interval"))
    layer.constrained.committed = pelgram.get("constrained") == "true"
    return layer


def stack_of(element, device):
    key = (int(element.get("type-id")), int(element.get("id")))
    stack = device.stacks.get(key)
    if stack is None:
        stack = Stack(device, key[0], key[1], int(element.get("activity-interval")), [])
        stack.members = [read_member(m, key[0], i, device) for i, m in enumerate(element.findall("member"))]
        device.stacks[key] = stack
    return stack


def plan_root(path):
    if zipfile.is_zipfile(path):
        with zipfile.ZipFile(path) as archive:
            return ET.fromstring(archive.read("model.xml"))
    return ET.parse(path).getroot()


class Plan:
    def __init__(self, path, types):
        root = plan_root(path)
        self.devices = []
        by_id = {}
        for station in root.find("stations").findall("station"):
            name = station.get("name")
            for element in station.find("devices").findall("device"):
                device = Device(element, name, types.get(element.get("type"), {}))
                self.devices.append(device)
                by_id[device.ident] = device
            self._join_all(station.find("links"), by_id)
        self._join_all(root.find("links"), by_id)
        self.activities = []
        activities = root.find("activities")
        for element in activities.findall("activity") if activities is not None else []:
            self.activities.append((by_id[int(element.get("source-id"))], by_id[int(element.get("target-id"))],
                                    int(element.get("interval", "60000"))))

    @staticmethod
    def _join_all(links, by_id):
        for link in links.findall("link") if links is not None else []:
            first = by_id[int(link.get("device1-id"))]
            second = by_id[int(link.get("device2-id"))]
            a = stack_of(link.find("stack1"), first)
            b = stack_of(link.find("stack2"), second)
            first.joins.append((a, b))
            second.joins.append((b, a))

    def pelgram_devices(self):
        return [d for d in self.devices if d.fact("pelgram")]


# ---- links ----

def radio_segments_pair(stacks):
    opened = None
    middle = None
    for stack in stacks:
        if opened is not None:
            if stack.foreign_to(opened):
                if middle is None or not opened.reaches(middle):
                    return False
                opened = stack if stack.multipoint() else None
                middle = None
            else:
                middle = stack
        elif stack.multipoint():
            opened = stack
    return True


def same_ends(x, y):
    return (x[0] is y[0] and x[-1] is y[-1]) or (x[0] is y[-1] and x[-1] is y[0])


def passes_between(device, arriving, leaving):
    """Whether traffic reaching the device on one port goes on through
    another without the device routing it ("relay_pairs" of stack types,
    either order)."""
    a, b = arriving.type_id, leaving.type_id
    if any(x == a and y == b for x, y in device.facts.get("relay_from_to", [])):
        return True
    return any((x == a and y == b) or (x == b and y == a) for x, y in device.facts.get("relay_pairs", []))


def repeater_role(stack):
    """The repeater radio role of the stack's bottom layer, or -1."""
    if stack.members and isinstance(stack.members[0], Layer) and stack.members[0].kind == "repeater-radio":
        return stack.members[0].role
    return -1


def reaches_master(stack):
    """Whether a repeater radio slave's layer reaches a master through the
    repeater radio links and the slaves that repeat."""
    seen = {id(stack)}
    queue = deque([stack])
    while queue:
        current = queue.popleft()
        for own, partner in current.device.joins:
            if own is not current or id(partner) in seen:
                continue
            role = repeater_role(partner)
            if role == 0:
                return True
            if role == 1:
                seen.add(id(partner))
                queue.append(partner)
    return False


def accepts(device, link, own_end):
    """Whether the device takes the Pelgram link at its end own_end."""
    if own_end.type_id not in device.facts.get("slave_ports_need_master", []):
        return True
    far = link[0] if link[0].device is not device else link[-1]
    if repeater_role(far) == 1:
        return False
    return reaches_master(own_end)


def neighbours(device, out, unique):
    queue = deque()
    visited = {id(device)}
    if device.fact("pelgram"):
        for own, partner in device.joins:
            queue.append((own, partner))
    while queue:
        link = queue.popleft()
        end_stack = link[-1]
        end = end_stack.device
        if end.fact("pelgram") and accepts(end, link, end_stack) and accepts(device, link, link[0]):
            valid = radio_segments_pair(link)
            if valid and unique:
                valid = not any(same_ends(found, link) for found in out)
            if valid:
                out.append(link)
        for own, partner in end.joins:
            if id(partner.device) in visited:
                continue
            if end.fact("relays") or passes_between(end, end_stack, own):
                queue.append(link + (own, partner))
            visited.add(id(partner.device))


def link_cost(link):
    return sum(s.response() for s in link) & MASK


# ---- routes ----

class Route:
    def __init__(self, links):
        self.links = links

    def cost(self):
        return sum(link_cost(link) for link in self.links) & MASK

    def first_backwards(self):
        if len(self.links) < 2:
            return False
        junction = self.links[0][-1].device
        return junction is not self.links[1][0].device and junction is not self.links[1][-1].device

    def walk(self):
        path = []
        for i, link in enumerate(self.links):
            backwards = self.first_backwards() if i == 0 else link[0].device is not path[-1].device
            path.extend(reversed(link) if backwards else link)
        return path

    def first_stack(self):
        return self.links[0][-1] if self.first_backwards() else self.links[0][0]

    def last_stack(self):
        last = self.links[-1]
        forwards = len(self.links) == 1
        if not forwards:
            before = self.links[-2]
            forwards = last[0].device is before[0].device or last[0].device is before[-1].device
        return last[-1] if forwards else last[0]

    def key(self):
        def address_on(device, link):
            end = link[-1] if link[-1].device is device else link[0]
            return device.address_on(end)
        a = address_on(self.first_stack().device, self.links[0])
        b = address_on(self.last_stack().device, self.links[-1])
        return (a << 16) | b if a < b else (b << 16) | a


def links_by_device(links):
    """Each device's links, in the links' order (a route grows only through
    its far device's own links, in that order, as a scan of all would)."""
    touching = {}
    for i, link in enumerate(links):
        touching.setdefault(id(link[0].device), []).append(i)
        if link[-1].device is not link[0].device:
            touching.setdefault(id(link[-1].device), []).append(i)
    return touching


def find_routes(pelgram, links):
    routes = {}
    touching = links_by_device(links)
    for source in pelgram:
        used = set()
        queue = deque()
        for i in touching.get(id(source), []):
            used.add(i)
            queue.append(Route([links[i]]))
        while queue:
            route = queue.popleft()
            key = route.key()
            if key not in routes or routes[key].cost() > route.cost():
                routes[key] = route
            far = route.last_stack().device
            if far is source:
                far = route.first_stack().device
            if not far.is_router():
                continue
            for i in touching.get(id(far), []):
                if i in used:
                    continue
                used.add(i)
                queue.append(Route(route.links + [links[i]]))
    return routes


def route_index(routes):
    """The first route in key order for each pair of end devices."""
    index = {}
    for key in sorted(routes):
        route = routes[key]
        a, b = route.first_stack().device, route.last_stack().device
        index.setdefault((id(a), id(b)), route)
        index.setdefault((id(b), id(a)), route)
    return index


def find_route(index, a, b):
    return index.get((id(a), id(b)))


# ---- the agents ----

def assign_roles(plan):
    for device in plan.pelgram_devices():
        if device.fact("always_routes") or not device.fact("may_route"):
            continue
        found = []
        neighbours(device, found, False)
        device.router = len(found) > 1


def assign_discovery(links):
    counts = {}
    for link in links:
        for stack in link:
            counts[id(stack)] = counts.get(id(stack), 0) + 1

    def offer(stack, what, value):
        layer = stack.pelgram()
        if layer is None:
            return False
        getattr(layer, what).proposal = value
        return True

    for link in links:
        for end in (link[0], link[-1]):
            offer(end, "beacon", NONE)
            offer(end, "verify", NONE)
            offer(end, "constrained", False)
    by_end = {}
    for i, link in enumerate(links):
        for end in {id(link[0]), id(link[-1])}:
            by_end.setdefault(end, []).append(i)
    visited = set()
    for i, link in enumerate(links):
        a, b = link[0], link[-1]
        na, nb = counts[id(a)], counts[id(b)]
        h = a.activity
        v = (h + h // 2) & MASK
        if na == 1 and nb == 1:
            if not offer(a, "beacon", DEFAULT_BEACON):
                offer(b, "beacon", DEFAULT_BEACON)
            offer(a, "verify", v)
            offer(b, "verify", v)
            continue
        if na > 1 and nb > 1:
            queue = deque([i])
            while queue:
                current = queue.popleft()
                if current in visited:
                    continue
                visited.add(current)
                ends = (links[current][0], links[current][-1])
                for end in ends:
                    offer(end, "constrained", True)
                for j in sorted(set(by_end[id(ends[0])]) | set(by_end[id(ends[1])])):
                    queue.append(j)
        if na > 1:
            offer(a, "verify", v)
            offer(a, "beacon", DEFAULT_BEACON)
        if nb > 1:
            offer(b, "verify", v)
            offer(b, "beacon", DEFAULT_BEACON)
    for link in links:
        for end in (link[0], link[-1]):
            layer = end.pelgram()
            if layer is not None:
                for staged in (layer.beacon, layer.verify, layer.constrained):
                    staged.commit()


def assign_packet_sizes(routes):
    # A layer on several routes takes the smallest of their sizes.
    for key in sorted(routes):
        path = routes[key].walk()
        limit = min([s.packet_limit() for s in path] + [NONE])
        for stack in path:
            for member in stack.members:
                if isinstance(member, PelgramLayer):
                    member.packet = min(member.packet, limit)


def analyse(plan):
    pelgram = plan.pelgram_devices()
    assign_roles(plan)
    links = []
    for device in pelgram:
        neighbours(device, links, True)
    routes = find_routes(pelgram, links)
    index = route_index(routes)
    messages = {id(d): [] for d in pelgram}
    for i, a in enumerate(pelgram):
        for b in pelgram[i + 1:]:
            if find_route(index, a, b) is None:
                for own, other in ((a, b), (b, a)):
                    # Warnings are HTML: the names in them are escaped.
                    text = NO_ROUTE.replace("%1%", html.escape(other.station, quote=False)).replace(
                        "%2%", html.escape(other.name, quote=False))
                    if text not in messages[id(own)]:
                        messages[id(own)].append(text)
    intervals = {}
    for source, target, interval in plan.activities:
        route = find_route(index, source, target)
        if route is None:
            continue
        for link in route.links:
            for stack in link:
                recorded = intervals.setdefault(id(stack), [stack, interval])
                recorded[1] = max(recorded[1], interval)
    for stack, interval in intervals.values():
        stack.activity = interval
    assign_discovery(links)
    assign_packet_sizes(routes)
    return routes, messages


def report(plan, routes, messages, out):
    for device in plan.pelgram_devices():
        out.write("device %s %s\n" % (device.label(), "router" if device.is_router() else "leaf"))
        for text in messages[id(device)]:
            out.write("message %s %s\n" % (device.label(), text))
    for key in sorted(routes):
        route = routes[key]
        out.write("route %08x %s %s cost %d path %s\n" % (
            key, route.first_stack().device.label(), route.last_stack().device.label(), route.cost(),
            " ".join(s.label() for s in route.walk())))
    for device in plan.devices:
        seen = []
        for own, _ in device.joins:
            if own not in seen:
                seen.append(own)
        for stack in seen:
            out.write("stack %s activity %d beacon %d verify %d constrained %s\n" % (
                stack.label(), stack.activity, stack.beacon(), stack.verify(),
                "yes" if stack.constrained() else "no"))
    for device in plan.pelgram_devices():
        if device.pelgram_layer is not None:
            out.write("packet %s %d\n" % (device.label(), device.pelgram_layer.packet))


def main(argv):
    # --time N: the analysis alone (the plan read once), N times, each
    # printed as "analyseI SECONDS" instead of the report, for benchmarks.
    runs = 0
    if len(argv) == 5 and argv[1] == "--time":
        runs = int(argv[2])
        argv = argv[:1] + argv[3:]
    if len(argv) != 3:
        sys.stderr.write("usage: pelgram_checker.py [--time N] PLAN TYPES.json\n")
        return 2
    with open(argv[2], encoding="utf-8") as f:
        types = json.load(f)
    plan = Plan(argv[1], types)
    if runs > 0:
        for run in range(runs):
            start = time.perf_counter()
            analyse(plan)
            sys.stdout.write("analyse%d %.6f\n" % (run + 1, time.perf_counter() - start))
            sys.stdout.flush()
        return 0
    routes, messages = analyse(plan)
    report(plan, routes, messages, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
