/*
 * Builds a time input from two-digit fields and a date-and-time input from a date picker and that
 * time input. A user's edit travels upwards: a field or the AM/PM choice calls report_change,
 * which sends a text event to the parent, and DateTimeInputControl merges the new time into its
 * date and sends its own event. Values set by the program travel downwards through set_date and
 * set_time without a report. The time input stores no time and reads its fields on each get_time,
 * while DateTimeInputControl keeps the date itself.
 */
#include "gui/time_ctrls.h"

#include "gui/core/input_rules.h"
#include "gui/wx_string.h"
#include "platform/date_order.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace Tev::Gui {

wxDEFINE_EVENT(EVT_DATE_TIME_CHANGED, DateTimeEvent);

namespace {

constexpr wxWindowID hour_field_id = 10000;
constexpr wxWindowID minute_field_id = 10001;
constexpr wxWindowID second_field_id = 10002;
constexpr wxWindowID half_choice_id = 10003;
constexpr wxWindowID date_picker_id = 10010;
constexpr wxWindowID time_input_id = 10011;

void add_separator(wxWindow* parent, wxSizer* row)
{
    row->Add(new wxStaticText(parent, wxID_ANY, ":", wxDefaultPosition, wxDefaultSize, 0, "staticText"), 0,
             wxALIGN_CENTER_VERTICAL);
}

} // namespace

DateTimeEvent::DateTimeEvent(wxEventType type, int id, const ZirDate& date) : wxCommandEvent(type, id), date(date) {}

// ---- TimeUnitControl --------------------------------------------------------------

TimeUnitControl::TimeUnitControl(wxWindow* parent, wxWindowID id, int maximum)
    : MyTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_RIGHT, wxDefaultValidator, "text"),
      maximum(maximum)
{
    // Digits only (a sign is no part of a time).
    set_char_filter("0123456789", FilterMode::include);
    SetMaxLength(2);
    // A size computed while the base class was being constructed could not use the override below,
    // so it is dropped here.
    InvalidateBestSize();
}

// A negative result of read_time_field becomes 0, which lets get_time cast the number to unsigned.
int TimeUnitControl::get_number() const { return std::max(read_time_field(make_str_asc(GetValue()).view()), 0); }

// Keeps the base class's height but takes the width from two digits plus 2 pixels, with the
// control's borders added by GetSizeFromTextSize.
wxSize TimeUnitControl::DoGetBestSize() const
{
    wxSize best = MyTextCtrl::DoGetBestSize();
    int width = 0;
    GetTextExtent("00", &width, nullptr);
    best.x = GetSizeFromTextSize(width + 2).x;
    return best;
}

// ---- TimeInputControl -------------------------------------------------------------

TimeInputControl::TimeInputControl(wxWindow* parent, wxWindowID id, const ZirDate& time, bool show_seconds,
                                   int hour_mode_request, const wxPoint& position, const wxSize& size)
    : wxPanel(parent, id, position, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      focus(this),
      twenty_four_hour(use_24_hour_clock(hour_mode_request, Platform::user_clock_format().twenty_four_hour))
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    hours = new TimeUnitControl(this, hour_field_id, twenty_four_hour ? 24 : 12);
    row->Add(hours, 0, wxALIGN_CENTER_VERTICAL);
    add_separator(this, row);
    minutes = new TimeUnitControl(this, minute_field_id, 59);
    row->Add(minutes, 0, wxALIGN_CENTER_VERTICAL);
    if (show_seconds) {
        add_separator(this, row);
        seconds = new TimeUnitControl(this, second_field_id, 59);
        row->Add(seconds, 0, wxALIGN_CENTER_VERTICAL);
    }
    if (!twenty_four_hour) {
        Platform::ClockFormat clock = Platform::user_clock_format();
        half = new MyChoice(this, half_choice_id);
        // The data values 0 and 12 are what get_time hands to hour_of_face and what set_time
        // selects by, so they must stay in step with both.
        half->add_choice(make_wx_string(clock.am.c_str()), 0);
        half->add_choice(make_wx_string(clock.pm.c_str()), 12);
        row->Add(half, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
        half->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { report_change(); });
    }
    SetSizerAndFit(row);

    for (TimeUnitControl* field : {hours, minutes, seconds}) {
        if (field == nullptr)
            continue;
        // Without a Skip the field's own event ends here, and the parent hears only the one
        // report_change sends.
        field->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { report_change(); });
        field->Bind(wxEVT_KILL_FOCUS, &TimeInputControl::on_field_kill_focus, this);
    }
    // Comes last because it writes to the fields and the choice, which must exist by then.
    set_time(time);
}

