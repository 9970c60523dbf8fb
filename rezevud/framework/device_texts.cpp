/*
 * Holds the English texts for the device types and their property pages as constant tables, one
 * table for each section, and serves them by section name. Every table ends with a row of id 0,
 * because it is handed on as a bare pointer without a length. A single list pairs section names
 * with tables, and one set of sections is built from it at first use and kept for the rest of the
 * run. Registration, lookup and the adding of further texts all go through that one set, so texts
 * added to a section belong to the same loader that later lookups return.
 */
#include "rezevud/framework/device_texts.h"

#include "rezevud/rezevud_strings.h"

#include <stdexcept>
#include <string>


namespace Tev::Rezevud {

namespace {

using Row = LocalStringLoader::EnglishRow;

// A row is an id, the English text and an optional note that explains the text's placeholders; the
// row's id, not its position, names the text. Placeholders are numbered, so a translation may
// change their order. Text 14 puts its argument inside a quoted href, so the argument must be fit
// for an HTML attribute. Text 21 is one literal spliced from many, and it explains the fields
// labelled by 18, 19 and 20 together. Texts 16, 22 and 23 belong together as the key, its
// confirmation and the message for when the two differ, so reword them together.
const Row device_base_rows[] = {
    {1, "Pelgram Address", nullptr},
    {2, "Pelgram Role", nullptr},
    {3, "Router", nullptr},
    {4, "Leaf", nullptr},
    {5, "<b>Links to Other Devices</b>", nullptr},
    {6, "<b>Pelgram Routes</b>", nullptr},
    {7, "Target", nullptr},
    {8, "Through", nullptr},
    {9, "same as target", nullptr},
    {10, "Delete", nullptr},
    {11, "Edit Properties", nullptr},
    {12, "The Pelgram address is the same as that used for %1%:%2%", "%1% is the station name, %2% is the device name"},
    {13, "Enter the Pelgram address for this device.  This value must be unique in the scope of the model", nullptr},
    {14,
     "<p>This device can be the source for network activities.<br>\n<a href=\"%1%\">Click here to "
     "create.</a><br></p>",
     "%1% is the URI for creating an activity"},
    {15, "Another property sheet is using the Pelgram address", nullptr},
    {16, "Pelgram Encryption Key", nullptr},
    {17,
     "Enter the string to generate the Pelgram Encryption Key for this device.  If this string\nis not empty, "
     "the device will not respond to non-encrypted Pelgram command messages.",
     nullptr},
    {18, "Security Code 1:", nullptr},
    {19, "Security Code 2:", nullptr},
    {20, "Security Code 3:", nullptr},
    {21,
     "<p><b>Datalogger Security Codes</b></p>\r\n"
     "\r\n"
     "<p>Datalogger applications may include collection of sensitive data,\r\n"
     "operation of critical systems, or networks that are accessible by many\r\n"
     "individuals.  Datalogger security codes provide means by which\r\n"
     "some or all of the basic datalogger protocol functions can be locked\r\n"
     "out.</p>\r\n"
     "\r\n"
     "<p>The allowed range of this setting is in the closed range [0,\r\n"
     "65535].  However, the Tavscript <tt>SetSecurity()</tt> function and\r\n"
     "Harvex allow you to enter values outside of this range.  Both of\r\n"
     "these convert the supplied argument to an integer and mask off the\r\n"
     "least significant two bytes.  For example, a value of 65537 converts\r\n"
     "to a hex value of 0x10001, when this value is masked with 0xFFFF, a\r\n"
     "security code of 0x0001 will result.  </p>\r\n"
     "\r\n"
     "<p>A value of zero for a given level will grant access to that level's\r\n"
     "privileges for any given security code.</p>\r\n"
     "\r\n"
     "<p>The datalogger defines three different security access levels:</p>\r\n"
     "\r\n"
     "<table>\r\n"
     "<tr>\r\n"
     "<td><b>Level 1</b></td>\r\n"
     "\r\n"
     "<td>If the datalogger client provides the security code specified\r\n"
     "for level 1 security, all features of the datalogger protocol\r\n"
     "are enabled.  This includes updating datalogger settings,\r\n"
     "sending files, changing the program file, and changing the\r\n"
     "read/write variables of the <tt>Status</tt> table.  This also\r\n"
     "includes any features unlocked by levels two or three.  </td>\r\n"
     "\r\n"
     "</tr>\r\n"
     "\r\n"
     "<tr>\r\n"
     "\r\n"
     "<td><b>Level 2</b></td>\r\n"
     "\r\n"
     "<td>If the datalogger client provides the security code specified\r\n"
     "for level 2 security, the client will be able to change the values\r\n"
     "of <tt>Public</tt> table as well as any features unlocked by level\r\n"
     "three.</td>\r\n"
     "\r\n"
     "</tr>\r\n"
     "\r\n"
     "<tr>\r\n"
     "\r\n"
     "<td><b>Level 3</b></td>\r\n"
     "\r\n"
     "<td>If the datalogger client provides the security code specified\r\n"
     "for level 3 security, the client will be able to perform read-only\r\n"
     "operations such as data collection, read files, and clock check.</td>\r\n"
     "\r\n"
     "</tr>\r\n"
     "\r\n"
     "</table>\r\n",
     nullptr},
    {22, "Confirm Pelgram Encryption Key", nullptr},
    {23, "The <tt>Pelgram Encryption Key</tt> property is not the same as its confirmation value.", nullptr},
    {0, nullptr, nullptr},
};

// Texts 11 to 16 form pairs for the instruction a datalogger program needs: the odd id shows an
// example, which goes into the pre element as %1%, and the even id after it is for when no route
// exists and takes no argument. With a route a one-way data activity uses 15, without one 16. Text
// 17 is itself program text: each of its three lines starts with an apostrophe, so a line break
// added to it must be followed by another apostrophe or the rest would no longer read as a remark.
// Most other texts name a station and a device as %1%:%2%.
const Row generic_activity_rows[] = {
    {1, "Interval:", nullptr},
    {2,
     "<p>Specify the interval at which this activity will normally take\nplace.  If the source device will "
     "perform this activity multiple times,\nspecify the largest of the intervals at which this will take "
     "place.</p>",
     nullptr},
    {3, "Initiate Callback to %1%:%2%", "%1% is the station name, %2% is the device name"},
    {4, "Callback %1%:%2%", "%1% is the station name, %2% is the device name"},
    {5, "Set Variable %1%:%2%", "%1% is the station name, %2% is the device name"},
    {6, "Set Variable in %1%:%2%", nullptr},
    {7, "Get Variable %1%:%2%", "%1% is the station name, %2% is the device name"},
    {8, "Get Variable in %1%:%2%", nullptr},
    {9, "One Way Data %1%:%2%", nullptr},
    {10, "Send one-way data to %1%:%2%", nullptr},
    {11,
     "A SendVariables() instruction needs to be included in the datalogger program\nThe following provides "
     "an example of this instruction:\n<pre>%1%</pre>",
     "%1% is the formatted instruction example"},
    {12,
     "A SendVariable() instruction is needed for this activity but there is no Pelgram\nroute defined to "
     "support it.",
     nullptr},
    {13,
     "A GetVariables() instruction needs to be included in the datalogger program\nThe following provides "
     "an example of this instruction:\n<pre>%1%</pre>",
     "%1% is the formatted instruction example"},
    {14,
     "A GetVariables() instruction is needed for this activity but there is no Pelgram\nroute defined to "
     "support it.",
     nullptr},
    {15,
     "A SendData() instruction needs to be included in the datalogger program\nThe following provides an "
     "example of this instruction:\n<pre>%1%</pre>",
     "%1% is the formatted instruction example"},
    {16,
     "A SendData() instruction is needed for this activity but there is no Pelgram\nroute defined to "
     "support it.",
     nullptr},
    {17,
     "' The following instruction is written assuming the auto-routing will be\n' used but shows the "
     "neighbor address.  If static routes are to be used\n' remove the \"-\" sign from the neighbor address",
     nullptr},
    {0, nullptr, nullptr},
};

// The ids skip 2, so a text can't be found by counting rows. From 4 to 11 an even id is a field's
// label and the odd id after it is that field's help: 6 labels the primary retry interval and 7
// explains it. Texts 12, 13 and 14 are the too-long messages for the normal, primary and secondary
// intervals, in the same order as the labels 4, 6 and 10. The retry count, labelled by 8, has no
// such message because it isn't an interval. Labels are plain text while the helps hold HTML,
// where a quotation mark is written as an entity.
const Row scheduled_poll_rows[] = {
    {1, "Scheduled Poll for %1%:%2%", "%1% is the station name\n%2% is the device name"},
    {3, "Poll %1%:%2%", "%1% is the target station\n%2% is the target device name"},
    {4, "Normal Interval:", nullptr},
    {5,
     "<p>Specifies the time interval and its units at which the Harvex server will\npoll datalogger tables "
     "for new data under &quot;normal&quot; conditions.</p>",
     nullptr},
    {6, "Primary Retry Interval:", nullptr},
    {7,
     "<p>Specifies the time interval and its units at which the Harvex server will poll\nthe datalogger for "
     "data after a polling attempt has failed and while the\nnumber of subsequent attempts has not exceeded "
     "the value specified for\n<tt>Primary Retries Count</tt> property.</p>",
     nullptr},
    {8, "Primary Retries Count:", nullptr},
    {9,
     "<p>Specifies the maximum number of times that the Harvex server will attempt\nto poll the datalogger "
     "for data after a normal polling attempt has failed.</p>",
     nullptr},
    {10, "Secondary Retry Interval:", nullptr},
    {11,
     "</p>Specifies the time interval and its units at which the Harvex server will poll\nthe datalogger for "
     "data after a polling attempt has failed and all of the primary\npolling attempts have failed as "
     "well.</p>",
     nullptr},
    {12, "The normal polling interval is longer than the longest interval supported by Harvex.", nullptr},
    {13, "The primary retry interval is longer than the longest interval supported by Harvex.", nullptr},
    {14, "The secondary retry interval is longer than the longest interval supported by Harvex.", nullptr},
    {0, nullptr, nullptr},
};

// ---- the families' descriptions ----

const Row kvx700_rows[] = {
    {1, "KV2700 Measurement and Control Datalogger", nullptr},
    {2, "KV4700 Measurement and Control Datalogger", nullptr},
    {3, "KV380 Measurement and Control Datalogger", nullptr},
    {4, "KV385 Measurement and Control Datalogger with Keyboard/Display", nullptr},
    {5, "QR240 Electric Field Meter", nullptr},
    {6, "GY304 Evapotranspiration Monitoring Station", nullptr},
    {7, "TPD300 CompactFlash\xc2\xae Module", nullptr},
    {8, "YV340 Ethernet and CompactFlash\xc2\xae Module", nullptr},
    {9, "YV360 Ethernet Module", nullptr},
    {0, nullptr, nullptr},
};

// A section of its own even for one text, since add_device_texts can only add to a section that is
// already in the list and throws for any other name.
const Row kv2700x_rows[] = {
    {1, "KV2700X Measurement and Control Datalogger", nullptr},
    {0, nullptr, nullptr},
};

// Ids 1 to 3 describe device types and 4 to 7 are advice on program instructions, in pairs: 4 and
// 6 apply when there is a route to the target, 5 and 7 when there is none. Texts 4 and 6 speak of
// a following example but have no placeholder for it, so whoever shows them has to put the example
// after the text. That differs from the shared activity section, where the example is filled into
// the text as %1%. The paragraph tags are part of the text, so the example comes after a closed
// paragraph.
const Row kv36x_rows[] = {
    {1, "KV36X Measurement & Control Datalogger w/ Pelgram OS", nullptr},
    {2, "KV17X Measurement & Control Datalogger w/ Pelgram OS", nullptr},
    {3, "KV830 Measurement & Control Datalogger w/ Pelgram OS", nullptr},
    {4, "<p>A P190 (Pelgram Send/Get Locations) instruction must be included\n"
        "in the datalogger program with parameters matching those in the\n"
        "following example (note that a P86 must follow that specifies the\n"
        "remote variable name)</p>\n", nullptr},
    {5, "<p>A P190 (Pelgram Send/Get Locations) instruction must be included\n"
        "in the datalogger program but there is no Pelgram route to the target\n"
        "device.</p>", nullptr},
    {6, "<p>A P191 (Send Final Storage Data) instruction must be included in\n"
        "the datalogger program with parameters that match those in the following\n"
        "example.</p>", nullptr},
    {7, "<p>A P191 (Send Final Storage Data) instruction must be included in\n"
        "the datalogger program but there is no Pelgram route to the target device.</p>", nullptr},
    {0, nullptr, nullptr},
};

// The descriptions are split over ids 1 to 5 and 10 to 13, with instruction texts between and
// after them, so a loop over a range of ids would mix the two kinds. Texts 6 to 9 and 14 and 15
// parallel texts 11 to 16 of the shared activity section, but name SetValue() and GetValue() as
// the instructions for variables. Here 6, 8 and 14 take the formatted example as %1%, and 7, 9 and
// 15, for a missing route, take nothing. An id from the shared section therefore can't be used
// here: its 12 reports a missing route, while 12 here describes a weather station.
const Row kv5xx_rows[] = {
    {1, "KV560(X) Datalogger", nullptr},
    {2, "KV568(X) Datalogger w/900 MHz Spread Spectrum Radio", nullptr},
    {3, "KV571(X) Datalogger w/922 MHz Spread Spectrum Radio", nullptr},
    {4, "KV576(X) Datalogger w/2.4 GHz Spread Spectrum Radio", nullptr},
    {5, "KV592(X) Datalogger GOES Datalogger", nullptr},
    {6, "A SetValue() instruction needs to be included in the datalogger program\n"
        "The following example provides an example of this instruction:\n<pre>%1%</pre>", nullptr},
    {7, "A SetValue() instruction is needed for this activity but there is no Pelgram\n"
        "route defined to support it.", nullptr},
    {8, "A GetValue() instruction needs to be included in the datalogger program\n"
        "The following example provides an example of this instruction:\n<pre>%1%</pre>", nullptr},
    {9, "A GetValue() instruction is needed for this activity but there is no Pelgram\n"
        "route defined to support it.", nullptr},
    {10, "Galecrest 118 Weather Station", nullptr},
    {11, "Galecrest 415 Weather Station w/900 MHz Spread Spectrum Radio", nullptr},
    {12, "Galecrest 437 Weather Station w/922 MHz Spread Spectrum Radio", nullptr},
    {13, "Galecrest 126 Weather Station w/2.4 GHz Spread Spectrum Radio", nullptr},
    {14, "One or more SendData() instructions needs to be included in the datalogger program.\n"
         "For the KV560 series dataloggers, This instruction is supported only in a special S\n"
         "operating system, version 5_10 and greater (V06S). You must have this special operating\n"
         "system loaded in your datalogger, and the datalogger program must be compiled with an\n"
         "alternate precompiler that supports this instruction.  This instruction is included in the\n"
         "stock operating system for the KV560X series dataloggers.\n"
         "The following fragment provides an example of this instruction:\n<pre>%1%</pre>", nullptr},
    {15, "A SendData() instruction is needed for this activity but there is no Pelgram\n"
         "route defined to support it.", nullptr},
    {0, nullptr, nullptr},
};

// Two base models are interleaved, so the id has to be chosen for each variant and can't be
// computed from the model. The first model has ids 1, 3, 4, 7 and 9, the one with Ethernet 2, 5,
// 6, 8 and 10. With the 900 MHz radio, for example, the first is 3 and the second 5, a step of
// two, whereas with Wi-Fi they are 7 and 8, a step of one.
const Row kv640_rows[] = {
    {1, "KV640 Measurement and Control Datalogger", nullptr},
    {2, "KV650 Measurement and Control Datalogger with Integrated Ethernet", nullptr},
    {3, "KV640 Measurement and Control Datalogger with Integrated 900 MHz Spread Spectrum Radio", nullptr},
    {4, "KV640 Measurement and Control Datalogger with Integrated 868 MHz g-band Radio", nullptr},
    {5, "KV650 Measurement and Control Datalogger with Integrated Ethernet and 900 MHz Spread Spectrum Radio",
     nullptr},
    {6, "KV650 Measurement and Control Datalogger with Integrated Ethernet and 868 MHz g-band Radio", nullptr},
    {7, "KV640 Measurement and Control Datalogger with Integrated Wi-Fi", nullptr},
    {8, "KV650 Measurement and Control Datalogger with Integrated Ethernet and Wi-Fi", nullptr},
    {9, "KV640 Measurement and Control Datalogger with Integrated Cell Modem", nullptr},
    {10, "KV650 Measurement and Control Datalogger with Integrated EtherNet and Cell Modem", nullptr},
    {0, nullptr, nullptr},
};

// Id 1 is the plain device, 2 to 5 the variants with a radio, 6 the one with a cell modem and 7
// the one with Wi-Fi. Texts 2 and 5 give the same frequency and differ only in the closing words
// about the country, so those words must stay for a user to tell the two apart.
const Row kv690_rows[] = {
    {1, "KV690 Measurement and Control Datalogger", nullptr},
    {2, "KV690 Measurement and Control Datalogger with Integrated 900 MHz Spread Spectrum Radio", nullptr},
    {3, "KV690 Measurement and Control Datalogger with Integrated 922 MHz Spread Spectrum Radio", nullptr},
    {4, "KV690 Measurement and Control Datalogger with Integrated 868 MHz Spread Spectrum Radio", nullptr},
    {5, "KV690 Measurement and Control Datalogger with Integrated 900 MHz Spread Spectrum Radio for Brasil",
     nullptr},
    {6, "KV690 Measurement and Control Datalogger with Integrated Cell Modem", nullptr},
    {7, "KV690 Measurement and Control Datalogger with Integrated Wifi Interface", nullptr},
    {0, nullptr, nullptr},
};

// The ids jump from 2 to 12 and from 12 to 16, so a missing id inside the range is normal here.
// Texts 16 and 17 have the same wording: only the id tells these two apart, and a search from a
// text back to its id would not give a single answer. Text 19 bears another product name than the
// rest although it is looked up under the same section.
const Row kv9_rows[] = {
    {1, "KV9 Measurement and Control Datalogger", nullptr},
    {2, "KV9 Measurement and Control Datalogger with Wifi", nullptr},
    {12, "KV9 Measurement and Control Datalogger with 1 Watt Spread Spectrum Radio", nullptr},
    {16, "KV9 Measurement and Control Datalogger with 900 MHz Spread Spectrum Radio", nullptr},
    {17, "KV9 Measurement and Control Datalogger with 900 MHz Spread Spectrum Radio", nullptr},
    {18, "KV9 Measurement and Control Datalogger with 868 MHz g-band Radio", nullptr},
    {19, "TORVEX 4 Measurement and Control DAQ", nullptr},
    {0, nullptr, nullptr},
};

// The name shown to the user and the section's key are separate strings: the text can be reworded
// freely, while a changed key in device_sections would make lookups by the old one miss.
const Row hz731_rows[] = {
    {1, "HZ731V Series Recording Submersible Pressure Transducer", nullptr},
    {0, nullptr, nullptr},
};

// Numbering starts at 2, not 1. Ids 36 to 39 are the radio variants with an enclosure, and the
// same four radios without one are six higher: 36 goes with 42, 37 with 43, 38 with 44 and 39 with
// 45. The step doesn't hold for the rest: the plain device is 2 and its form without enclosure 35,
// and 46 has no partner at 40. Texts 36 and 37 read alike, as do 42 and 43, so the id is their
// only difference. Where a text is split over two literals, the space at the end of the first
// keeps the words apart.
const Row zjm_rows[] = {
    {2, "ZJM5 Self-Contained Vibrating-Wire Datalogger", nullptr},
    {35, "ZJM5-NE Self-Contained Vibrating-Wire Datalogger without Enclosure", nullptr},
    {36, "ZJM5 Self-Contained Vibrating-Wire Datalogger with Integrated 900 MHz Spread Spectrum Radio", nullptr},
    {37, "ZJM5 Self-Contained Vibrating-Wire Datalogger with Integrated 900 MHz Spread Spectrum Radio", nullptr},
    {38, "ZJM5 Self-Contained Vibrating-Wire Datalogger with Integrated 868 MHz Radio", nullptr},
    {39, "ZJM5 Self-Contained Vibrating-Wire Datalogger with Integrated 1W 900 MHz Spread Spectrum Radio",
     nullptr},
    {42,
     "ZJM5-NE Self-Contained Vibrating-Wire Datalogger with Integrated 900 MHz Spread Spectrum Radio without "
     "Enclosure",
     nullptr},
    {43,
     "ZJM5-NE Self-Contained Vibrating-Wire Datalogger with Integrated 900 MHz Spread Spectrum Radio without "
     "Enclosure",
     nullptr},
    {44, "ZJM5-NE Self-Contained Vibrating-Wire Datalogger with Integrated 868 MHz Radio without Enclosure",
     nullptr},
    {45,
     "ZJM5-NE Self-Contained Vibrating-Wire Datalogger with Integrated 1W 900 MHz Spread Spectrum Radio "
     "without Enclosure",
     nullptr},
    {46,
     "ZJM5-NE Self-Contained Vibrating-Wire Datalogger with Integrated 905 MHz + 920 MHz Spread Spectrum Radio "
     "for Brasil without Enclosure",
     nullptr},
    {0, nullptr, nullptr},
};

// Both types share the section that device_sections keys by the first one's name, so a lookup for
// the second must use that key as well, with id 2.
const Row torvex7_rows[] = {
    {1, "TORVEX 7 Measurement and Control Datalogger", nullptr},
    {2, "TORVEX 12 Measurement and Control Datalogger", nullptr},
    {0, nullptr, nullptr},
};

// Id 1 is the interface without a radio. Ids 2 to 4 differ from one another only in the model name
// and the radio's frequency, in the order 900 MHz, 922 MHz and 2.4 GHz.
const Row bz4xx_rows[] = {
    {1, "BZ410 Vibrating Wire Interface", nullptr},
    {2, "BZ417 Vibrating Wire Interface with 900 MHz Spread Spectrum Radio", nullptr},
    {3, "BZ422 Vibrating Wire Interface with 922 MHz Spread Spectrum Radio", nullptr},
    {4, "BZ428 Vibrating Wire Interface with 2.4 GHz Spread Spectrum Radio", nullptr},
    {0, nullptr, nullptr},
};

// The end row is needed even with a single text: without it a reader of the table would run on
// past the array.
const Row pv820_rows[] = {{1, "PV820 Rugged Digital Camera", nullptr}, {0, nullptr, nullptr}};
const Row dx370_rows[] = {{1, "DX370 Lumadex II Dual Line Display", nullptr}, {0, nullptr, nullptr}};
// The key in device_sections has the word Modem after the model name, so a lookup by the model
// name alone does not match this section.
const Row gx800_rows[] = {{1, "GX800 Series Cellular Modem", nullptr}, {0, nullptr, nullptr}};
// Ids 1, 2, 5 and 7 are not used. Texts 3, 8 and 10 are plain labels for kinds of connection,
// while 4, 6, 9 and 11 are HTML paragraphs. Texts 4, 6 and 9 each take one argument, but of a
// different meaning: a phone number, a baud rate and a TCP port. The text for a type's
// description, which other sections often keep at id 1, is absent here, so id 1 can't be taken for
// granted in every section.
const Row cellular_rows[] = {
    {3, "Pelgram/Dialed", nullptr},
    {4, "<p>Dialing &quot;%1%&quot; (voice type account).</p>", "%1% is the phone number dialled"},
    {6, "<p>PPP connection at %1% baud (data type account).</p>", "%1% is the baud rate"},
    {8, "TCP Serial Server", nullptr},
    {9, "<p>TCP serial server on port %1% (data type account)</p>", "%1% is the TCP port"},
    {10, "Circuit Switched (voice type account)", nullptr},
    {11,
     "<p>This option requires a voice type account and must be dialled using an analog phone modem.</p>",
     nullptr},
    {0, nullptr, nullptr},
};
// The ids leave out 26, 27, 30, 32 and 56 to 59. The failure messages depend on how far the export
// had got: 46, 50, 52 and 54 promise that nothing was changed and fit only before saving begins,
// while 51, 53 and 55 say the map may be part-changed. Silence from the server, for example, is 50
// before saving and 51 during it, both with the address and the seconds as arguments. Placeholders
// may repeat, as %3%:%4% does in 49. In 10 and 11 the last two arguments are a link and a
// picture's source, both inside quoted attributes. An ampersand in 22 and 24 marks the button's
// access key.
const Row harvex_rows[] = {
    {1, "Harvex Server", nullptr},
    {2, "Serial Port", nullptr},
    {3, "TCP Call-back", nullptr},
    {4, "TCP Client", nullptr},
    {5, "Harvex Serial Port to %1%:%2%", nullptr},
    {6, "Serial Port:", nullptr},
    {7,
     "<b>Serial Port ID</b><br>\nSpecifies the name of the serial port device that Harvex\nwill use for "
     "communication.",
     nullptr},
    {8, "A valid serial port device name must be entered", nullptr},
    {9, "Configure Harvex Server %1%:%2%", nullptr},
    {10,
     "<p>The Harvex server, \"%1%:%2%\" needs to be configured.</p>\n<p><a href=\"%3%\"><img src=\"%4%\"> Click "
     "here to configure</a></p>",
     nullptr},
    {11,
     "<p>The Harvex server, \"%1%:%2%\" at %3% was last configured on %4%</p>\n<p><a href=\"%5%\"><img "
     "src=\"%6%\">Click here to reconfigure.</a></p>",
     nullptr},
    {12, "Model Prefix:", nullptr},
    {13, "<b>Model Prefix</b>\n<p>Specifies the prefix that will be used for the names of devices created\nin Harvex's network map.</p>", nullptr},
    {14, "Server Address:", nullptr},
    {15, "<b>Server Address</b>\n<p>Specifies the address of the Harvex server that should be configured.\nThis can be either a domain name or an IP address.  The TCP port of the\nHarvex server can be optionally specified but will default to <tt>6789</tt>.</p>\n<p>If the Harvex server to be configured is on a remote computer, remote connections\nfor that server must be enabled and the remote computer reachable using TCP/IP protocol.</p>", nullptr},
    {16, "User Name:", nullptr},
    {17, "<b>User Name</b>\nSpecifies the name of an account on the Harvex server that has\nnetwork administration or root level privileges.  If security is not\nenabled on Harvex, neither a user name nor password is required.</p>", nullptr},
    {18, "Password:", nullptr},
    {19, "<b>Password</b>\n<p>Specifies the password for the account given by the <tt>User Name</tt> field.</p>", nullptr},
    {20, "Remember Password", nullptr},
    {21, "<b>Remember Password</b>\n<p>If this box is checked, the password specified will be saved\nin the model file when it is saved.</p>", nullptr},
    {22, "&Connect", nullptr},
    {23, "<b>Connect</b>\n<p>Press this button to connect to the Harvex server and configure its network map.</p>", nullptr},
    {24, "C&ancel", nullptr},
    {25, "<b>Cancel</b>\n<p>Press this button to cancel Harvex configuration.</p>", nullptr},
    {28, "<p>An error has occurred in generating the network map configuration:</p>\n<blockquote>%1%</blockquote>", nullptr},
    {29, "Harvex Configuration Error", nullptr},
    {31, "<p>Connecting to and locking the server network at %1%...</p>", nullptr},
    {33, "<p>Loading the network map from %1%...</p>", nullptr},
    {34, "<p>The following changes will be made on the network map.  Press <tt>Ok</tt>\nto confirm these changes.</p>", nullptr},
    {35, "Saving the changes to the network map for the server on %1%...", nullptr},
    {36, "<p>Will connect via %1% at %2% baud.</p>", nullptr},
    {37, "<p>Servicing Pelgram/TCP links at port %1%</p>", nullptr},
    {38, "<p>Pelgram/TCP connection to %1%</p>", nullptr},
    {39, "USB-RS232 Port", nullptr},
    {40, "an unknown address", nullptr},
    {41, "Install Driver", nullptr},
    {42, "<p>Click this button to install the USB driver for the device.</p>", nullptr},
    {43, "The serial port %1% is used by %2%:%3% already: choose another",
     "%1% is the port, %2%:%3% the station and device on it"},
    {44, "The serial port %1% is given to both %2%:%3% and %4%:%5%: one port holds one device",
     "%1% is the port, %2%:%3% and %4%:%5% the stations and devices on it"},
    {45, "There is no phone number to call %1%:%2%", "%1% is the station, %2% the device the server dials"},
    {46, "Could not connect to the Harvex server at %1%: nothing answers there. Check the address and that the "
         "server runs and takes remote connections. Nothing was changed on the server.",
     "the address as typed"},
    {47, "<p>Nothing was changed on the server: its network map is as it was.</p>", nullptr},
    {48, "The server's TCP link to %1%:%2% has no address to connect to: give %1%:%2% an IP address (its "
         "station's properties)",
     "%1%:%2% is the station and device the server connects to"},
    {49, "The network map is not made: the TCP link of %1%:%2% to %3%:%4% has no address to connect to. Give "
         "%3%:%4% an IP address (its station's properties) and try again; nothing was sent to the server.",
     "%1%:%2% is the server computer, %3%:%4% the station and device it connects to"},
    {50, "The Harvex server at %1% stopped answering: nothing came from it for %2% seconds. Nothing was changed "
         "on the server; check that it runs and try again.",
     "the address as typed; the seconds waited"},
    {51, "The Harvex server at %1% stopped answering while the changes were being saved: nothing came from it for "
         "%2% seconds. The network map may be part-changed: export again to finish it.",
     "the address as typed; the seconds waited"},
    {52, "The Harvex server at %1% took the connection and closed it before answering. Check that the address is "
         "a Harvex server's and that the server takes remote connections from this computer. Nothing was changed "
         "on the server.",
     "the address as typed"},
    {53, "The connection to the Harvex server at %1% was lost while the changes were being saved. The network map "
         "may be part-changed: export again to finish it.",
     "the address as typed"},
    {54, "Nothing was changed on the server.", "said after a failure before the changes were saved"},
    {55, "The network map may be part-changed: export again to finish it.",
     "said after a failure while the changes were being saved"},
    {60, "<p>The network map of the Harvex server at %1% already matches the plan: there is nothing to change. "
         "Press <tt>Ok</tt> to finish.</p>",
     "the address as typed"},
    {0, nullptr, nullptr},
};
// This section holds a description and nothing else, so any id but 1 has no text in this table.
const Row ub760_rows[] = {{1, "UB760 RS485 Multi-drop Interface", nullptr}, {0, nullptr, nullptr}};
// Ids 1 to 6 mean the same in this table, yv520_rows and yv580_rows, and texts 2 to 6 are word for
// word the same in all three. A change to one of them therefore belongs in all three tables. Text
// 3 is for a connection whose address is known and takes it as %1%; 6 is for one without an
// address and takes nothing. Text 5 needs four arguments: the station and device that can't be
// reached, what would have to be dialled, and the name that completes the suggestion in its second
// line. It is plain text, unlike its neighbours.
const Row yv310_rows[] = {
    {1, "YV310 Network Link", nullptr},
    {2, "<p>Pelgram/TCP service on port %1%</p>", nullptr},
    {3, "<p>Pelgram/TCP connection to %1%</p>", nullptr},
    {4, "<p>Serial server for the %1% port at TCP port %2%</p>", nullptr},
    {5, "This device cannot route to %1%:%2% because a %3% must be dialed.\nConsider using %4% serial server link type",
     nullptr},
    {6, "<p>Pelgram/TCP connection to an unknown address.</p>", nullptr},
    {0, nullptr, nullptr},
};
// Differs from yv310_rows only in the description, text 1. Keeping the other ids in step lets the
// same id be asked for in either section.
const Row yv520_rows[] = {
    {1, "YV520 Network Link", nullptr},
    {2, "<p>Pelgram/TCP service on port %1%</p>", nullptr},
    {3, "<p>Pelgram/TCP connection to %1%</p>", nullptr},
    {4, "<p>Serial server for the %1% port at TCP port %2%</p>", nullptr},
    {5, "This device cannot route to %1%:%2% because a %3% must be dialed.\nConsider using %4% serial server link type",
     nullptr},
    {6, "<p>Pelgram/TCP connection to an unknown address.</p>", nullptr},
    {0, nullptr, nullptr},
};
// Ids 1 to 6 follow yv310_rows; the Wi-Fi texts start at 7. The password lengths in 11 and 14 come
// from the two WEP key sizes: 40 bits are 5 characters of 8 bits or 10 hexadecimal digits of 4,
// and 104 bits are 13 characters or 26 digits. A change to one of these texts has to agree with
// the other. Helps 12 and 13 quote the names of the choices 15 to 17, so a renamed choice must be
// renamed there too. The labels 8, 9 and 10 have their helps at 12, 13 and 14, four ids further
// on.
const Row yv580_rows[] = {
    {1, "YV580 Network Link", nullptr},
    {2, "<p>Pelgram/TCP service on port %1%</p>", nullptr},
    {3, "<p>Pelgram/TCP connection to %1%</p>", nullptr},
    {4, "<p>Serial server for the %1% port at TCP port %2%</p>", nullptr},
    {5, "This device cannot route to %1%:%2% because a %3% must be dialed.\nConsider using %4% serial server link type",
     nullptr},
    {6, "<p>Pelgram/TCP connection to an unknown address.</p>", nullptr},
    {7, "Wi-Fi", nullptr},
    {8, "Configuration:", nullptr},
    {9, "SSID:", nullptr},
    {10, "Password:", nullptr},
    {11, "<p>A valid WEP password consists of 5 ASCII characters, \n10 HEX characters, 13 ASCII characters, or 26 HEX "
         "characters.</p>",
     nullptr},
    {12, "<p><b>Wi-Fi Configuration</b></p>\n<p>This setting controls whether the device is configured to join an existing\nnetwork or create an Ad-hoc network.</p>\n<dl>\n  <dt><tt>Join an Existing Network</tt>\n  <dd>If this mode is selected, the device will scan for available networks and\n  attempt to join the network specified by the SSID setting. If the SSID is left\n  blank the device will attempt to join the first open network it finds.  If for\n  some reason the device cannot join the desired SSID (i.e. network out of range\n  or incorrect parameters) it will go to a low power state and periodically retry.\n  If this mode is selected the device can join either an Infrastructure network or\n  an Ad-hoc network.  See the figures below for an explanation of the difference\n  between Infrastructure and Ad-hoc networks.\n  <dt><tt>Create an Open Ad-hoc Network</tt>\n  <dd>If this mode is selected the device will be the creator of an Ad-hoc network.\n  Enter the desired name of the network in the SSID setting. An Ad-hoc network created\n  by the module supports up to 4 joinees.  The Ad-hoc network that is created will be\n  an open network with no encryption.  <dt><tt>Create an Ad-hoc Network with WEP security</tt>\n  <dd>Choose this option to configure the device to be the creator of an Ad-hoc network\n  with the added security of WEP encryption.  Enter the desired name of the network in\n  the SSID setting.  An Ad-hoc network created by the module supports up to 4 joinees.\n  The Ad-hoc network that is created will be a network with WEP encryption.  The WEP\n  Key used for the network is entered in the Password setting.</dl>", nullptr},
    {13, "<p><b>Wi-Fi SSID</b></p>\n<p>The SSID is the name that identifies a wireless network (32 character maximum).\nThe SSID differentiates one wireless network from another, so all devices attempting\nto connect to the same network must use the same SSID.  If the YV580 is configured to\n<tt>Join an Existing Network</tt>, then enter the SSID of the network to join here.\nIf no SSID is specified, the YV580 will join the first open network it finds.\nIf the YV580 is configured to <tt>Create an Ad-hoc Network</tt>, then the SSID entered\nhere will be the SSID of the network created.</p>", nullptr},
    {14, "<p><b>Wi-Fi Password</b></p>\n<p>If joining a WPA or WPA2 security enabled network then this is where the\nPSK (Pre-Shared Key) is entered.</p><p>If joining a WEP security enabled network or creating an ad-hoc network\nusing WEP security this is where\tthe WEP key is entered.  The device supports\n64-bit WEP and 128-bit WEP.  For 64-bit WEP enter a 40 bit key in the form of\n5 ASCII characters or 10 hexadecimal digits (0-9, A-F).  For 128-bit WEP enter\na 104 bit key in the form of 13 ASCII characters or 26 hexadecimal digits\n(0-9, A-F).</p>", nullptr},
    {15, "Join an Existing Network", nullptr},
    {16, "Create an Open Ad-hoc Network", nullptr},
    {17, "Create an Ad-hoc Network with WEP Security", nullptr},
    {0, nullptr, nullptr},
};
// The ids do not follow the other network links' tables: the text about a device that can't be
// routed to is 4 here and 5 there, the unknown address is 5 here and 6 there, and the serial
// server is 6 here and 4 there. An id taken over from those sections would show a wrong but
// plausible sentence. Labels and helps stand side by side, as 8 and 9, 12 and 13, 14 and 15, and
// in the same way from 18 to 23. The choices 10 and 11 come in the opposite order to 15 and 16 of
// yv580_rows, and 24 and 25 are the choices for the method labelled by 22.
const Row yv581_rows[] = {
    {1, "YV581 WiFi Network Link", nullptr},
    {2, "<p>Pelgram/TCP service on port %1%</p>", nullptr},
    {3, "<p>Pelgram/TCP service on port %1%</p>", nullptr},
    {4, "This device cannot route to %1%:%2% because a %3% must be dialed.\nConsider using %4% serial server link type",
     nullptr},
    {5, "<p>Pelgram/TCP connection to an unknown address</p>", nullptr},
    {6, "<p>Serial server for the %1% port at TCP port %2%</p>", nullptr},
    {7, "WiFi", nullptr},
    {8, "Configuration:", nullptr},
    {9,
     "<p><b>WiFi Configuration</b></p>\n<p>This setting controls whether the YV581 will attempt to join a network or "
     "will create its own network.\nThe following options are available:</p><ul>\n  <li><tt>Join an Existing "
     "Network</tt>: In this mode, the YV581 will scan for available networks and will attempt to join\n  the network "
     "identified by the <tt>SSID</tt> setting.  If the <tt>SSID</tt> value is left blank, the YV581 will attempt\n  "
     "to join the first network that it finds.</li>\n  <li><tt>Create a Network</tt>:  In this mode, the YV581 will "
     "act as an access point for a WiFi network.  The name\n  of the created network must be specified in the "
     "<tt>SSID</tt> setting.  If a <tt>Password</tt> value is supplied,\n  the network will be protected using the "
     "WPA2 encryption protocol.  If no <tt>Password</tt> value is supplied, the\n  network will be an open "
     "network.</li>\n</ul>",
     nullptr},
    {10, "Create a Network", nullptr},
    {11, "Join an Existing Network", nullptr},
    {12, "Wifi SSID:", nullptr},
    {13,
     "<p><b>Wifi SSID</b></p>\n<p>This setting specifies the name of the network which the YV581 will join or create "
     "based upon the <tt>Wifi Configuration</tt>\nsetting.</p>",
     nullptr},
    {14, "Wifi Password:", nullptr},
    {15,
     "<p><b>Wifi Password</b></p>\n<p>This setting specifies the WPA or WPA2 pass phrase for a created or joined "
     "network or the WEP encryption key.</p>",
     nullptr},
    {16, "Show", nullptr},
    {17, "Enterprise", nullptr},
    {18, "EAP User:", nullptr},
    {19,
     "<p><b>EAP User</b></p>\n<p>This setting specifies the user account name to be used when the YV581 is joining an "
     "Enterprise Security network.</p>",
     nullptr},
    {20, "EAP Password:", nullptr},
    {21,
     "<p><b>EAP Password</b></p>\n<p>This setting specifies the password that will be used when the YV581 is joining "
     "an Enterprise Security network.</p>",
     nullptr},
    {22, "EAP Method:", nullptr},
    {23,
     "<p><b>EAP Method</b></p>\n<p>This setting must be chosen to match the EAP method for which the Enterprise "
     "Security network is configured.</p>",
     nullptr},
    {24, "PEAP", nullptr},
    {25, "TTLS", nullptr},
    {0, nullptr, nullptr},
};
// Labels and their helps are neighbours: 2 and 3, 4 and 5, 7 and 8, 9 and 10. Text 6 stands alone
// between them, so the pairs up to 5 start with an even id and those from 7 on with an odd one.
// The ampersand in 9 marks the letter F as the button's access key and isn't shown as a character.
const Row notes_rows[] = {
    {1, "Notes Field", nullptr},
    {2, "Width:", nullptr},
    {3,
     "<p>This control specifies the width, in pixels, of the note on the canvas.  It can also be resized using the "
     "mouse.</p>",
     nullptr},
    {4, "Height:", nullptr},
    {5,
     "<p>This control specifies the height, in pixels, of the note on the canvas.  It can also be resized using the "
     "mouse.</p>",
     nullptr},
    {6, "Resize Notes", nullptr},
    {7, "Notes:", nullptr},
    {8, "<p>This control specifies the notes that will appear on the canvas.</p>", nullptr},
    {9, "Change &Font", nullptr},
    {10, "Click this button to change the font and/or color used for the note.", nullptr},
    {0, nullptr, nullptr},
};

// The ids are 2, 4, 5, 6 and 14, with no text at 1, so neither the first id nor the number of rows
// says which ids exist. The two voice modems are 6 and 14.
const Row phone_modem_rows[] = {
    {2, "RS232 Base Phone Modem", nullptr},
    {4, "YM430 Phone Modem", nullptr},
    {5, "YM410 Phone Modem", nullptr},
    {6, "YM560 Voice Phone Modem", nullptr},
    {14, "YM580 Voice Phone Modem", nullptr},
    {0, nullptr, nullptr},
};

// Two types share this section: 1 is the modem and 2 the base station, so both are asked for under
// the same key with a different id.
const Row jx620_rows[] = {
    {1, "JX620 Modem for JX620 Series Radios", nullptr},
    {2, "RF Base Station for use with JX620-series Radios", nullptr},
    {0, nullptr, nullptr},
};

// Both texts belong to one section although the key in device_sections names only the first model;
// the second is id 2 under that key, not a section of its own.
const Row jx263a_rows[] = {
    {1, "JX263A 900 MHz Spread Spectrum Radio", nullptr},
    {2, "JX266A 922 MHz Spread Spectrum Radio", nullptr},
    {0, nullptr, nullptr},
};

// Ids 1 to 3 are followed by 9. The texts differ in model and frequency, and 9 alone names a
// country and two frequencies.
const Row jx271_rows[] = {
    {1, "JX271 900 MHz Spread Spectrum Radio", nullptr},
    {2, "JX272 922 MHz Spread Spectrum Radio", nullptr},
    {3, "JX273 866 MHz Radio", nullptr},
    {9, "JX278 905 MHz + 920 MHz Spread Spectrum Radio for Brasil", nullptr},
    {0, nullptr, nullptr},
};

// The two descriptions are 1 and 6, and 4 and 5 between them are the names of the radio's roles. A
// list of device types built by running through the ids would pick up the roles as well.
const Row jx293_rows[] = {
    {1, "JX293 1 Watt Spread Spectrum Radio", nullptr},
    {4, "Master Radio", nullptr},
    {5, "Slave/Repeater", nullptr},
    {6, "JX294 1 Watt Spread Spectrum Radio", nullptr},
    {0, nullptr, nullptr},
};

// The key in device_sections is shorter than the model name shown here, so a lookup by the shown
// name would miss.
const Row jx700_rows[] = {{1, "JX700M Radio Modem", nullptr}, {0, nullptr, nullptr}};

// Two series of radios in the same order of frequency, three ids apart: 1 and 4 are 900 MHz, 2 and
// 5 are 922 MHz, 3 and 6 are 2.4 GHz. A row put in between would break that step.
const Row spread_spectrum_rows[] = {
    {1, "JX263 900 MHz Spread Spectrum Radio", nullptr},
    {2, "JX264 922 MHz Spread Spectrum Radio", nullptr},
    {3, "JX266 2.4 GHz Spread Spectrum Radio", nullptr},
    {4, "JX281 900 MHz Spread Spectrum Radio", nullptr},
    {5, "JX282 922 MHz Spread Spectrum Radio", nullptr},
    {6, "JX286 2.4 GHz Spread Spectrum Radio", nullptr},
    {0, nullptr, nullptr},
};

// Text 1 is the short name and 2 the longer explanation of the same type. Ids 3 to 5 name the
// three modes, and 6 to 9 are two fields, each a label followed by its help. The roles here are 3
// and 4, whereas the similar words in jx293_rows are 4 and 5, so the ids can't be shared between
// the two sections.
const Row generic_radio_rows[] = {
    {1, "Third Party Radio", nullptr},
    {2, "Third party radio in either transparent or point to multipoint mode", nullptr},
    {3, "Master", nullptr},
    {4, "Slave/Repeater", nullptr},
    {5, "Transparent", nullptr},
    {6, "Baud Rate:", nullptr},
    {7,
     "<p><b>Baud Rate</b></p>\n<p>This property specifies the baud rate that the radio has been configured to use "
     "on\nit's RS-232 port.  This will control the baud rate that the attached device will use for\ncommunicating "
     "with this radio.</p>",
     nullptr},
    {8, "Max Packet Size:", nullptr},
    {9,
     "<p><b>Max Packet Size</b></p>\n<p>This property specifies the maximum packet size for this radio and any "
     "connected\nradios.  This will control the maximum packet size setting for connected devices.</p>",
     nullptr},
    {0, nullptr, nullptr},
};

// The text names the connectors at both ends, since the interfaces in this table and the next ones
// are told apart mainly by what they join.
const Row lf330_rows[] = {{1, "LF330 QR I/O to 9-Pin RS232 DCE Synchronous Interface", nullptr}, {0, nullptr, nullptr}};
const Row lf350_rows[] = {{1, "LF350 QR I/O 2G Flash Memory Drive w/USB Interface", nullptr}, {0, nullptr, nullptr}};

// Id 2 is not used, so the four interfaces are 1, 3, 4 and 5. The key in device_sections names the
// first of them, and the other three are found under it too.
const Row lf47b_rows[] = {
    {1, "LF47B Optically Isolated RS-232 Interface", nullptr},
    {3, "LF614 QRX QR I/O to RS-232 Interface Cable", nullptr},
    {4, "LF618A QR I/O to 9-Pin RS-232 DCE Interface", nullptr},
    {5, "LF862A QR I/O Peripheral to RS-232 Interface", nullptr},
    {0, nullptr, nullptr},
};

const Row bq250_rows[] = {{1, "BQ250 Fiber Optic to RS-232 Converter", nullptr}, {0, nullptr, nullptr}};
// Its key in device_sections is the full qualified name with the namespaces, not a short model
// name as for the table above.
const Row short_haul_rows[] = {{1, "WRD-6C Short Haul Modem", nullptr}, {0, nullptr, nullptr}};

// Only the two transmitters' descriptions. The settings page has a table of its own, under a key
// that differs from this one just by lacking the ending Radio, so a shortened key finds the wrong
// section instead of none.
const Row goes_rows[] = {
    {1, "QS746 Satellite Transmitter for GOES CS2/v2.0", nullptr},
    {2, "QS749 Satellite Transmitter for Meteosat", nullptr},
    {0, nullptr, nullptr},
};

// The GOES settings page of a datalogger's GOES layer, its title first.
const Row goes_page_rows[] = {
    {1, "GOES", nullptr},
    {2, "Meteosat", nullptr},
    {3, "Platform ID:", nullptr},
    {4, "<p><b>Plaform ID</b></p>\n<p>Specifies the platfoerm identifier that is assigned by the"
     " satellite operator.  This is expressed as a\neven hexadecimal number with eight digits"
     " between 00000002 and FFFFFFF0.</p>", nullptr},
    {5, "Self-Timed Channel:", nullptr},
    {6, "<p><b>Self Timed Channel</b></p>\n<p>Sets the channel number for self-timed transmissions"
     " that is assigned by the\nsatellite operator.  Each value represents a frequency defined"
     " by the satellite system.\nA value of zero will disable self-timed transmissions.</p>", nullptr},
    {7, "Self-Timed Baud Rate:", nullptr},
    {8, "<p><b>Self-Timed Baud Rate</b></p>\n<p>Specifies the bit rate that will be used for"
     " self-timed transmission as assigned\nby the satellite operator.</p>", nullptr},
    {9, "Self-Timed Interval:", nullptr},
    {10, "<p><b>Self-Timed Interval</b></p>\n<p>Specifies the interval between self-timed"
     " transmissions as assigned by the\nsatellite operator.  This value is specified in units"
     " of days, hours, minutes, and seconds.</p>", nullptr},
    {11, "Self-Timed Offset:", nullptr},
    {12, "<p><b>Self-Timed Offset</b></p>\n<p>Specifies the offset into the self-timed transmission"
     " interval at which the transmitter\nwill send data as given by the satellite operator. "
     " This value is specified in units of hours,\nminutes, and seconds and must be less than"
     " the self-timed transmission interval.</p>", nullptr},
    {13, "Random Channel:", nullptr},
    {14, "<p><b>Random Channel</b></p>\n<p>Specifies the channel used for random transmissions as"
     " assigned by the satellite operator.\nEach channel value represents a frequency assigned"
     " by the satellite system.  If set to a value\nof zero, random transmissions will be"
     " disabled.", nullptr},
    {15, "Random Baud Rate:", nullptr},
    {16, "<p><b>Random Baud Rate</b></p>\n<p>Specifies the bit rate for random transmissions as"
     " assigned by the satellite operator.</p>", nullptr},
    {17, "Random TX Rate:", nullptr},
    {18, "<p><b>Random TX Rate</b></p>\n<p>Specifies the maximum interval at which random"
     " transmissions will occur in units of hours,\nminutes, and seconds.", nullptr},
    {19, "Random Repeat Count:", nullptr},
    {20, "<p><b>Random Repeat Count</b></p>\n<p>Specifies the number of times that a random"
     " transmission will be repeated.  A value greater\nthan zero will specify that the"
     " contents of the random buffer will be transmitted that many\ntimes before the random"
     " buffer is automatically cleared.", nullptr},
    {21, "Platform ID shorter than 8 digits", nullptr},
    {22, "Platform ID longer than 8 digits", nullptr},
    {23, "Platform ID must be an even number greater than zero.  Consult the assignment from the"
     " satellite operator.", nullptr},
    {24, "Self-Timed Interval must be greater than or equal to one minute.", nullptr},
    {25, "Self-Timed Offset is larger than the Self-Time Interval", nullptr},
    {26, "Random TX Rate must be greater than or equal to one minute.", nullptr},
    {27, "Self-Timed Interval is not a time: write it as days:hours:minutes:seconds (days 0 to 30,"
     " the others 0 to 59).", nullptr},
    {28, "Self-Timed Offset is not a time: write it as hours:minutes:seconds (each 0 to 59).", nullptr},
    {29, "Random TX Rate is not a time: write it as hours:minutes:seconds (each 0 to 59).", nullptr},
    {30, "Platform ID holds a character that is not a hexadecimal digit (0-9, A-F).", nullptr},
    {0, nullptr, nullptr},
};

// Looked up by its short model name, unlike the three wireless sensors' tables below, whose keys
// carry the namespaces in front.
const Row hkb300_rows[] = {{1, "HKB300 Wireless Base Station", nullptr}, {0, nullptr, nullptr}};
const Row hks410_rows[] = {{1, "HKS410 Wireless Infrared Radiometer", nullptr}, {0, nullptr, nullptr}};
const Row hks830_rows[] = {{1, "HKS835 Wireless Water Content Reflectometer", nullptr}, {0, nullptr, nullptr}};
const Row hks970_rows[] = {{1, "HKS970 Wireless Sensor Interface", nullptr}, {0, nullptr, nullptr}};


// The only link between a section's name and its table: a table not listed here can't be reached
// by any lookup. The names are keys and not shown texts, so their spaces, capitals and namespace
// prefixes have to agree with what the device code asks for; some hold a space, such as "TORVEX
// 7", and others a whole qualified name. The first three come from named constants. A new section
// needs its table, closed by the id 0 row, and an entry here; the number of entries is worked out
// from the array.
const SectionRows device_sections[] = {
    {section_device_base, device_base_rows},
    {section_generic_activity, generic_activity_rows},
    {section_scheduled_poll, scheduled_poll_rows},
    {"KVx700", kvx700_rows},
    {"KV2700X", kv2700x_rows},
    {"KV36X-PG", kv36x_rows},
    {"DevKV5xx", kv5xx_rows},
    {"KV640", kv640_rows},
    {"KV690", kv690_rows},
    {"KV9", kv9_rows},
    {"HZ731", hz731_rows},
    {"ZJM", zjm_rows},
    {"TORVEX 7", torvex7_rows},
    {"BZ4xx", bz4xx_rows},
    {"PV820", pv820_rows},
    {"DX370", dx370_rows},
    {"GX800 Modem", gx800_rows},
    {"Cellular Modem", cellular_rows},
    {"Harvex", harvex_rows},
    {"UB760", ub760_rows},
    {"YV310", yv310_rows},
    {"YV520", yv520_rows},
    {"YV580", yv580_rows},
    {"YV581", yv581_rows},
    {"Notes", notes_rows},
    {"PhoneModem", phone_modem_rows},
    {"JX620", jx620_rows},
    {"JX263A", jx263a_rows},
    {"JX271", jx271_rows},
    {"JX293", jx293_rows},
    {"JX700", jx700_rows},
    {"RF Spread Spectrum", spread_spectrum_rows},
    {"GenericRadio", generic_radio_rows},
    {"LF330", lf330_rows},
    {"LF350", lf350_rows},
    {"LF47B", lf47b_rows},
    {"BQ250", bq250_rows},
    {"Tev::Rezevud::DevShortHaul", short_haul_rows},
    {"Tev::Rezevud::GoesRadio", goes_rows},
    {"Tev::Rezevud::Goes", goes_page_rows},
    {"HKB300", hkb300_rows},
    {"Tev::Rezevud::HKS410", hks410_rows},
    {"Tev::Rezevud::HKS830", hks830_rows},
    {"Tev::Rezevud::HKS970", hks970_rows},
};

// The functions below reach the sections through here, so they share one set whichever of them is
// called first.
const SectionSet& made_device_sections()
{
    // Being local and static, the set is built on the first call, once even if several threads
    // arrive together. Dividing the array's size by that of one entry gives the number of entries
    // at compile time, so an added entry is counted without further change. This works because
    // device_sections is a real array here; for a pointer the division would give a wrong count.
    static const SectionSet sections(device_sections, sizeof device_sections / sizeof device_sections[0]);
    // A reference to the one set, not a copy, which is what lets texts added through
    // add_device_texts be seen by later lookups.
    return sections;
}

} // namespace

// Brings the building of the sections forward to a moment the program chooses. Calling it again
// does no more, and without it the first lookup builds them.
void register_device_texts()
{
    // The returned reference is dropped on purpose: only the building at the first call is wanted.
    made_device_sections();
}

// Gives the section's loader, or null when no section has that name, so a caller must test the
// result before using it. The loader stays the property of the shared set and must not be deleted.
const LocalStringLoader* find_device_text_section(const char* name)
{
    // Builds the set when this is the first use, so a lookup doesn't depend on
    // register_device_texts having run.
    return made_device_sections().find(name);
}

// Adds rows to an existing section and never makes a new one. The section's name must be a real
// string, as it also goes into the error message, and the rows come without a length, so they need
// the closing row of id 0 like the tables above. An unknown name ends in std::invalid_argument.
void add_device_texts(const char* section, const LocalStringLoader::EnglishRow* texts)
{
    // Takes the same path as any reader, so the loader changed below is the very one that lookups
    // of this name return.
    const LocalStringLoader* loader = find_device_text_section(section);
    // Tested before anything is written, so a failed call leaves all sections as they were. A
    // misspelt name thus shows up at the call that adds the texts and not later as a text that
    // can't be found.
    if (loader == nullptr)
        throw std::invalid_argument(std::string("No device text section \"") + section + "\"");
    // Lookups give the loader as const to keep readers from changing it. Adding texts is the one
    // place here that must change it, so the const is taken off for this call alone.
    const_cast<LocalStringLoader*>(loader)->add_english(texts);
}

} // namespace Tev::Rezevud
