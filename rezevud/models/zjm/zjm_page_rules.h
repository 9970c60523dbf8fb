// What the ZJM's measurement page checks and enables, as plain functions
// (the window only gathers its controls' values): the channel name rule,
// the frequency window, the units' length, which controls a channel's boxes
// enable, and the decimal fields read in one form, the C locale's.
#pragma once

#include "foundation/local_strings.h"
#include "foundation/strings.h"
#include "rezevud/framework/property_snapshot.h"
#include "rezevud/models/zjm/dev_zjm.h"

#include <optional>
#include <vector>

namespace Tev::Rezevud {

// The "ZJM" section with the page's labels, helps and messages added.
const LocalStringLoader& zjm_page_texts_section();

// 1 to 14 characters, the first a letter (A-Z, a-z) or an underscore,
// every other a letter, a digit or an underscore.
bool is_valid_channel_name(const StrAsc& name);

// The longest units text, in bytes.
inline constexpr std::size_t zjm_max_units = 14;

// Which of a channel's controls are enabled.
struct ZjmChannelEnabling {
    bool enabled_box = false; // the configure box is checked
    bool active = false;      // name, excitation, frequencies, both boxes below
    bool thermistor = false;  // the three thermistor coefficients
    bool engineering = false; // digits, pressure, baselines box, units, frequency terms
    bool baseline = false;    // the two baselines
    bool temperature_terms = false; // engineering and thermistor
};
ZjmChannelEnabling zjm_channel_enabling(bool configure, const DevZjm::Channel& channel);

// The page's messages, channel by channel, for active channels only: text
// 11 (name), 15 (frequency window), 41 (units), each naming the channel
// (1-based).
PageMessages zjm_page_messages(bool configure, const std::vector<DevZjm::Channel>& channels);

// A decimal as the page shows it: the shortest text that reads back the
// same, "." for the decimal point whatever the user's locale.
StrAsc zjm_decimal_text(double value);
// The whole text read as a decimal in that form (spaces around allowed);
// nothing for an empty, partial or non-numeric text.
std::optional<double> zjm_read_decimal(const StrAsc& text);

// The message for a decimal field that does not read: text 60 naming the
// channel (1-based) and the field's label.
PageMessage zjm_decimal_message(std::size_t channel, const StrAsc& field);

// ---- the catalogue (description 64, catalogue 1, of the summaries'
// library); every failure gives nothing ----

// The entries of the enumeration that is the setting's component, in the
// catalogue's order: the interval (21, 0) and a channel's excitation
// (22 + n, 2).
ChoiceItems zjm_setting_choices(uint2 setting_id, uint4 component);

// Which of settings 21, 22, 65 and 69 (the choices and the helps) the
// catalogue lacks, all four without a library or catalogue; when any,
// notes in the log (the trace's "config" category) which, and that the
// page's choices stay empty and its controls show no help for them.
std::vector<uint2> zjm_catalogue_gaps();

// The help a page shows for a component: a file inside the library's
// folder (path), or the description's text. A file that the rule of
// html_link_target keeps out (an absolute path, one climbing out with
// "..") gives the component's name as text instead.
struct ZjmHelp {
    StrAsc text;
    bool is_file = false;
};
std::optional<ZjmHelp> zjm_component_help(uint2 setting_id, uint4 component);

} // namespace Tev::Rezevud
