// Every device type the planner's palette offers, placed as a user places
// it, on the device library that ships with the programs: alone, and linked
// as its summary needs (a station type to a KV2700 station, a peripheral
// into a KV2700 station; a KV2700 and a KV4700 with an Ethernet module
// that has no TCP link). Every summary of the plan is made, and each
// setting it writes is the description's setting of that meaning: its name
// and the kinds of its components are those of the table below.
#include "apps/plotwise/core/frame_rules.h"
#include "apps/plotwise/registrations/registrations.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/kvx700/dev_modules.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/settingcomp/desc_base.h"
#include "tunevo/settings/setting.h"
#include "tunevo/settings/setting_desc.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Tev::SharedPtr;

// The macro and the path join into one string at compile time, so the macro must expand to a
// quoted literal. The path is fixed by the source tree, and the test does not depend on the
// directory it is started from.
const char* const shipped_library = TEV_SOURCE_DIR "/standins/device_library/en/v2";

// A setting as the summaries mean it: the summary's device type and
// catalogue, the identifier, the setting's name and its components' kinds
// (one letter each: u unsigned, i signed, s text, e enumeration or choice,
// a address, b bool, l a list of several).
struct Meaning {
    // Type, major and id form the key together, since identifiers are reused between types: 2 is
    // "Active Ports" for type 1 and "Station Name" for type 12.
    uint2 type;
    // The major version of the catalogue the summary is made for. A type whose summary moves to
    // another major version matches none of its rows here until they are changed too.
    uint1 major;
    // Unique only within one type and major version: 5 is "Is Router" for type 12 but "Logger
    // Name" for type 64.
    uint2 id;
    // Compared letter by letter with the description's name, so spelling counts: setting 267 is
    // "Wifi Password" for type 55 and "Wi-Fi Password" for type 76.
    const char* name;
    // The letters stand in the order of the components, with a leading l for a repeated setting.
    // "uuu" is one setting of three unsigned numbers; "luu" is a list whose entries hold two.
    const char* kinds;
};