ZirDate TimeInputControl::get_time() const
{
    int hour = hours->get_number();
    if (!twenty_four_hour)
        hour = hour_of_face(hour, half->get_selected_data());
    ZirDate time;
    time.set_time(uint4(hour), uint4(minutes->get_number()), uint4(seconds ? seconds->get_number() : 0), 0);
    return time;
}

void TimeInputControl::set_time(const ZirDate& time)
{
    int4 hour = 0;
    int4 minute = 0;
    int4 second = 0;
    int4 nanoseconds = 0;
    time.to_time(hour, minute, second, nanoseconds);
    // ChangeValue sends no text event itself; the flag also silences report_change for anything
    // else that fires while the fields are only partly written.
    updating = true;
    if (twenty_four_hour) {
        hours->ChangeValue(make_wx_string(time_field_text(hour, hours->get_maximum()).c_str()));
    } else {
        TwelveHour face = twelve_hour_face(hour);
        half->select_by_data(face.half);
        hours->ChangeValue(make_wx_string(time_field_text(face.field, hours->get_maximum()).c_str()));
    }
    minutes->ChangeValue(make_wx_string(time_field_text(minute, 59).c_str()));
    if (seconds)
        seconds->ChangeValue(make_wx_string(time_field_text(second, 59).c_str()));
    updating = false;
}

void TimeInputControl::report_change()
{
    wxWindow* parent = GetParent();
    if (updating || parent == nullptr)
        return;
    // The id is this control's but the event object is the parent, so a handler has to tell the
    // sender by the id.
    wxCommandEvent event(wxEVT_TEXT, GetId());
    event.SetEventObject(parent);
    parent->GetEventHandler()->ProcessEvent(event);
}

void TimeInputControl::on_field_kill_focus(wxFocusEvent& event)
{
    auto* field = static_cast<TimeUnitControl*>(event.GetEventObject());
    // The limit applies only when the focus leaves: 75 typed as minutes is reported as it stands
    // and becomes 59 afterwards.
    if (field->get_number() > field->get_maximum()) {
        beep();
        field->ChangeValue(wxString::Format("%d", field->get_maximum()));
        // ChangeValue is silent, so the corrected number has to be reported by hand.
        report_change();
    }
    // The native control needs the focus event too, so it is passed on even after a correction.
    event.Skip();
}

// ---- DateTimeInputControl ---------------------------------------------------------

DateTimeInputControl::DateTimeInputControl(wxWindow* parent, wxWindowID id, const ZirDate& initial,
                                           const wxPoint& position, const wxSize& size)
    : wxPanel(parent, id, position, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"), focus(this), date(initial)
{
    picker = new wxDatePickerCtrl(this, date_picker_id, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                  wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    // Shows seconds and follows the user's clock format (mode 2). Its id is what the text handler
    // below recognises.
    time = new TimeInputControl(this, time_input_id, initial, true, 2);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(picker, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(10, 10);
    row->Add(time, 0, wxALIGN_CENTER_VERTICAL);
    SetSizerAndFit(row);

    // The picker's own event stops at it: the parent hears of the change
    // as this control's.
    picker->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent& event) {
        const wxDateTime& picked = event.GetDate();
        if (!picked.IsValid())
            return;
        // wxDateTime counts months from 0, so March arrives as 2 and is stored as 3.
        date.set_date(picked.GetYear(), uint4(picked.GetMonth()) + 1, picked.GetDay());
        send_change();
    });
    // The time input reports its changes to this control, its parent.
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        // Text events from other children also travel up to here; they go on to the parent
        // untouched.
        if (event.GetId() != time_input_id) {
            event.Skip();
            return;
        }
        // The old time of day is cleared before the new one is added. With 08:30 kept and 09:30
        // entered, midnight + 09:30 gives 09:30 on the same day; without the reset the sum would
        // be 18:00.
        ZirDate midnight = date;
        midnight.set_time(0, 0, 0, 0);
        date = midnight + time->get_time();
        send_change();
    });
    set_date(initial);
}

void DateTimeInputControl::set_date(const ZirDate& new_date)
{
    // The date is kept whole, including any fraction of a second the fields do not show; the next
    // edit of the time drops that fraction.
    date = new_date;
    picker->SetValue(wxDateTime(static_cast<time_t>(date.to_time_t())));
    time->set_time(date);
}

// The event carries its own copy of the date, so callers must update the date first.
void DateTimeInputControl::send_change()
{
    DateTimeEvent event(EVT_DATE_TIME_CHANGED, GetId(), date);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

} // namespace Tev::Gui
