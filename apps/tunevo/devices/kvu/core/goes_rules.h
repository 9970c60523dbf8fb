// What the deployment notebook's GOES page decides without the toolkit: the
// interval fields' reading and writing, which controls take input, and the
// status report with its value cells.
#pragma once

#include "foundation/html.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <array>
#include <locale>
#include <map>

namespace DevKvu::GoesSubPanelHelpers {

struct interval_fields {
    int days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};
// Reads "[DD:]HH:MM:SS" from the left: each ':' closes the next field (days
// only with_days, then hours, minutes); what follows the minutes, or what is
// left when the text ends early, is the seconds. Other characters are
// ignored; a field outside its range (days 0-30, hours 0-23, minutes and
// seconds 0-59) keeps the value of current.
interval_fields read_interval(const StrAsc& text, bool with_days, const interval_fields& current);
// "[DD:]HH:MM:SS", every field two digits at least.
StrAsc write_interval(const interval_fields& fields, bool with_days);

// The transmitter configuration as the enable rules read it.
struct goes_config {
    bool exists = false;
    uint4 enabled = 0;
    uint2 self_timed_channel = 0;
    uint2 random_channel = 0;
};
struct goes_enables {
    bool check_box;
    bool general;     // platform id, COM port and both channels
    bool self_timed;  // self-timed baud rate, TX rate, TX offset, TX window
    bool random;      // random baud rate, TX rate, repeat count
};
goes_enables goes_rule(const goes_config& config);

// The status values the report shows: display texts by status component,
// and the single-precision battery values (components 3, 5 and 7).
struct goes_status {
    std::map<int, StrAsc> texts;
    std::map<int, float> singles;
};

// The status report, built once; update() sets its value cells. Device texts
// are escaped; the program's own texts and link stay markup.
class GoesReport {
public:
    static constexpr const char* orient_link = "?command=orient-antenna";
    static constexpr std::size_t cell_count = 19;

    GoesReport();
    // Battery values are written in the locale's number form, every cell
    // escaped.
    void update(const goes_status& status, const std::locale& locale);
    const Tev::SharedPtr<Tev::Html::Document>& get_document() const { return document; }

private:
    Tev::SharedPtr<Tev::Html::Document> document;
    std::array<Tev::SharedPtr<Tev::Html::Text>, cell_count> cells;
};

} // namespace DevKvu::GoesSubPanelHelpers