// The order of the rows does not matter, as SetUp puts them into a map; of two rows with the same
// key the later one would win without a word. A setting that a summary writes but that has no row
// here fails the test, while a row that no summary writes goes unnoticed. The kinds follow the
// library's descriptions, so the same idea can differ between types: "IP Address" is "a" for type
// 12 and "s" for type 55.
const Meaning meanings[] = {
    // UB760 (1, major 3)
    {1, 3, 2, "Active Ports", "e"}, {1, 3, 3, "QR I/O Mode", "e"},
    // LF330 (3, major 3)
    {3, 3, 2, "QR I/O Mode", "e"},
    // KV36X-PG (4, major 0)
    {4, 0, 1000, "PelgramAddress", "u"},
    // KV830-PG (5, major 0)
    {5, 0, 1000, "PelgramAddress", "u"},
    // KV17X-PG (6, major 0)
    {6, 0, 7, "Hello130", "s"}, {6, 0, 1000, "PelgramAddress", "u"},
    // KV5xx, Galecrest (7, major 0)
    {7, 0, 3, "PelgramAddress", "u"}, {7, 0, 17, "MaxPacketSize", "u"},
    // YV310 (9, major 2)
    {9, 2, 15, "RS-485 Mode", "e"}, {9, 2, 22, "QR I/O Mode", "e"}, {9, 2, 23, "SDC Address / ME Baud Rate", "e"},
    {9, 2, 24, "QR I/O Beacon Interval", "u"}, {9, 2, 25, "QR I/O Verify Interval", "u"},
    {9, 2, 28, "RS-232 Mode", "e"}, {9, 2, 35, "Ethernet Port", "e"}, {9, 2, 39, "Pelgram Address", "u"},
    // PV820 (11, major 2)
    {11, 2, 2, "Transmission Path", "e"}, {11, 2, 9, "SDC Address", "u"}, {11, 2, 10, "File Compression", "e"},
    {11, 2, 12, "Picture Start", "u"}, {11, 2, 13, "Picture End", "u"}, {11, 2, 14, "Picture Interval", "u"},
    {11, 2, 16, "Motorised Enclosure", "e"}, {11, 2, 19, "Pictures Enabled", "b"},
    {11, 2, 20, "Picture Label", "s"}, {11, 2, 21, "Time Embedded", "e"},
    // KV2700, QR240, GY304 (12, major 5)
    {12, 5, 2, "Station Name", "s"}, {12, 5, 3, "Pelgram Address", "u"}, {12, 5, 4, "Security Codes", "uuu"},
    {12, 5, 5, "Is Router", "b"}, {12, 5, 7, "RS-232 Baud Rate", "i"}, {12, 5, 8, "QR I/O ME Baud Rate", "i"},
    {12, 5, 17, "RS-232 Beacon Interval", "u"}, {12, 5, 18, "QR I/O ME Beacon Interval", "u"},
    {12, 5, 20, "SDC7 Beacon Interval", "u"}, {12, 5, 27, "RS-232 Verify Interval", "u"},
    {12, 5, 28, "QR I/O ME Verify Interval", "u"}, {12, 5, 30, "SDC7 Verify Interval", "u"},
    {12, 5, 37, "RS-232 Neighbors", "luu"}, {12, 5, 38, "QR I/O ME Neighbors", "luu"},
    {12, 5, 40, "SDC7 Neighbors", "luu"}, {12, 5, 51, "IP Address", "a"}, {12, 5, 52, "IP Gateway", "a"},
    {12, 5, 53, "Subnet Mask", "a"}, {12, 5, 61, "RS-232 Short Haul", "bbb"}, {12, 5, 73, "SDC Baud Rate", "i"},
    {12, 5, 85, "Pelgram/TCP Password", "s"}, {12, 5, 89, "Bridge #1 IP Address", "s"},
    {12, 5, 90, "Bridge #1 IP Gateway", "s"}, {12, 5, 91, "Bridge #1 Subnet Mask", "s"},
    {12, 5, 96, "Pelgram Encryption Key", "s"},
    // DX370 (13, major 1)
    {13, 1, 2, "Pelgram Address", "u"}, {13, 1, 3, "Datalogger Address", "u"},
    // JX263 family (14, major 8)
    {14, 8, 0, "Active Interface", "e"}, {14, 8, 1, "SDC Address", "e"}, {14, 8, 6, "Protocol", "e"},
    {14, 8, 8, "Standby Mode", "u"}, {14, 8, 9, "Wake Up Interval", "u"}, {14, 8, 10, "Hop Sequence", "u"},
    {14, 8, 13, "Retry Count", "u"}, {14, 8, 14, "Retry Window", "u"}, {14, 8, 17, "Addresses", "uu"},
    {14, 8, 18, "Header Length", "u"}, {14, 8, 19, "Listen Window", "u"}, {14, 8, 24, "Retry Timeout", "u"},
    {14, 8, 25, "Pelgram Address", "u"}, {14, 8, 30, "Beacon Interval", "u"}, {14, 8, 31, "Verify Interval", "u"},
    // KV4700 (15, major 5)
    {15, 5, 2, "Station Name", "s"}, {15, 5, 3, "Pelgram Address", "u"}, {15, 5, 4, "Security Codes", "uuu"},
    {15, 5, 5, "Is Router", "b"}, {15, 5, 51, "IP Address", "a"}, {15, 5, 52, "IP Gateway", "a"},
    {15, 5, 53, "Subnet Mask", "a"}, {15, 5, 73, "SDC Baud Rate", "i"}, {15, 5, 85, "Pelgram/TCP Password", "s"},
    {15, 5, 96, "Pelgram Encryption Key", "s"},
    // KV380, KV385 (18, major 5)
    {18, 5, 2, "Station Name", "s"}, {18, 5, 3, "Pelgram Address", "u"}, {18, 5, 4, "Security Codes", "uuu"},
    {18, 5, 5, "Is Router", "b"}, {18, 5, 73, "SDC Baud Rate", "i"}, {18, 5, 85, "Pelgram/TCP Password", "s"},
    {18, 5, 96, "Pelgram Encryption Key", "s"},
    // JX293 (20, major 1)
    {20, 1, 0, "Active Interface", "e"}, {20, 1, 1, "SDC Address", "e"}, {20, 1, 34, "Radio ID", "u"},
    // BZ4xx (22, major 0)
    {22, 0, 3, "Pelgram Address", "u"}, {22, 0, 13, "RS-232 Baud Rate", "u"},
    // JX700M (23, major 1)
    {23, 1, 1, "Radio Address", "u"}, {23, 1, 2, "QR I/O Port", "u"}, {23, 1, 3, "RS-232 Use", "u"},
    {23, 1, 4, "RS-232 Baud Rate", "u"},
    // JX281 family (30, major 1)
    {30, 1, 0, "Active Interface", "e"}, {30, 1, 6, "Protocol", "e"}, {30, 1, 7, "RS-232 Baud Rate", "e"},
    {30, 1, 8, "Standby Mode", "u"}, {30, 1, 9, "Wake Up Interval", "u"}, {30, 1, 10, "Hop Sequence", "u"},
    {30, 1, 13, "Retry Count", "u"}, {30, 1, 14, "Retry Window", "u"}, {30, 1, 17, "Addresses", "uu"},
    {30, 1, 18, "Header Length", "u"}, {30, 1, 19, "Listen Window", "u"}, {30, 1, 24, "Retry Timeout", "u"},
    {30, 1, 25, "Pelgram Address", "u"}, {30, 1, 30, "Beacon Interval", "u"}, {30, 1, 31, "Verify Interval", "u"},
    // LF350 (31, major 1)
    {31, 1, 2, "QrioAddress", "e"},
    // HKB300 (33, major 1)
    {33, 1, 5, "Standalone Mode", "b"},
    // HKS410 (34, major 0)
    {34, 0, 5, "Sensor Name", "s"}, {34, 0, 6, "Base Station Address", "s"}, {34, 0, 7, "Sensor Mode", "u"},
    // HKS835 (35, major 0)
    {35, 0, 5, "Sensor Name", "s"}, {35, 0, 6, "Base Station Address", "s"}, {35, 0, 7, "Sensor Mode", "u"},
    // HKS970 (36, major 0)
    {36, 0, 5, "Sensor Name", "s"}, {36, 0, 6, "Base Station Address", "s"}, {36, 0, 7, "Sensor Mode", "u"},
    {36, 0, 8, "Measurement Configuration", "e"}, {36, 0, 9, "Excitation Voltage", "e"},
    {36, 0, 10, "Excitation Delay", "u"},
    // HZ731V (42, major 0)
    {42, 0, 22, "BaudRate", "u"}, {42, 0, 38, "PelgramAddress", "u"},
    // YV520 (44, major 1)
    {44, 1, 5, "Baud Rate", "s"}, {44, 1, 8, "Bridge Mode", "e"}, {44, 1, 10, "DHCP", "e"},
    {44, 1, 12, "IP Address", "a"}, {44, 1, 13, "Network Mask", "a"}, {44, 1, 14, "Gateway", "a"},
    {44, 1, 16, "Pelgram Address", "u"}, {44, 1, 17, "Pelgram/TCP Server Port", "u"},
    {44, 1, 27, "RS-232 Mode", "e"}, {44, 1, 35, "QR I/O Mode", "e"},
    // YV580 (51, major 2)
    {51, 2, 8, "Bridge Mode", "e"}, {51, 2, 10, "DHCP", "e"}, {51, 2, 12, "IP Address", "a"},
    {51, 2, 13, "Network Mask", "a"}, {51, 2, 14, "Default Gateway", "a"}, {51, 2, 16, "Pelgram Address", "u"},
    {51, 2, 17, "Pelgram/TCP Service Port", "u"}, {51, 2, 27, "RS-232 Configuration", "e"},
    {51, 2, 35, "QR I/O Configuration", "e"}, {51, 2, 59, "Bridge Port", "e"},
    {51, 2, 80, "Wi-Fi Configuration", "e"}, {51, 2, 81, "SSID", "s"}, {51, 2, 82, "Wi-Fi Password", "s"},
    // KV9 and its variants (55, major 5)
    {55, 5, 2, "Station Name", "s"}, {55, 5, 3, "Pelgram Address", "u"}, {55, 5, 4, "Security Codes", "uuu"},
    {55, 5, 5, "Is Router", "u"}, {55, 5, 7, "RS-232 Baud Rate", "i"}, {55, 5, 17, "RS-232 Beacon", "u"},
    {55, 5, 27, "RS-232 Verify", "u"}, {55, 5, 37, "RS-232 Neighbors", "luu"}, {55, 5, 49, "Max Packet Size", "u"},
    {55, 5, 51, "IP Address", "s"}, {55, 5, 52, "IP Gateway", "s"}, {55, 5, 53, "Subnet Mask", "s"},
    {55, 5, 56, "PPP", "ussssss"}, {55, 5, 65, "Pelgram/TCP Clients", "lsu"},
    {55, 5, 96, "Pelgram Encryption Key", "s"}, {55, 5, 98, "COMC1 Baud Rate", "i"},
    {55, 5, 99, "COMC3 Baud Rate", "i"}, {55, 5, 100, "ComU1 Baud Rate", "i"}, {55, 5, 101, "ComU3 Baud Rate", "i"},
    {55, 5, 102, "ComU5 Baud Rate", "i"}, {55, 5, 103, "ComU7 Baud Rate", "i"},
    {55, 5, 104, "ComU9 Baud Rate", "i"}, {55, 5, 105, "ComU11 Baud Rate", "i"}, {55, 5, 116, "Radio Beacon", "i"},
    {55, 5, 126, "Radio Verify", "i"}, {55, 5, 136, "Radio Neighbors", "luu"}, {55, 5, 196, "Wifi IP Address", "s"},
    {55, 5, 197, "Wifi Default Gateway", "s"}, {55, 5, 198, "Wifi Subnet Mask", "s"},
    {55, 5, 239, "Radio Enabled", "i"}, {55, 5, 257, "Wifi Configuration", "i"}, {55, 5, 263, "EAP Method", "i"},
    {55, 5, 265, "EAP User", "s"}, {55, 5, 266, "EAP Password", "s"}, {55, 5, 267, "Wifi Password", "s"},
    {55, 5, 268, "Network Name", "s"}, {55, 5, 281, "Network ID", "i"}, {55, 5, 284, "Protocol", "i"},
    {55, 5, 285, "Retry Level", "i"}, {55, 5, 286, "Power Mode", "i"}, {55, 5, 287, "Hop Sequence", "i"},
    {55, 5, 384, "GOES", "iiiisiiiisss"},
    // JX263A, JX264A (62, major 0)
    {62, 0, 0, "Active Interface", "u"}, {62, 0, 1, "SDC Address", "u"}, {62, 0, 6, "Protocol Mode", "u"},
    {62, 0, 10, "Hop Sequence", "u"}, {62, 0, 17, "Network Address", "u"}, {62, 0, 25, "Pelgram Address", "u"},
    {62, 0, 30, "Beacon Interval", "u"}, {62, 0, 31, "Verify Interval", "u"},
    {62, 0, 33, "Allowed Neighbours", "s"}, {62, 0, 36, "Retry Level", "u"}, {62, 0, 37, "Power Mode", "u"},
    // ZJM (64, major 1)
    {64, 1, 5, "Logger Name", "s"}, {64, 1, 6, "Pelgram Address", "u"}, {64, 1, 7, "Security Codes", "uuu"},
    {64, 1, 8, "Pelgram Router", "i"}, {64, 1, 18, "Max Packet Size", "i"}, {64, 1, 52, "Radio Off", "u"},
    {64, 1, 68, "Pelgram Encryption Key", "s"},
    // JX271 family (67, major 0)
    {67, 0, 0, "Active Interface", "u"}, {67, 0, 1, "SDC Address", "u"}, {67, 0, 6, "Protocol Mode", "u"},
    {67, 0, 10, "Hop Sequence", "u"}, {67, 0, 17, "Network Address", "u"}, {67, 0, 25, "Pelgram Address", "u"},
    {67, 0, 30, "Beacon Interval", "u"}, {67, 0, 31, "Verify Interval", "u"},
    {67, 0, 33, "Allowed Neighbours", "s"}, {67, 0, 36, "Retry Level", "u"}, {67, 0, 37, "Power Mode", "u"},
    // KV640, KV650 (69, major 1)
    {69, 1, 5, "Station Name", "s"}, {69, 1, 10, "Pelgram Address", "u"}, {69, 1, 11, "Security Codes", "uuu"},
    {69, 1, 13, "Encryption Key", "s"}, {69, 1, 40, "PPP", "usssss"}, {69, 1, 50, "RS-232 Baud Rate", "i"},
    {69, 1, 51, "RS-232 Beacon", "u"}, {69, 1, 52, "RS-232 Verify", "u"}, {69, 1, 53, "RS-232 Neighbors", "luu"},
    {69, 1, 60, "COMC1 Baud Rate", "i"}, {69, 1, 84, "IP Address", "s"}, {69, 1, 85, "Subnet Mask", "s"},
    {69, 1, 86, "IP Gateway", "s"}, {69, 1, 90, "Wifi IP Address", "s"}, {69, 1, 91, "Wifi Subnet Mask", "s"},
    {69, 1, 92, "Wifi IP Gateway", "s"}, {69, 1, 101, "Pelgram/TCP Clients", "lsu"}, {69, 1, 121, "Is Router", "u"},
    {69, 1, 130, "Max Packet Size", "u"}, {69, 1, 200, "Radio Retry Level", "i"},
    {69, 1, 201, "Radio Power Mode", "i"}, {69, 1, 202, "Radio Hop Sequence", "i"},
    {69, 1, 213, "Radio Network ID", "i"}, {69, 1, 218, "Radio Protocol", "i"}, {69, 1, 221, "Radio Beacon", "i"},
    {69, 1, 222, "Radio Verify", "i"}, {69, 1, 223, "Radio Neighbors", "luu"},
    {69, 1, 301, "Wifi Configuration", "i"}, {69, 1, 304, "EAP Method", "i"}, {69, 1, 305, "EAP User", "s"},
    {69, 1, 306, "EAP Password", "s"}, {69, 1, 307, "Wifi Password", "s"}, {69, 1, 308, "Network Name", "s"},
    {69, 1, 700, "GOES", "iiiisiiiisss"},
    // JX294 (70, major 0)
    {70, 0, 0, "Active Interface", "e"}, {70, 0, 1, "SDC Address", "e"}, {70, 0, 34, "Radio ID", "u"},
    // TORVEX 7 (76, major 5)
    {76, 5, 2, "Station Name", "s"}, {76, 5, 3, "Pelgram Address", "u"}, {76, 5, 4, "Security Codes", "uuu"},
    {76, 5, 5, "Pelgram Router", "u"}, {76, 5, 17, "RS-232A Beacon Interval", "u"},
    {76, 5, 27, "RS-232A Verify Interval", "u"}, {76, 5, 37, "RS-232A Neighbors", "luu"},
    {76, 5, 49, "Max Pelgram Packet Size", "u"}, {76, 5, 51, "IP Address", "s"}, {76, 5, 52, "IP Gateway", "s"},
    {76, 5, 53, "Subnet Mask", "s"}, {76, 5, 56, "PPP", "ussssss"}, {76, 5, 65, "Pelgram TCP Clients", "lsu"},
    {76, 5, 96, "Pelgram Encryption Key", "s"}, {76, 5, 98, "COMC1 Baud Rate", "i"},
    {76, 5, 99, "COMC3 Baud Rate", "i"}, {76, 5, 100, "COMC5 Baud Rate", "u"}, {76, 5, 101, "COMC7 Baud Rate", "u"},
    {76, 5, 102, "RS-232A Baud Rate", "i"}, {76, 5, 196, "Wi-Fi IP Address", "s"},
    {76, 5, 197, "Wi-Fi IP Gateway", "s"}, {76, 5, 198, "Wi-Fi Subnet Mask", "s"},
    {76, 5, 257, "Wi-Fi Configuration", "i"}, {76, 5, 263, "Wi-Fi EAP Method", "i"},
    {76, 5, 265, "Wi-Fi EAP User", "s"}, {76, 5, 266, "Wi-Fi EAP Password", "s"},
    {76, 5, 267, "Wi-Fi Password", "s"}, {76, 5, 268, "Wi-Fi Network Name", "s"},
    {76, 5, 386, "GOES Configuration", "iiiisiiiisss"},
    // KV2700X (78, major 5)
    {78, 5, 2, "Station Name", "s"}, {78, 5, 3, "Pelgram Address", "u"}, {78, 5, 4, "Security Codes", "uuu"},
    {78, 5, 5, "Pelgram Router", "u"}, {78, 5, 7, "CPI RS-232 Baud Rate", "i"},
    {78, 5, 17, "CPI RS-232 Beacon Interval", "u"}, {78, 5, 27, "CPI RS-232 Verify Interval", "u"},
    {78, 5, 37, "CPI RS-232 Neighbors", "luu"}, {78, 5, 49, "Max Pelgram Packet Size", "u"},
    {78, 5, 51, "IP Address", "s"}, {78, 5, 52, "IP Gateway", "s"}, {78, 5, 53, "Subnet Mask", "s"},
    {78, 5, 56, "PPP", "ussssss"}, {78, 5, 65, "Pelgram TCP Clients", "lsu"},
    {78, 5, 96, "Pelgram Encryption Key", "s"}, {78, 5, 98, "COMC1 Baud Rate", "i"},
    {78, 5, 99, "COMC3 Baud Rate", "i"}, {78, 5, 100, "COMC5 Baud Rate", "i"}, {78, 5, 101, "COMC7 Baud Rate", "i"},
    {78, 5, 385, "GOES Configuration", "iiiisiiiisss"},
    // YV581 (80, major 2)
    {80, 2, 8, "Bridge Mode", "e"}, {80, 2, 10, "DHCP", "e"}, {80, 2, 12, "IP Address", "a"},
    {80, 2, 13, "Network Mask", "a"}, {80, 2, 14, "Gateway", "a"}, {80, 2, 16, "Pelgram Address", "u"},
    {80, 2, 17, "Pelgram/TCP Server Port", "u"}, {80, 2, 19, "Pelgram/TCP Server Address 1", "s"},
    {80, 2, 20, "Pelgram/TCP Client Port 1", "u"}, {80, 2, 21, "Pelgram/TCP Server Address 2", "s"},
    {80, 2, 22, "Pelgram/TCP Client Port 2", "u"}, {80, 2, 23, "Pelgram/TCP Server Address 3", "s"},
    {80, 2, 24, "Pelgram/TCP Client Port 3", "u"}, {80, 2, 25, "Pelgram/TCP Server Address 4", "s"},
    {80, 2, 26, "Pelgram/TCP Client Port 4", "u"}, {80, 2, 27, "RS-232 Mode", "e"}, {80, 2, 35, "QR I/O Mode", "e"},
    {80, 2, 37, "QR I/O Address", "e"}, {80, 2, 39, "QR I/O Beacon Interval", "u"},
    {80, 2, 40, "QR I/O Verify Interval", "u"}, {80, 2, 80, "Wi-Fi Configuration", "u"}, {80, 2, 81, "SSID", "s"},
    {80, 2, 82, "Wi-Fi Password", "s"}, {80, 2, 83, "EAP User", "s"}, {80, 2, 84, "EAP Password", "s"},
    {80, 2, 85, "EAP Method", "u"},
    // TORVEX 4 (92, major 5)
    {92, 5, 2, "Station Name", "s"}, {92, 5, 3, "Pelgram Address", "u"}, {92, 5, 4, "Security Codes", "uuu"},
    {92, 5, 5, "Is Router", "u"}, {92, 5, 7, "RS-232 Baud Rate", "i"}, {92, 5, 17, "RS-232 Beacon", "u"},
    {92, 5, 27, "RS-232 Verify", "u"}, {92, 5, 37, "RS-232 Neighbors", "luu"}, {92, 5, 49, "Max Packet Size", "u"},
    {92, 5, 51, "IP Address", "s"}, {92, 5, 52, "IP Gateway", "s"}, {92, 5, 53, "Subnet Mask", "s"},
    {92, 5, 56, "PPP", "ussssss"}, {92, 5, 65, "Pelgram/TCP Clients", "lsu"},
    {92, 5, 96, "Pelgram Encryption Key", "s"}, {92, 5, 98, "COMC1 Baud Rate", "i"},
    {92, 5, 99, "COMC3 Baud Rate", "i"}, {92, 5, 100, "ComU1 Baud Rate", "i"}, {92, 5, 101, "ComU3 Baud Rate", "i"},
    {92, 5, 102, "ComU5 Baud Rate", "i"}, {92, 5, 103, "ComU7 Baud Rate", "i"},
    {92, 5, 104, "ComU9 Baud Rate", "i"}, {92, 5, 105, "ComU11 Baud Rate", "i"},
    {92, 5, 196, "Wifi IP Address", "s"}, {92, 5, 197, "Wifi Default Gateway", "s"},
    {92, 5, 198, "Wifi Subnet Mask", "s"}, {92, 5, 257, "Wifi Configuration", "i"}, {92, 5, 263, "EAP Method", "i"},
    {92, 5, 265, "EAP User", "s"}, {92, 5, 266, "EAP Password", "s"}, {92, 5, 267, "Wifi Password", "s"},
    {92, 5, 268, "Network Name", "s"}, {92, 5, 384, "GOES", "iiiisiiiisss"},
    // TORVEX 12 (94, major 5)
    {94, 5, 2, "Station Name", "s"}, {94, 5, 3, "Pelgram Address", "u"}, {94, 5, 4, "Security Codes", "uuu"},
    {94, 5, 5, "Pelgram Router", "u"}, {94, 5, 17, "RS-232A Beacon Interval", "u"},
    {94, 5, 27, "RS-232A Verify Interval", "u"}, {94, 5, 37, "RS-232A Neighbors", "luu"},
    {94, 5, 49, "Max Pelgram Packet Size", "u"}, {94, 5, 51, "IP Address", "s"}, {94, 5, 52, "IP Gateway", "s"},
    {94, 5, 53, "Subnet Mask", "s"}, {94, 5, 56, "PPP", "ussssss"}, {94, 5, 65, "Pelgram TCP Clients", "lsu"},
    {94, 5, 96, "Pelgram Encryption Key", "s"}, {94, 5, 98, "COMC1 Baud Rate", "i"},
    {94, 5, 99, "COMC3 Baud Rate", "i"}, {94, 5, 100, "COMC5 Baud Rate", "u"}, {94, 5, 101, "COMC7 Baud Rate", "u"},
    {94, 5, 102, "RS-232A Baud Rate", "i"}, {94, 5, 196, "Wi-Fi IP Address", "s"},
    {94, 5, 197, "Wi-Fi IP Gateway", "s"}, {94, 5, 198, "Wi-Fi Subnet Mask", "s"},
    {94, 5, 257, "Wi-Fi Configuration", "i"}, {94, 5, 263, "Wi-Fi EAP Method", "i"},
    {94, 5, 265, "Wi-Fi EAP User", "s"}, {94, 5, 266, "Wi-Fi EAP Password", "s"},
    {94, 5, 267, "Wi-Fi Password", "s"}, {94, 5, 268, "Wi-Fi Network Name", "s"},
    {94, 5, 386, "GOES Configuration", "iiiisiiiisss"},
    // KV690 (96, major 1)
    {96, 1, 5, "Station Name", "s"}, {96, 1, 10, "Pelgram Address", "u"}, {96, 1, 11, "Security Codes", "uuu"},
    {96, 1, 13, "Encryption Key", "s"}, {96, 1, 40, "PPP", "usssss"}, {96, 1, 50, "RS-232 Baud Rate", "i"},
    {96, 1, 51, "RS-232 Beacon", "u"}, {96, 1, 52, "RS-232 Verify", "u"}, {96, 1, 53, "RS-232 Neighbors", "luu"},
    {96, 1, 60, "COM1 Baud Rate", "i"}, {96, 1, 65, "COM2 Baud Rate", "i"}, {96, 1, 70, "COM3 Baud Rate", "i"},
    {96, 1, 90, "Wifi IP Address", "s"}, {96, 1, 91, "Wifi Subnet Mask", "s"}, {96, 1, 92, "Wifi IP Gateway", "s"},
    {96, 1, 101, "Pelgram/TCP Clients", "lsu"}, {96, 1, 121, "Is Router", "u"},
    {96, 1, 130, "Max Packet Size", "u"}, {96, 1, 200, "Radio Retry Level", "i"},
    {96, 1, 201, "Radio Power Mode", "i"}, {96, 1, 202, "Radio Hop Sequence", "i"},
    {96, 1, 213, "Radio Network ID", "i"}, {96, 1, 218, "Radio Protocol", "i"}, {96, 1, 221, "Radio Beacon", "i"},
    {96, 1, 222, "Radio Verify", "i"}, {96, 1, 223, "Radio Neighbors", "luu"},
    {96, 1, 301, "Wifi Configuration", "i"}, {96, 1, 304, "EAP Method", "i"}, {96, 1, 305, "EAP User", "s"},
    {96, 1, 306, "EAP Password", "s"}, {96, 1, 307, "Wifi Password", "s"}, {96, 1, 308, "Network Name", "s"},
    {96, 1, 700, "GOES", "iiiisiiiisss"},
};

