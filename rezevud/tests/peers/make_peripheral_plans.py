#!/usr/bin/env python3
"""Writes the plan files of the PV820 camera, the BZ4xx interfaces and the
DX370 display that their tests read, with Python's ElementTree and the plan
helpers of make_kvx700_plans.py and make_kv9_plans.py, apart from the
planner's own writer:

    make_peripheral_plans.py FOLDER

Files:

- camera_rs232.xml: a KV9 ("Logger", station "North") and a camera
  ("Gate1", station "Yard") on its COMC1 RS-232 port at 115200 baud, with
  the camera's picture send to the KV9 (transmit compression 3, automatic
  time 0) and a picture interval of 15 minutes ending at 1440;
- camera_rs485.xml: the camera on the KV9's COMC1 RS-485 bus, which the
  serial peer box (type 1294) joins with its 9600-baud RS-485 port; the
  picture send;
- camera_sdc8.xml: the camera on the KV9's SDC8; the picture send;
- camera_two_ports.xml: a camera with links on SDC8 (to "Logger A") and
  RS-485 (to "Logger B"), as no planner would make, and no activity;
- bz422.xml: a BZ422 ("Dam") at 19200 baud on a test logger's RS-232 port
  and its radio on another test logger's radio (type 1011), the radio
  network hop sequence 4, net address 9, power mode 2, retry level 3;
- dx370.xml: a DX370 ("Panel") with Pelgram address 0 on a test logger's
  RS-232 port at 9600 baud, the logger's address 7.
"""
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_kv9_plans import KV9, kv9  # noqa: E402
from make_kvx700_plans import Plan, qrio, rs232, same  # noqa: E402

PV820, BZ422, DX370 = 44, 34, 54
SERIAL_PEER, SERIAL_PEER_RS485_9600 = 1294, 6
TEST_LOGGER, TEST_LOGGER_RS232, TEST_LOGGER_RADIO = 1011, 6, 10
# The KV9's ports.
COMC1, COMC1_RS485, SDC8 = 7, 8, 3
# The camera's ports.
CAM_RS232, CAM_RS485, CAM_SDC8 = 1, 2, 4


def camera(plan, station_name='Yard', name='Gate1', interval=0, start=0, end=1440):
    device = plan.device(plan.station(station_name), PV820, name=name)
    ET.SubElement(device, 'pv820', {'transmit-comp': '1', 'file-comp': '2', 'picture-start': str(start),
                                    'picture-end': str(end), 'picture-interval': str(interval),
                                    'motorised-enclosure': '1', 'watermark': '2'})
    return device


def picture_send(plan, source, target, transmit_comp='3', auto_time='0'):
    activities = plan.root.find('activities')
    ET.SubElement(activities, 'activity', {'type': '7', 'source-id': source.get('id'),
                                           'target-id': target.get('id'), 'file-manager-count': '2',
                                           'dest-file': 'usr:%s.jpg' % source.get('name'),
                                           'transmit-comp': transmit_comp, 'auto-time-synch': auto_time})


def test_logger(plan, station_name, address):
    device = plan.device(plan.station(station_name), TEST_LOGGER, name=station_name)
    device.set('pelgram-address', str(address))
    return device


def camera_plans(folder):
    plan = Plan()
    logger = kv9(plan, KV9, 'North', 'Logger')
    cam = camera(plan, interval=15, start=480)
    plan.link(cam, same(CAM_RS232), logger, same(COMC1), [rs232(115200)], [rs232(115200)])
    picture_send(plan, cam, logger)
    plan.write(os.path.join(folder, 'camera_rs232.xml'))

    plan = Plan()
    logger = kv9(plan, KV9, 'North', 'Logger')
    cam = camera(plan)
    plan.link(cam, same(CAM_RS485), logger, same(COMC1_RS485))
    box = plan.device(plan.station('Box'), SERIAL_PEER)
    plan.link(cam, same(CAM_RS485), box, same(SERIAL_PEER_RS485_9600))
    picture_send(plan, cam, logger)
    plan.write(os.path.join(folder, 'camera_rs485.xml'))

    plan = Plan()
    logger = kv9(plan, KV9, 'North', 'Logger')
    cam = camera(plan)
    plan.link(cam, same(CAM_SDC8), logger, same(SDC8), [qrio(57600)], [qrio(57600)])
    picture_send(plan, cam, logger)
    plan.write(os.path.join(folder, 'camera_sdc8.xml'))

    plan = Plan()
    first = kv9(plan, KV9, 'North', 'Logger A')
    second = kv9(plan, KV9, 'South', 'Logger B')
    cam = camera(plan)
    plan.link(cam, same(CAM_SDC8), first, same(SDC8), [qrio(57600)], [qrio(57600)])
    plan.link(cam, same(CAM_RS485), second, same(COMC1_RS485))
    plan.write(os.path.join(folder, 'camera_two_ports.xml'))


def radio(hop, net, power, retry):
    return ('RadioNetwork', {'version': '1', 'hop-sequence': str(hop), 'net-address': str(net),
                             'power-mode': str(power), 'retry-level': str(retry), 'changed-by-user': 'true'})


def bz422_plan(folder):
    plan = Plan()
    wired = test_logger(plan, 'Wired', 2)
    radioed = test_logger(plan, 'Radioed', 3)
    dam = plan.device(plan.station('Dam'), BZ422, name='Dam')
    plan.link(dam, same(1), wired, (TEST_LOGGER_RS232, 1), [rs232(19200)], [rs232(19200)])
    settings = radio(4, 9, 2, 3)
    plan.link(dam, same(2), radioed, (TEST_LOGGER_RADIO, 1), [settings], [settings])
    plan.write(os.path.join(folder, 'bz422.xml'))


def dx370_plan(folder):
    plan = Plan()
    logger = test_logger(plan, 'Logger', 7)
    panel = plan.device(plan.station('Panel'), DX370, name='Panel')
    panel.set('pelgram-address', '0')
    panel.remove(panel.find('todo-items'))  # the display has no to-do item
    plan.link(panel, same(1), logger, (TEST_LOGGER_RS232, 1), [rs232(9600)], [rs232(9600)])
    plan.write(os.path.join(folder, 'dx370.xml'))


def main():
    folder = sys.argv[1]
    camera_plans(folder)
    bz422_plan(folder)
    dx370_plan(folder)


if __name__ == '__main__':
    main()
