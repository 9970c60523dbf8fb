/*
 * Holds the English texts of the TCP/IP host, TCP server, Wi-Fi, cellular, IP and PPP settings and
 * makes them available by section name. Each table lists rows of an id, a text and an optional
 * note, and ip_sections pairs the tables with their names. The pairs are built into one SectionSet
 * the first time made_ip_sections runs, and both register_ip_texts and find_ip_section go through
 * that function, so they share the same set whichever is called first. Code elsewhere picks a text
 * by section and id, so the ids are fixed while the wording may change.
 */
#include "rezevud/framework/ip_strings.h"

namespace Tev::Rezevud {

namespace {

// The row with id 0 and null texts closes the table; the tables are handed over without a length,
// so it has to stay last. Ids need not be consecutive (here 3 is followed by 15), and a new row
// should take an unused id rather than shift the others, because callers name rows by number. An
// id has a meaning only within its section: 16 here is about two property sheets, while 16 in the
// IP interface section asks for an IP address.
const LocalStringLoader::EnglishRow tcpip_host_section_rows[] = {
    {1, "TCP/IP Host", nullptr},
    {2, "Pelgram Address:", nullptr},
    {3, "<b>Pelgram Address</b><br>\nSpecify the Pelgram address for this device.", nullptr},
    {15, "The Pelgram address is the same as that used by %1%:%2%", nullptr},
    {16, "Two property sheets are using the same Pelgram address.", nullptr},
    {17, "%1%: invalid IP address format.", nullptr},
    {18, "Pelgram Encryption Key:", nullptr},
    {19, "<b>Pelgram Encryption Key</b><br>\n<p>Specifies the string that will be used by the datalogger to encrypt\nPelgram messages.  If set to a non-empty value, the datalogger will not respond\nto any command messages that are not encrypted.</p>", nullptr},
    {20, "Security Code 1:", nullptr},
    {21, "Security Code 2:", nullptr},
    {22, "Security Code 3:", nullptr},
    {23, "<p><b>Datalogger Security Codes</b></p>\r\n\r\n<p>Datalogger applications may include collection of sensitive data,\r\noperation of critical systems, or networks that are accessible by many\r\nindividuals.  Datalogger security codes provide means by which\r\nsome or all of the basic datalogger protocol functions can be locked\r\nout.</p>\r\n\r\n<p>The allowed range of this setting is in the closed range [0,\r\n65535].  However, the Tavscript <tt>SetSecurity()</tt> function and\r\nHarvex allow you to enter values outside of this range.  Both of\r\nthese convert the supplied argument to an integer and mask off the\r\nleast significant two bytes.  For example, a value of 65537 converts\r\nto a hex value of 0x10001, when this value is masked with 0xFFFF, a\r\nsecurity code of 0x0001 will result.  </p>\r\n\r\n<p>A value of zero for a given level will grant access to that level's\r\nprivileges for any given security code.</p>\r\n\r\n<p>The datalogger defines three different security access levels:</p>\r\n\r\n<table>\r\n<tr>\r\n<td><b>Level 1</b></td>\r\n\r\n<td>If the datalogger client provides the security code specified\r\nfor level 1 security, all features of the datalogger protocol\r\nare enabled.  This includes updating datalogger settings,\r\nsending files, changing the program file, and changing the\r\nread/write variables of the <tt>Status</tt> table.  This also\r\nincludes any features unlocked by levels two or three.  </td>\r\n\r\n</tr>\r\n\r\n<tr>\r\n\r\n<td><b>Level 2</b></td>\r\n\r\n<td>If the datalogger client provides the security code specified\r\nfor level 2 security, the client will be able to change the values\r\nof <tt>Public</tt> table as well as any features unlocked by level\r\nthree.</td>\r\n\r\n</tr>\r\n\r\n<tr>\r\n\r\n<td><b>Level 3</b></td>\r\n\r\n<td>If the datalogger client provides the security code specified\r\nfor level 3 security, the client will be able to perform read-only\r\noperations such as data collection, read files, and clock check.</td>\r\n\r\n</tr>\r\n\r\n</table>\r\n", nullptr},
    {0, nullptr, nullptr},
};

// Rows 10 to 12 fill the third field, which the others leave null, with a note that says what the
// placeholders stand for. In rows 10 and 11 the text is split into two literals that the language
// joins into one; a comma between them would push the second half into the note's place. Row 12
// ends in a colon and a space because the reason is added after it. A placeholder may be repeated,
// as %2% is in rows 10 and 11, and each use gets the same argument.
const LocalStringLoader::EnglishRow tcp_member_section_rows[] = {
    {1, "TCP Server", nullptr},
    {2, "Server Port:", nullptr},
    {3, "Specifies the TCP port that will be used for this service.", nullptr},
    {4, "Maintain connections", nullptr},
    {5, "Specifies whether client TCP connections to this service should be held\nor whether they should be considered to be temporary.  Reasons for making\nthese connections temporary include the following:\n<ul>\n<li>The server device needs to conserve power and will shut down its modem\n<li>Connections to this server are costly to maintain (note that, if the\nconnections occur often enough, it may cost more to reconnect the client each\ntime than it would to simply hold the link.\n</ul>", nullptr},
    {6, "The server port specified is not unique for the host device", nullptr},
    {7, "TCP Password:", nullptr},
    {8, "<p>This setting specifies a password that, if not empty, will make the\nlogger authenticate any incoming or outgoing Pelgram/TCP\nconnection.  This type of authentication is similar to that used by\n<tt>CRAM-MD5</tt>.</p>", nullptr},
    {9, "At least one of the connections does not support the Pelgram/TCP Password setting.", nullptr},
    {10, "%1% calls %2% over TCP/IP, but %2% has no address to be given: give %2% an IP address (its station's "
         "properties)",
     "%1% and %2% are station:device, the caller and the device it calls"},
    {11, "%1% calls %2% over TCP/IP, but %2% has no address to be given: a device that calls it cannot look up its "
         "host name \"%3%\", so give %2% an IP address (its station's properties)",
     "%1% and %2% are station:device, the caller and the device it calls; %3% the host name"},
    {12, "The settings of %1% are not made: ", "%1% is station:device; the reason follows"},
    {0, nullptr, nullptr},
};

// The title has two placeholders, for station and device, with the word Wifi fixed in the text.
// The labels for host name, address, mask and gateway are repeated here under ids of their own, so
// 3 is "IP Address:" in this section but a help text in the IP interface section. The messages of
// the address checks are not repeated: ip_message takes them from the IP interface section for the
// Wi-Fi page too.
const LocalStringLoader::EnglishRow wifi_section_rows[] = {
    {1, "Wifi %1%:%2%", nullptr},
    {2, "Host Name:", nullptr},
    {3, "IP Address:", nullptr},
    {4, "Network Mask:", nullptr},
    {5, "Gateway Address:", nullptr},
    {6, "Wifi Configuration:", nullptr},
    {7, "", nullptr},
    {8, "Wifi SSID:", nullptr},
    {9, "", nullptr},
    {10, "Wifi Password:", nullptr},
    {11, "", nullptr},
    {12, "Join an Existing Network", nullptr},
    {13, "Create an Open Ad-hoc Network", nullptr},
    {14, "Create a Network", nullptr},
    {15, "EAP User:", nullptr},
    {16, "<p><b>EAP User</b></p>\n<p>Specifies the user account that will be used to join an enterprise WiFi network.</p>", nullptr},
    {17, "EAP Password:", nullptr},
    {18, "<p><b>EAP Password</b></p>\n<p>Specifies the password associated with the user account on an enterprise WiFi network.</p>", nullptr},
    {19, "EAP Method:", nullptr},
    {20, "<p><b>EAP Method</b></p>\n<p>Specifies the authentication method used on an enterprise WiFi network.  This will depend\nupon the configuration of your WiFi infrastructure.  Some networks can support either method.</p>", nullptr},
    {21, "PEAP", nullptr},
    {22, "TTLS", nullptr},
    {0, nullptr, nullptr},
};

// Labels are followed by their help text under the next id, as with 2 and 3 or 19 and 20, and the
// time choices stand between them. Row 17 is the one row with a placeholder: 4 gives "Every 4
// Hours". One hour has its own wording in row 12, since the pattern would give "Every 1 Hours".
const LocalStringLoader::EnglishRow gx800_section_rows[] = {
    {1, "CELL Interface", nullptr},
    {2, "APN:", nullptr},
    {3, "<p><b>APN</b> (Access Point Name)</p\n<p>Identifies the the name of the gateway between the cell modem and the internet.\n<strong>This parameter is required.</strong></p>", nullptr},
    {4, "Start (power-on) Time:", nullptr},
    {5, "<p><b>Start (power-on) Time</b></p>\n<p>Specifies the time of day at which the data logger will first enable the cellular interface.\nIf set to <tt>(Always On)</tt>, the data logger will attempt to keep the cellular interface on\nat all times.</p>", nullptr},
    {6, "Always On", nullptr},
    {7, "On Duration:", nullptr},
    {8, "<p><b>On Duration</b></p>\n<p>Specifies the interval, in minutes, for which the data logger will keep the cellular\ninterface active after it has been turned on.", nullptr},
    {9, "Repeat Cycle:", nullptr},
    {10, "<p><b>Repeat Cycle</b></p>\n<p>Specifies the interval in minutes on which the data logger will re-enable the cellular\ninterface after it has been started for the first time in the day.</p>", nullptr},
    {11, "Hours", nullptr},
    {12, "Every Hour", nullptr},
    {13, "Minutes", nullptr},
    {14, "23 Hours 59 Minutes", nullptr},
    {15, "Every 20 Minutes", nullptr},
    {16, "Every 30 Minutes", nullptr},
    {17, "Every %1% Hours", nullptr},
    {18, "Disabled", nullptr},
    {19, "PPP User Name:", nullptr},
    {20, "<p><b>PPP User Name</b></p>\n<p>Optionally specifies the user name required to attach to the cellular provider's PPP service.</p>", nullptr},
    {21, "PPP Password:", nullptr},
    {22, "<p><b>PPP Password</b></p>\n<p>Optionally specifies the password required to attach the the cellular provider's PPP service.</p>", nullptr},
    {23, "The APN must be specified", nullptr},
    {0, nullptr, nullptr},
};

// The ids here are written as plain numbers in ip_interface.cpp, so the two must change together.
// Rows 3, 6, 9 and 12 mention DHCP and the row after each is the wording without it. Rows 14 and
// 15 take station and device, and 16 to 20 take nothing. The order of the arguments differs among
// the connect notes: 21 has the host name as %1% and the address as %2%, while 24 has the address
// as %1% and the host name as %2%. Swapping the numbers in one text would show the name where the
// address belongs.
const LocalStringLoader::EnglishRow ip_interface_section_rows[] = {
    {1, "%1% %2%:%3%", nullptr},
    {2, "Host Name:", nullptr},
    {3, "<b>Host Name</b><br>\n<p>Specifies the domain name for this host.  If the host is\ndynamically configured, using a domain name to locate the host\nis preferable because a dynamically configured host can have its\nIP address assignment change over time depending upon the DHCP server\nconfiguration.</p>\n<p>If a host name is specified and connecting devices\nare capable of using DNS to look up addresses (the YV310 is not able to do this), then this host\nname will be used to specify addresses to this host rather than the IP address.</p>", nullptr},
    {4, "<b>Host Name</b><br>\n<p>Specifies the domain name for this host.  If a host name is specified and connecting devices\nare capable of using DNS to look up addresses (the YV310 is not able to do this), then this host\nname will be used to specify addresses to this host rather than the IP address.</p>", nullptr},
    {5, "IP Address:", nullptr},
    {6, "<b>Host IP Address</b><br>\n<p>Specifies the IP address for this host.  If left at 0.0.0.0 (the default), the\nhost will use DHCP (Dynamic Host Configuration Protocol) to configure this and other\nhost parameters.</p>", nullptr},
    {7, "<b>Host IP Address</b><br>\n<p>Specifies the IP address for this host.</p>", nullptr},
    {8, "Network Mask:", nullptr},
    {9, "<b>IP Network Mask</b><br>\n<p>Specifies the mask that this host will use for IP routing.  This parameter\nwill be automatically configured if DHCP is used</p>", nullptr},
    {10, "<b>IP Network Mask</b><br>\n<p>Specifies the mask that this host will use for IP routing.</p>", nullptr},
    {11, "Gateway Address:", nullptr},
    {12, "<b>IP Gateway Address</b><br>\n<p>Specifies the address for the IP router that this host will use to\nforward IP packets.  If DHCP is used, this parameter will be configured\nautomatically.</p>", nullptr},
    {13, "<b>IP Gateway Address</b><br>\nSpecifies the address for the IP router that this host will use to\nforward IP packets.</p>", nullptr},
    {14, "The IP address is the same as that for %1%:%2%", nullptr},
    {15, "The host name is the same as that for %1%:%2%", nullptr},
    {16, "The IP address must be entered", nullptr},
    {17, "The IP address, host name, or both must be entered", nullptr},
    {18, "The gateway address is not accessible using the specified IP address and network mask.", nullptr},
    {19, "The network mask must be specified along with a static IP address.", nullptr},
    {20, "The gateway address is missing: enter the address of the router this host reaches other networks through.", nullptr},
    {21, "Devices that connect to this host are given its host name \"%1%\", not %2%: a host name is used when there is one. Clear the host name to have them use %2%.", nullptr},
    {22, "Devices that connect to this host are given its host name \"%1%\".", nullptr},
    {23, "Devices that connect to this host are given the IP address %1%.", nullptr},
    {24, "Devices that connect to this host are given the IP address %1%: one of them cannot look up the host name \"%2%\".", nullptr},
    {0, nullptr, nullptr},
};

// The title takes station and device only, unlike the three placeholders of the IP interface
// title, whose first is the interface's name. There are no check messages in this table: on the
// PPP page a missing address or a clash is reported with rows 14 to 17 of the IP interface
// section, and mask and gateway are not checked at all.
const LocalStringLoader::EnglishRow ppp_interface_section_rows[] = {
    {1, "PPP %1%:%2%", nullptr},
    {2, "Host Name:", nullptr},
    {3, "IP Address:", nullptr},
    {4, "PPP User Name:", nullptr},
    {5, "<b>PPP User Name</b><br>\n<p>Specifies the name that this host will use to authenticate PPP connections.\nIf this host is set up to accept connections (the <tt>PPP Dial</tt> string\nis empty), this name will be used to verify those connections.  Otherwise, this\nvalue will be sent to the PPP server.</p>", nullptr},
    {6, "PPP Password:", nullptr},
    {7, "<b>PPP Password</b><br>\n<p>Specifies the password that this host will use to authenticate PPP connections.</p>", nullptr},
    {8, "PPP Dial:", nullptr},
    {9, "<b>PPP Dial String</b><br>\n<p>Specifies the dial string that this host will use to initiate a PPP session.\nThe value you assign to this property will depend upon the modem used as well as\nyour internet service provider.</p>\n<p>If this property is left blank, the host will be configured to accept incoming\nconnections.  If this property is set to <tt>PPP</tt>, the PPP protocol will be\nused on the link with no dialing.</p>", nullptr},
    {10, "PPP Response:", nullptr},
    {11, "<b>PPP Response String</b><br>\n<p>Specifies the string that this host will expect in response to dialing PPP.\nA value of <tt>CONNECT</tt> is typical.</p>", nullptr},
    {0, nullptr, nullptr},
};

// A table becomes reachable through find_ip_section only by its entry here; one that is defined
// above but not listed would never be found. The name must go with the right table, because both
// sides use the same ids and a mix-up would compile and show wrong texts.
const SectionRows ip_sections[] = {
    {section_tcpip_host, tcpip_host_section_rows},     {section_tcp_member, tcp_member_section_rows},
    {section_wifi_interface, wifi_section_rows},       {section_gx800, gx800_section_rows},
    {section_ip_interface, ip_interface_section_rows}, {section_ppp_interface, ppp_interface_section_rows},
};

const SectionSet& made_ip_sections()
{
    // A local static is built on the first call, once even if several threads arrive together, and
    // lasts until the program ends, so the returned reference stays good. The count comes from the
    // array itself, six entries now, and follows when a line is added; this works because
    // ip_sections is an array here and not a pointer.
    static const SectionSet sections(ip_sections, sizeof ip_sections / sizeof ip_sections[0]);
    return sections;
}

} // namespace

// The call is made for its effect and the result is dropped: it has the set built at a moment the
// caller chooses instead of at the first lookup. Calling it again builds nothing new.
void register_ip_texts()
{
    made_ip_sections();
}

// Works without an earlier register_ip_texts, since the lookup builds the set itself when needed.
// The name is matched against the section names paired in ip_sections, and the texts come back as
// const, so a caller can read but not alter them.
const LocalStringLoader* find_ip_section(const char* name)
{
    return made_ip_sections().find(name);
}

} // namespace Tev::Rezevud