// Turns a description into the letter code used in the table, one letter per component in the
// description's order. Three unsigned components give "uuu", and the same three in a repeated
// setting would give "luuu".
std::string kinds_of(const Tev::Tunevo::SettingDesc& desc)
{
    namespace C = Tev::Tunevo::SettingComp;
    std::string kinds;
    for (const auto& component : desc.get_components()) {
        // Widths are folded together on purpose: a component that grows from one byte to four
        // keeps its letter, while a change from unsigned to signed, or from number to enumeration,
        // shows as a difference.
        switch (component->get_component_type()) {
        case C::type_uint1:
        case C::type_uint2:
        case C::type_uint4: kinds += 'u'; break;
        case C::type_int1:
        case C::type_int2:
        case C::type_int4: kinds += 'i'; break;
        // A choice counts with the enumerations, whatever integer the enumeration is stored in,
        // because a summary has to pick one of a set of values in each of these cases.
        case C::type_enum:
        case C::type_enumi2:
        case C::type_enumi4:
        case C::type_choice: kinds += 'e'; break;
        case C::type_ipaddr:
        case C::type_ipaddr6:
        case C::type_ipaddrany: kinds += 'a'; break;
        case C::type_bool: kinds += 'b'; break;
        // Every component type not named above counts as text. A type new to the library therefore
        // also appears as s, and the comparison notices it only where the table expects another
        // letter.
        default: kinds += 's'; break;
        }
    }
    // The l goes in front, after the components are gathered, so it appears once per setting and
    // not once per component. A repeat count of 1 leaves the letters as they are.
    if (desc.get_repeat_count() > 1)
        kinds = "l" + kinds;
    return kinds;
}

