/*
 * Holds the port page's English texts and hands them out through one shared string section.
 * Callers pick a text by its PortsText number, and the join question is completed by join_question
 * in the port rules.
 */
#include "apps/tunevo/devices/kvu/core/ports_texts.h"

namespace DevKvu {

namespace {

// The numbers run from 1 to 16 and then go on at 101, and the row numbered 0 closes the table.
// ports_change_range and ports_join_caption have the same wording under separate numbers, so
// rewording one leaves the other as it is. In ports_join_question %1% stands twice, both times for
// the typed range; a new wording must keep the meaning of all four placeholders.
const Tev::LocalStringLoader::EnglishRow ports_table[] = {
    {ports_title, "Com Ports Settings", nullptr},
    {ports_select_port, "Select the ComPort:", nullptr},
    {ports_select_port_help,
     "<p>Choose the datalogger communication port to configure.  The port that is\nselected by this control will "
     "dictate which baud rate, beacon interval, verify\ninterval, and neighbor list that will be displayed and/or "
     "edited.</p>",
     nullptr},
    {ports_baud_rate, "Baud Rate:", nullptr},
    {ports_beacon_interval, "Beacon Interval:", nullptr},
    {ports_verify_interval, "Verify Interval:", nullptr},
    {ports_neighbours, "Neighbors", nullptr},
    {ports_sdc_baud_rate, "SDC Baud Rate", nullptr},
    {ports_begin, "Begin", nullptr},
    {ports_end, "End", nullptr},
    {ports_add_range, "   Add Range   ", nullptr},
    {ports_remove_range, "Remove Range", nullptr},
    {ports_change_range, "Change Range", nullptr},
    {ports_configuration, "Configuration:", nullptr},
    {ports_neighbours_help,
     "<b>Neighbors Allowed Ranges</b>\n<p>The range list, <b>Begin</b> and <b>End</b>, and <b>Add Range</b>\nand "
     "<b>Remove Range</b> controls are used to edit the ranges of\nPelgram addresses that the datalogger will seek "
     "out and accept as\nneighbors.  You must enter only those addresses in this setting\nfor devices that will, "
     "under normal circumstances, be physically\npresent.  The reason for this is that the datalogger will seek "
     "to\ncontact all of the devices given in this list.</p>\n<p>Ranges of addresses can be either added or "
     "removed by entering\nthe begin and end of the range in the <b>Begin</b> and <b>End</b> text\ncontrols and "
     "clicking on the <b>Add Range</b> or <b>Remove Range</b>\nbuttons.  The begin and end values will also be "
     "changed when you select\nan item in the addresses list box.</p>",
     nullptr},
    {ports_not_available, "N/A", nullptr},
    {ports_join_question,
     "The range %1% overlaps or touches %2%, which would join it.  Change the selected range %3% to %1% and keep "
     "%4%?",
     nullptr},
    {ports_join_caption, "Change Range", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

// The section is created by the first caller and kept until the program ends, so references to it
// may be held. Its name starts with a small "d", unlike "DevKvu::NetworkSubPanel", and has to stay
// spelled that way.
const Tev::LocalStringLoader& ports_strings()
{
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "devKvu::PortsSubPanel", ports_table);
    return *section;
}

} // namespace DevKvu
