/*
 * Keeps English texts in tables, one per section, and finds a text by section name and id. Each
 * table gets its own loader, and the loaders are made together when the set is first asked for. A
 * lookup tries this set, then the device sections, then the IP sections, and throws for a name
 * that none of them knows. Registration builds the set ahead of time, though a lookup would also
 * do it. Model texts take one step more, because their numbers start at 0 and 0 marks the end of a
 * table.
 */
#include "rezevud/rezevud_strings.h"

#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/ip_strings.h"

#include <cstring>
#include <stdexcept>

namespace Tev::Rezevud {

namespace {

// A row with id 0 ends a table, so the model's texts, numbered from 0 where
// the model raises them, stand here one higher (model_text adds the 1).
const LocalStringLoader::EnglishRow model_rows[] = {
    {1, "No station exists with the specified identifier", nullptr},
    {2, "No station exists with the specified name", nullptr},
    {3, "Cannot link stations that are not in the model", nullptr},
    {4, "A link already exists between the stations", nullptr},
    {5, "Cannot generate a unique Pelgram address because there are already too many Pelgram devices", nullptr},
    {6, "The port \"%1%\" of %2%:%3% has all the links it takes: link to another of its ports",
     "%1% is the port, %2%:%3% its station and device"},
    {7, "%1%:%2% has \"%3%\" already: two devices take one activity of a kind, so change the properties of that "
        "one instead",
     "%1%:%2% is the source's station and device, %3% the activity's title"},
    {0, nullptr, nullptr},
};

// Row 6 is a help text in HTML, the others are plain text. Neighbouring literals join into one
// string, so the line breaks inside it are just the \n written out.
const LocalStringLoader::EnglishRow station_rows[] = {
    {1, "Rename failed because the station name is duplicated", nullptr},
    {2, "Edit Station Properties", nullptr},
    {3, "The model contains an unsupported device type.", nullptr},
    {4, "Edit Device Properties", nullptr},
    {5, "Station Notes", nullptr},
    {6,
     "<p>This control specifies free-form notes for this station.  These notes will be displayed\n"
     "in the station summary and will also be used to set the notes fields for devices created\n"
     "for the Harvex network map.</p>",
     nullptr},
    {7, "Edit Notes", nullptr},
    {8, "Notes", nullptr},
    {0, nullptr, nullptr},
};

// The date arrives as finished text, formatted for the locale beforehand; the row only places it.
const LocalStringLoader::EnglishRow todo_item_rows[] = {
    {1, "Completed on %1%", "%1% represents the date formatted for the current locale"},
    {0, nullptr, nullptr},
};

// Rows 2 and 3 are the open and the completed form of the same item. They share the meaning of %1%
// to %4%, and the completion date was put last as %5%, although it appears before the link in row
// 3. The numbers name arguments, not places in the sentence, so a reworded text may move them
// freely.
const LocalStringLoader::EnglishRow tunevo_todo_item_rows[] = {
    {1, "Program settings for %1%:%2%", "%1% the station name, %2% the device name"},
    {2,
     "<p>Settings need to be stored in \"%1%:%2%\".</p>\n<p><a href=\"%3%\"><img src=\"%4%\"> Click Here</a></p>",
     "%1% the station name, %2% the device name, %3% the link, %4% the picture"},
    {3,
     "<p>Settings were stored in \"%1%:%2%\" on %5%.</p>\n<p><a href=\"%3%\"><img src=\"%4%\"> Click here to "
     "reconfigure</a></p>",
     "%1% the station name, %2% the device name, %3% the link, %4% the picture, %5% the completion date"},
    {0, nullptr, nullptr},
};

// The ids go from 6 to 8 with no row 7. An id is the row's identity, so closing the gap would give
// the later categories other numbers than their callers ask for.
const LocalStringLoader::EnglishRow device_factory_rows[] = {
    {1, "Dataloggers", nullptr},
    {2, "Radios", nullptr},
    {3, "Peripherals", nullptr},
    {4, "Phone Modems", nullptr},
    {5, "Applications", nullptr},
    {6, "Wireless Sensors", nullptr},
    {8, "Weather Stations", nullptr},
    {9, "Network", nullptr},
    {10, "Vibrating Wire", nullptr},
    {11, "Sensors", nullptr},
    {12, "Cellular", nullptr},
    {0, nullptr, nullptr},
};

using SectionTable = SectionRows;

// The wording depends on how many devices are on the other side. Rows 2, 4 and 5 speak of devices
// that nothing joins: 4 names a single other device, 5 counts several in one station, 2 counts
// several across stations. Rows 7, 8 and 6 make the same three cases for a device that the others
// cannot reach. Row 3 shortens a long list of names to the first ones and a count.
const LocalStringLoader::EnglishRow pelgram_network_rows[] = {
    {1, "There is no Pelgram route to %1%:%2%", "%1% is a station's name, %2% the name of a device of it"},
    {2, "No Pelgram route joins %1% with any of the other %2% Pelgram devices of the plan (in %3% stations)",
     "%1% names the devices (station:device), %2% and %3% are counts"},
    {3, "%1% and %2% more", "%1% names the first devices, %2% is a count"},
    {4, "No Pelgram route joins %1% with %2%, the plan's one other Pelgram device",
     "%1% names the devices, %2% the other one (station:device)"},
    {5, "No Pelgram route joins %1% with any of the other %2% Pelgram devices of the plan (all of the station %3%)",
     "%1% names the devices, %2% is a count, %3% the station's name"},
    {6, "No Pelgram route reaches %1% from %2% Pelgram devices of the plan (in %3% stations)",
     "%1% is station:device, %2% and %3% are counts"},
    {7, "No Pelgram route reaches %1% from %2%", "%1% and %2% are station:device"},
    {8, "No Pelgram route reaches %1% from %2% Pelgram devices of the plan (all of the station %3%)",
     "%1% is station:device, %2% is a count, %3% the station's name"},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow send_file_activity_rows[] = {
    {1, "Send a file to %1%:%2%", "%1% is the target's station, %2% the target device"},
    {0, nullptr, nullptr},
};

// Rows 1, 4 and 5 are HTML paragraphs, while rows 2 and 3 are plain text; a changed row should
// keep its form.
const LocalStringLoader::EnglishRow rs232_rows[] = {
    {1, "<p>A null modem must be used for this link.</p>", nullptr},
    {2, "%1%:%2% RS232", "%1% is the station's name, %2% the device's"},
    {3, "Baud Rate:", nullptr},
    {4,
     "<p>Use this property to specify the baud rate at which the serial port is configured.\n"
     "This will be used to adjust the baud rate for the device to which the modem is connected.</p>",
     nullptr},
    {5, "<p>Will connect at %1% baud.</p>", "%1% is the baud rate"},
    {0, nullptr, nullptr},
};

// Labels and helps pair up four ids apart: label 2 has help 6, label 5 has help 9. Titles, duty
// cycles and retry levels each form a group, but later additions to a group sit at the end (24 and
// 25 belong with 10 to 12), and 13 and 18 have no row. The helps are HTML, so the "less than"
// signs in the table of currents are written as &lt;.
const LocalStringLoader::EnglishRow radio_network_rows[] = {
    {1, "JX263 Class Radio Network", nullptr},
    {2, "Hopping Sequence:", nullptr},
    {3, "Net Address:", nullptr},
    {4, "Power Mode:", nullptr},
    {5, "Retry Level:", nullptr},
    {6,
     "<b>Hop Sequence</b><br>\n<p>Specifies the frequency hopping sequence for radios in the network.\n"
     "Changing this parameter can eliminate interference with other radios.</p>\n",
     nullptr},
    {7,
     "<b>Net Address</b><br>\nSpecifies the network address for  radios in\n"
     "this network.  The radio will only accept packets that specify this network.\n"
     "While this setting cannot eliminate radio interference between competing networks\n"
     "like the hop sequence can, it will prevent communications with competing networks.",
     nullptr},
    {8,
     "<b>Power Mode</b><br>\n<p>This setting controls the rate at which the radios will power down their receiver\n"
     "circuits in order to conserve battery power.  The longer the off-time, the longer it\n"
     "will take to send messages through the radio network.</p><p>The following table shows the average power "
     "draw for the JX263 series\nradios given the power mode:</p>\n"
     "<table border='1'><tr><th><b>Power Mode</b></th><th><b>JX263 Current Drain (Avg.)</b></th></tr>\n"
     "<tr><td>Always On</td><td>&lt; 24 mA</td></tr>\n"
     "<tr><td>1 Second Duty Cycle</td><td>&lt; 2 mA</td></tr>\n"
     "<tr><td>8 Second Duty Cycle</td><td>&lt; .4 mA</td></tr></table>",
     nullptr},
    {9,
     "<b>Retry Level</b><br>\nThis setting controls how many times that a radio will resend a packet when it "
     "receives\nno acknowledgement for that packet.  Setting the retry level to <tt>high</tt> will\n"
     "increase the likelihood of overcoming interference but can also decrease the speed of the network",
     nullptr},
    {10, "Always On", nullptr},
    {11, "1 Second Duty Cycle", nullptr},
    {12, "8 Second Duty Cycle", nullptr},
    {14, "None", nullptr},
    {15, "Low", nullptr},
    {16, "Medium", nullptr},
    {17, "High", nullptr},
    {19, "JX264 Class Radio Network", nullptr},
    {20, "JX266 Class Radio Network", nullptr},
    {21, "JX271 Class Radio Network", nullptr},
    {22, "JX272 Class Radio Network", nullptr},
    {23, "JX273 Class Radio Network", nullptr},
    {24, "0.5 Second Duty Cycle", nullptr},
    {25, "4 Second Duty Cycle", nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow qrio_rows[] = {
    {1,
     "<p>A QR I/O null modem must be used for this link.\n"
     "A QR I/O null modem is provided by Quorrel's N615, RL614M, or GV614R products.</p>",
     nullptr},
    {0, nullptr, nullptr},
};

// Labels 2, 4 and 6 are each followed by their help. In the power table of row 7 the mW column is
// the dBm column converted, 10 to the power of dBm / 10 and rounded: 30.0 dBm gives 1000 mW and
// 7.5 dBm gives 5.62, shown as 6. A change in one column therefore needs the other changed too.
const LocalStringLoader::EnglishRow repeater_radio_rows[] = {
    {1, "%1% RF Network Properties", "%1% is the device name"},
    {2, "Network ID:", nullptr},
    {3,
     "<p>Use this property to keep your JX293 network separate from other JX293\n"
     "or repeater radio networks that may be in range.</p>",
     nullptr},
    {4, "Master Frequency Key:", nullptr},
    {5,
     "<p>If repeater frequencies are not used, this property will control the frequency\n"
     "hopping sequence for all JX293 radios in this network.  If repeater frequencies are\n"
     "used, this property will specify the frequency hopping sequence of the master and\n"
     "form the starting point for assignment of frequency keys to all repeaters.</p>",
     nullptr},
    {6, "Transmit Power:", nullptr},
    {7,
     "<p>This setting specifies the RF Transmit power.</p>"
     "<p><b>The FCC specifies a maximum EIRP (Effective Isotropic Radiated Power) of  36 dBm.</p>"
     "<p>EIRP = (Transmitter Power) + (Antenna Gain) - (Cable Losses)  [all in dB or dBm]</b></p>"
     "<p>Since the JX293 maximum power is 30.5 dBm, a 6 dB (or lower) gain antenna can be used with any\n"
     "Transmit Power setting. If higher gain antennas are used, the cable loss will need to be determined,\n"
     "and the Transmit Power adjusted so as not to exceed the FCC limit (36 dBm).</p>"
     "<p>Note that lower transmit power can be used (to conserve battery power) if the required range allows "
     "it.</p>"
     "<p>The following table shows the JX293 RF Transmit power vs the setting:</p>"
     "<table border=\"1\"><tr><td><b>RF Transmit Power Setting</b></td><td><b>RF Power (dBm)</b></td>"
     "<td><b>RF Power (mW)</b></td></tr>"
     "<tr><td><b>10</b></td><td>30.5 dBm</td><td>1122 mW</td></tr>"
     "<tr><td><b>9</b></td><td>30.0 dBm</td><td>1000 mW</td></tr>"
     "<tr><td><b>8</b></td><td>29.5 dBm</td><td>891 mW</td></tr>"
     "<tr><td><b>7</b></td><td>28.8 dBm</td><td>759 mW</td></tr>"
     "<tr><td><b>6</b></td><td>27.4 dBm</td><td>550 mW</td></tr>"
     "<tr><td><b>5</b></td><td>26.4 dBm</td><td>437 mW</td></tr>"
     "<tr><td><b>4</b></td><td>24.4 dBm</td><td>275 mW</td></tr>"
     "<tr><td><b>3</b></td><td>21.5 dBm</td><td>141 mW</td></tr>"
     "<tr><td><b>2</b></td><td>18.2 dBm</td><td>66 mW</td></tr>"
     "<tr><td><b>1</b></td><td>12.3 dBm</td><td>17 mW</td></tr>"
     "<tr><td><b>0</b></td><td>7.5 dBm</td><td>6 mW</td></tr></table>",
     nullptr},
    {8, "Two master radios in one network", nullptr},
    {9, "Repeater radio settings not read: %1%", "%1% is what was wrong"},
    {0, nullptr, nullptr},
};

// Ties each section name to its table. A table left out of this list gets no loader and cannot be
// found by name. The search runs from the top, so of two entries with the same name only the first
// would be reached.
const SectionTable rezevud_sections[] = {
    {section_model, model_rows},
    {section_station, station_rows},
    {section_todo_item, todo_item_rows},
    {section_tunevo_todo_item, tunevo_todo_item_rows},
    {section_device_factory, device_factory_rows},
    {section_pelgram_network, pelgram_network_rows},
    {section_send_file_activity, send_file_activity_rows},
    {section_rs232, rs232_rows},
    {section_radio_network, radio_network_rows},
    {section_qrio, qrio_rows},
    {section_repeater_radio, repeater_radio_rows},
};

// The set is a static inside the function, so it is built on the first call and once only. A text
// asked for while other statics are still being set up therefore finds the set ready.
const SectionSet& made_sections()
{
    // The count is worked out from the array itself, so a new entry needs no number changed. This
    // holds only while rezevud_sections is an array; for a pointer the division would give a wrong
    // count.
    static const SectionSet sections(rezevud_sections, sizeof rezevud_sections / sizeof rezevud_sections[0]);
    return sections;
}

} // namespace

void register_texts()
{
    // The returned set is not needed; the call is made so that the loaders exist from here on.
    made_sections();
    register_device_texts();
    register_ip_texts();
}

// Keeps the pointer to the tables and does not copy them, so the array passed in has to live as
// long as the set.
SectionSet::SectionSet(const SectionRows* tables, std::size_t count)
    : tables(tables), count(count), loaders(new LocalStringLoader*[count])
{
    // Loader i is made from table i, and find depends on this pairing when it turns a matching
    // table into its loader.
    for (std::size_t i = 0; i < count; ++i)
        loaders[i] = new LocalStringLoader(strings_project, strings_version, tables[i].name, tables[i].rows);
}

// Compares the characters, not the pointers, so a name built at run time matches as well. Case
// counts, and the name must not be null, since strcmp reads it.
const LocalStringLoader* SectionSet::find(const char* name) const
{
    for (std::size_t i = 0; i < count; ++i)
        if (std::strcmp(tables[i].name, name) == 0)
            return loaders[i];
    return nullptr;
}

// The order of the three steps settles clashes: a section of this set hides a device or IP section
// of the same name.
const LocalStringLoader& section(const char* name)
{
    if (const LocalStringLoader* own = made_sections().find(name))
        return *own;
    // This step finds sections such as the ZJM's, whose page rows are added through
    // add_device_texts and have no entry in the list above.
    if (const LocalStringLoader* device_section = find_device_text_section(name))
        return *device_section;
    if (const LocalStringLoader* ip_section = find_ip_section(name))
        return *ip_section;
    // An unknown section is an error in the calling code, so it throws instead of giving an empty
    // text. The message does not carry the name that was asked for.
    throw std::invalid_argument("Invalid key value");
}

// Looks the section up by name on each call, with string comparisons. Code that needs many texts
// of one section can call section once and keep the reference.
const StrAsc& text(const char* section_name, uint4 id)
{
    return section(section_name).get_string(id);
}

} // namespace Tev::Rezevud

namespace Tev::Rezevud {

// Takes the number as the model raises it, not the row's id: number 0 gives row 1, and number 4
// gives row 5, the one about too many Pelgram devices. Calling text with the unshifted number
// would give the row before the right one.
const StrAsc& model_text(uint4 number)
{
    return text(section_model, model_text_number(number));
}

} // namespace Tev::Rezevud