// Fixture that builds small plans and checks the summaries made from them. Wrong names and kinds
// fail where they are found, whereas settings without a row are collected in unknown over all the
// plans and judged once at the end of the test, together with the number of summaries made.
class PaletteSummaries : public ::testing::Test {
protected:
    void SetUp() override
    {
        Plotwise::register_program_texts();
        // palette_types reads the registry of device creators and make_device looks types up in
        // it, so the registration has to come before either is used.
        Plotwise::register_device_types();
        // The library is handed over through a setting outside the fixture, so it must be in place
        // before the first summary is made.
        set_summary_library(library);
        // The map holds pointers into the constant table, which lasts as long as the program, so
        // nothing here has to be freed.
        for (const Meaning& meaning : meanings)
            by_id[{meaning.type, meaning.major, meaning.id}] = &meaning;
    }
    // Takes the library away again, so that a test running later in the same program does not work
    // with this one by accident.
    void TearDown() override { set_summary_library({}); }

    // The palette's types, as fill_device_palette offers them.
    static std::vector<const DeviceCreator*> palette_types()
    {
        std::vector<const DeviceCreator*> types;
        // A type can stand in more than one category. The set lets the first occurrence through
        // and drops the others, so each type code is tested once and the palette's order is kept.
        std::set<uint4> seen;
        for (const auto& category : palette_categories(DeviceCreator::registry(), DeviceCreator::categories(), ""))
            for (const DeviceCreator* creator : category.types)
                if (Plotwise::type_code_fits(creator->get_type_code()) && creator->create_device(0) &&
                    seen.insert(creator->get_type_code()).second)
                    types.push_back(creator);
        // The pointers belong to the registry; the caller must not delete them.
        return types;
    }

