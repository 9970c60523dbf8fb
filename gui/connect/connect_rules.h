// The rules behind the connection dialogs, free of the toolkit so that they
// are tested by tables: where the port list goes on screen, the report of a
// device's recent link messages, and the local-server facilitator's port
// match, line-state verdict and status pages. The dialogs only show what
// these give them.
#pragma once

#include "foundation/html.h"
#include "foundation/local_strings.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "veyra/device/link_messages.h"

#include <optional>
#include <vector>

namespace Tev::Gui::Connect {

// The string sections of these dialogs (the "common" one is the GUI module's).
const LocalStringLoader& comm_error_strings();
const LocalStringLoader& facilitator_strings();
// The discovery dialog's optional column titles (1 MAC address ... 5 encrypted).
const LocalStringLoader& discover_strings();
// Registers both; later calls do nothing.
void register_connect_string_sections();

enum FacilitatorText : uint4 {
    facilitator_text_intro_security = 1,
    facilitator_bypass = 2,
    facilitator_connecting = 3,
    facilitator_overriding = 4,
    facilitator_waiting = 5,
    facilitator_mapper_failed = 6,
    facilitator_enumerator_failed = 7,
    facilitator_overrider_failed = 8,
    facilitator_advisor_failed = 9,
    facilitator_text_intro = 10,
};

// A screen rectangle: left and top edge, width and height, in pixels.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// True when inner lies wholly inside outer.
bool contains(const Rect& outer, const Rect& inner);
// Moves r (keeping its size) so that it sits inside area: a bottom edge below
// the area's raises it to 6 pixels inside, a top above it then lowers it to 5
// pixels inside; a left edge outside moves it 5 pixels inside, then a right
// edge beyond the area's moves it back to 6 pixels inside.
Rect move_into(Rect r, const Rect& area);
// Where the port list goes: into the display's work area when it is not
// wholly inside, then into the parent window's rectangle the same way.
Rect place_list_dialog(Rect r, const Rect& work_area, const Rect& parent);

// The host in a connection text: the text before its last ':' (the port
// after it), without the brackets around an IPv6 host. A bare IPv6 address
// (two colons or more, no brackets) is a host without a port.
StrAsc discovery_host(const StrAsc& text);

// Which columns a link-message report has.
struct CommErrorOptions {
    bool show_device_names = false;
    StrAsc time_format;     // empty: no time column
    bool show_severity = true;
};

// The report page: the message (the program's own HTML, shown as it stands)
// in a "pre" when it is not empty, then a table: a rule, and for each message
// a row of its time, the device's name and its coloured severity (the cells
// the options ask for; no row when they ask for none), then its quoted text
// above a rule. Device names and message texts come from the server and are
// escaped. The records name no device: device_name is the device they are
// about.
SharedPtr<Html::Document> comm_error_report(const StrAsc& message, const StrAsc& device_name,
                                            const Veyra::Device::LinkWfMessages& messages,
                                            const CommErrorOptions& options);
// The page as the report window gets it.
StrAsc html_text(Html::Document& document);

// A server device's port setting names the port: equal length, equal but for
// the case of ASCII letters ("com1" is "COM1", not "COM10").
bool port_names_match(const StrAsc& setting_text, const StrAsc& port);
// The number at the start of a line-state value, truncated; none for a text
// that starts with no finite number.
std::optional<long long> parse_line_state(const StrAsc& text);
// Line states 1, 2, 6 and 7 mean the device is off its port; any other value
// (3, 4, 5 or one outside 1 to 7) keeps the facilitator waiting.
bool line_state_offline(long long state);
// The device a statistics table belongs to: the name cut at its last "_std"
// (any case); the whole name without one.
StrAsc statistics_table_device(const StrAsc& table_name);

// The facilitator's pages. The purpose and application name are the
// program's own texts; the port name is the user's and is escaped.
StrAsc facilitator_intro(bool security, const StrAsc& purpose, const StrAsc& application,
                         const StrAsc& port_name);
// The progress page: what is being read, overridden and waited for; device
// and table names come from the server and are escaped.
StrAsc facilitator_status(bool has_mapper, const std::vector<StrAsc>& overridden,
                          const std::vector<StrAsc>& advised_tables);
// A client's failure: its heading (texts 6 to 9) and its own failure text,
// escaped, in red.
StrAsc facilitator_failure(FacilitatorText heading, const StrAsc& failure_text);

} // namespace Tev::Gui::Connect
