// Intervals: written as text in their longest whole unit, typed as a number
// and a unit, and the satellite transmitter's duration of hours, minutes and
// seconds (optionally days).
//
// format_interval writes "5 minutes", "90 seconds" or "1500 milliseconds"
// with the unit names of the "common" string section.
//
// MyIntervalCtrl offers the units between its minimum and maximum interval
// and tells its parent of every valid change of the number and every choice
// of a unit by a wxEVT_TEXT with its id. Its focus comes as one control's.
//
// GoesInterval holds three or four spin fields separated by ":" whose
// events go on to the parent with their own ids (the first id and the next
// ones).
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "gui/controls.h"
#include "gui/core/interval_text.h"
#include "gui/spin_ctrl.h"

#include <wx/panel.h>

#include <deque>
#include <ostream>
#include <vector>

namespace Tev::Gui {

class MyIntervalCtrl : public wxPanel {
public:
    // Intervals in milliseconds.
    MyIntervalCtrl(wxWindow* parent, wxWindowID id, int8 interval, int8 minimum, int8 maximum, bool allow_negative,
                   bool allow_zero, const wxPoint& position = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);

    // The number times the chosen unit (times -1 without a chosen unit).
    int8 get_interval() const;
    // Shows the interval in the longest offered unit that divides it
    // (milliseconds when none does and they are offered); changes nothing
    // when no offered unit fits or the count is beyond the number part's
    // range. 0 selects the unit as long as the minimum, if any. Reports
    // nothing.
    void set_interval(int8 interval);

    MySpinCtrl* get_number() const { return number; }
    MyChoice* get_unit() const { return unit; }

private:
    void report_change();
    // Keeps the number part within what the chosen unit allows of the
    // interval's limits, so that it refuses (and corrects when left) a
    // count beyond them.
    void fit_number_range();

    FocusWithin focus;
    int8 minimum;
    int8 maximum;
    int8 count_minimum;
    int8 count_maximum;
    MySpinCtrl* number = nullptr;
    MyChoice* unit = nullptr;
};

class GoesInterval : public wxPanel {
public:
    GoesInterval(wxWindow* parent, wxWindowID first_id, bool with_days);

    // "00:01:00" or "00:00:01:00".
    StrAsc get_text() const;
    // The fields weighted from the right by 1, 60, 3600 and 86400.
    int4 get_seconds() const;
    // Hands the pieces between ":" from the right to the fields from the
    // right, each read as strtol reads it; a value outside a field's range
    // leaves that field as it was.
    void set_text(const StrAsc& text);

    const std::deque<MySpinCtrl*>& get_fields() const { return fields; }

private:
    std::vector<int8> values() const;

    std::deque<MySpinCtrl*> fields;   // left to right; children of the panel
};

} // namespace Tev::Gui