    SharedPtr<Station> add_station(Model& model, uint4 type, const char* name)
    {
        auto station = SharedPtr<Station>::make(model.new_id());
        // The wished name is only a start: the model makes it unique among its stations before the
        // new station joins, so scenes can ask for simple names.
        station->set_name(model.make_unique_station_name(name));
        // The station must join the model before its device is made, because add_device asks the
        // station for its model to get a new id.
        model.add_station(station);
        // The first device a station gets is the one the test later reads back through
        // get_main_device.
        add_device(*station, type);
        return station;
    }
    static SharedPtr<DeviceBase> add_device(Station& station, uint4 type)
    {
        // The station must already belong to a model, as its model is used here without a check.
        // Ids come from that model, so stations and devices of one plan share one source of ids.
        SharedPtr<DeviceBase> device = DeviceCreator::make_device(type, station.get_model()->new_id());
        // The name starts from the type's model name and is made unique within the station, which
        // matters when a peripheral joins a host that already has a device.
        device->set_name(station.make_unique_device_name(DeviceCreator::find(type).get_model_name()));
        station.add_device(device);
        return device;
    }
    // The first link the two devices' free ports allow; false when none.
    static bool link_first(Model& model, Station* within, DeviceBase& a, DeviceBase& b)
    {
        // This only proposes a link, from the ports the two devices have free. The link counts as
        // made once the station or the model has accepted its two ends below.
        const SharedPtr<DeviceLink> link = Testing::first_possible_link(a, b);
        if (!link)
            return false;
        // A link between two devices of one station is kept by that station; a link between
        // stations is kept by the model. The caller chooses by passing the station or null. A
        // refused link comes back null, and the function then returns false just as if no link had
        // been possible.
        if (within != nullptr)
            return !within->add_link(link->get_first(), link->get_second()).is_null();
        return !model.add_link(link->get_first(), link->get_second()).is_null();
    }

