// The time-of-day input (hours, minutes and optionally seconds, on the
// 12-hour clock with an AM/PM choice where the user's time format asks for
// it) and the date-and-time input made of a date picker and a time input.
//
// TimeInputControl tells its parent of every change of a field or of the
// AM/PM choice by a wxEVT_TEXT with its id; a field left with a number above
// its maximum beeps and takes the maximum. DateTimeInputControl keeps a
// Tev::ZirDate and reports each change of the date or the time by a
// DateTimeEvent that travels up from the control. Changes made through
// set_time and set_date report nothing. Both report their focus as one
// control's (FocusWithin).
#pragma once

#include "foundation/zir_date.h"
#include "gui/controls.h"

#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/panel.h>

namespace Tev::Gui {

class DateTimeEvent : public wxCommandEvent {
public:
    DateTimeEvent(wxEventType type, int id, const ZirDate& date);
    wxEvent* Clone() const override { return new DateTimeEvent(*this); }

    const ZirDate& get_date() const { return date; }

private:
    ZirDate date;
};

wxDECLARE_EVENT(EVT_DATE_TIME_CHANGED, DateTimeEvent);

// One two-digit field of the time input, numbers only, right-aligned.
class TimeUnitControl : public MyTextCtrl {
public:
    TimeUnitControl(wxWindow* parent, wxWindowID id, int maximum);

    int get_maximum() const { return maximum; }
    // The field's number (0 when it holds none).
    int get_number() const;

protected:
    wxSize DoGetBestSize() const override;

private:
    int maximum;
};

class TimeInputControl : public wxPanel {
public:
    // hour_mode_request: 0 the 24-hour clock; 1 or 2 the user's time format.
    TimeInputControl(wxWindow* parent, wxWindowID id, const ZirDate& time, bool show_seconds, int hour_mode_request,
                     const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // The time of day shown, on the zero date (1990-01-01).
    ZirDate get_time() const;
    // Shows the time of day of the date; reports nothing.
    void set_time(const ZirDate& time);
    // Whether one of its fields or its AM/PM choice has the focus.
    bool has_focus() const { return focus.holds_focus(); }

    bool is_24_hour() const { return twenty_four_hour; }
    TimeUnitControl* get_hour_field() const { return hours; }
    TimeUnitControl* get_minute_field() const { return minutes; }
    TimeUnitControl* get_second_field() const { return seconds; }   // null without seconds
    MyChoice* get_half_choice() const { return half; }               // null on the 24-hour clock

private:
    void report_change();
    void on_field_kill_focus(wxFocusEvent& event);

    FocusWithin focus;
    bool twenty_four_hour;
    TimeUnitControl* hours = nullptr;
    TimeUnitControl* minutes = nullptr;
    TimeUnitControl* seconds = nullptr;
    MyChoice* half = nullptr;
    bool updating = false;
};

class DateTimeInputControl : public wxPanel {
public:
    DateTimeInputControl(wxWindow* parent, wxWindowID id, const ZirDate& date,
                         const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    const ZirDate& get_date() const { return date; }
    // Shows the date and its time of day; reports nothing.
    void set_date(const ZirDate& date);

    wxDatePickerCtrl* get_picker() const { return picker; }
    TimeInputControl* get_time_control() const { return time; }

private:
    void send_change();

    FocusWithin focus;
    ZirDate date;
    wxDatePickerCtrl* picker = nullptr;
    TimeInputControl* time = nullptr;
};

} // namespace Tev::Gui