    // Makes every summary of the plan and checks each setting written.
    void check_summaries(Model& model, const std::string& scene)
    {
        // Goes through all devices of the plan, not just the one under test. The KV2700 that
        // serves as host or partner is therefore checked again in each scene, with whatever its
        // links add to its settings.
        for (const auto& station : model.get_stations())
            for (const auto& device : station->get_devices()) {
                // Devices of other kinds have no such summary and are passed over. The raw pointer
                // is borrowed from the shared pointer in the station's list, which keeps the
                // device alive during the loop.
                auto* tunevo = dynamic_cast<TunevoDevice*>(device.get_rep());
                if (tunevo == nullptr)
                    continue;
                // The label names the scene and the device, so that a failure can be traced to the
                // plan that caused it, since the same type is checked in several plans.
                const std::string label = scene + ": " + summary_device_label(*device).c_str();
                SharedPtr<Tev::Tunevo::ConfigSummary> summary;
                // An exception is caught for each device and noted as a failure that does not stop
                // the test, so one device that cannot make its summary does not hide the results
                // of those after it.
                try {
                    summary = tunevo->make_config_summary();
                } catch (const std::exception& e) {
                    ADD_FAILURE() << label << " made no summary: " << e.what();
                    continue;
                }
                // No summary is a valid answer and not a failure, but it is not counted in made
                // either.
                if (!summary)
                    continue;
                ++made;
                for (const auto& setting : summary->get_settings()) {
                    const auto& desc = setting->get_desc();
                    // The key is built from the summary's own type and version, not from the type
                    // the palette placed. Several palette types can therefore share one set of
                    // rows, as the table's headings such as "KV380, KV385" show.
                    const auto key = std::make_tuple(summary->get_device_type(), summary->get_major_version(),
                                                     desc.get_identifier());
                    const auto found = by_id.find(key);
                    // Worked out before the lookup is judged, because both the comparison and the
                    // report of an unknown setting need it.
                    const std::string kinds = kinds_of(desc);
                    if (found == by_id.end()) {
                        // Writes the missing setting as a row in the table's own syntax, for
                        // example {12, 5, 2, "Station Name", "s"}, with the device's label behind
                        // it. The version is widened to unsigned because a one-byte number would
                        // be streamed as a character.
                        unknown << "    {" << summary->get_device_type() << ", "
                                << unsigned(summary->get_major_version()) << ", " << desc.get_identifier() << ", \""
                                << desc.get_name().c_str() << "\", \"" << kinds << "\"},   // " << label << "\n";
                        // Collected instead of failed here, so that one run lists all the settings
                        // without a row. A setting met in several plans is listed once for each.
                        continue;
                    }
                    // The description's name is turned into a std::string so that the comparison
                    // with the table's char pointer is one of text and not of addresses.
                    EXPECT_EQ(std::string(desc.get_name().c_str()), found->second->name)
                        << label << " writes setting " << desc.get_identifier();
                    // Checked apart from the name, so a setting that was both renamed and given
                    // other components reports both differences.
                    EXPECT_EQ(kinds, found->second->kinds) << label << " writes setting " << desc.get_identifier();
                }
            }
    }

    // Made with the fixture, before SetUp runs, and shared with the summaries' setting until
    // TearDown clears it.
    SharedPtr<Tev::Tunevo::LibraryManager> library{new Tev::Tunevo::LibraryManager(shipped_library)};
    // The order of the tuple is type, major version, identifier, the same as in the rows;
    // check_summaries must build its key in this order.
    std::map<std::tuple<uint2, uint1, uint2>, const Meaning*> by_id;
    // Grows over all calls of check_summaries and is empty when every setting written has its row.
    std::ostringstream unknown;
    // Counts the summaries really made, over all the plans of the test.
    int made = 0;
};

TEST_F(PaletteSummaries, EveryTypeWritesTheSettingsItsSummaryMeans)
{
    const auto types = palette_types();
    // With an empty palette the loop below would not run and would report nothing wrong, so the
    // test stops here instead.
    ASSERT_FALSE(types.empty());
    for (const DeviceCreator* creator : types) {
        const uint4 code = creator->get_type_code();
        const std::string name = creator->get_model_name().c_str();
        {
            // Placed alone: a station of its own, or a peripheral of a
            // KV2700 station, linked to it.
            Model model;
            // Decides how the type can be placed at all: one that can be a station gets its own,
            // any other needs a station to sit in.
            if (creator->can_be_station()) {
                add_station(model, code, "Alone");
            } else {
                // Type code 1 is the KV2700. The host gets it as its first device, and the type
                // under test joins as the second.
                auto host = add_station(model, 1, "Host");
                auto device = add_device(*host, code);
                // The result is not used: a peripheral that finds no free port stays in the
                // station without a link, and its summary is checked all the same.
                link_first(model, host.get_rep(), *host->get_main_device(), *device);
            }
            // The summaries are made after the link, because settings can depend on what a device
            // is connected to.
            check_summaries(model, name + " alone");
        }
        // Peripherals were already linked inside their host above, so this second scene is for
        // station types alone. It has a model of its own, so nothing of the first scene can affect
        // its names, ids or free ports.
        if (creator->can_be_station()) {
            // Linked to a KV2700 station by the first link their ports allow.
            Model model;
            auto own = add_station(model, code, "Own");
            auto logger = add_station(model, 1, "Logger");
            // The null says that the link runs between two stations, so the model keeps it. When
            // the ports allow no link, the scene is left out, since it would repeat the check of
            // the type placed alone.
            if (link_first(model, nullptr, *own->get_main_device(), *logger->get_main_device()))
                check_summaries(model, name + " linked");
        }
    }
    // A KV2700 and a KV4700 with an Ethernet module that has no TCP link:
    // the module's address is empty, which the summary writes as it stands.
    for (uint4 logger_type : {1u, 2u}) {
        // Each logger type gets a fresh model; codes 1 and 2 are the KV2700 and the KV4700.
        Model model;
        auto station = add_station(model, logger_type, "Eth");
        auto module = add_device(*station, yv340_type_code);
        // Here the link must succeed, unlike in the loop above, because the scene is about a
        // module that is attached to its logger but has no network link.
        ASSERT_TRUE(link_first(model, station.get_rep(), *station->get_main_device(), *module));
        check_summaries(model, "Ethernet module without a TCP link");
    }
    // Guards against a run that passes without checking anything: if no device gave a summary, for
    // instance because no description was found, there would be no unknown settings either.
    EXPECT_GT(made, 0);
    // Prints the collected rows on failure. Before one is copied into the table, its name and
    // kinds must be compared with what the summary means to write, as the table is the only record
    // of that meaning here.
    EXPECT_EQ(unknown.str(), "") << "settings without a meaning in the table:\n" << unknown.str();
}

} // namespace
