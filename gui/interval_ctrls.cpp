#include "gui/interval_ctrls.h"

#include "gui/common_strings.h"
#include "gui/core/input_rules.h"
#include "gui/wx_string.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Tev::Gui {

namespace {

constexpr wxWindowID interval_number_id = 12001;
constexpr wxWindowID interval_unit_id = 12002;

} // namespace

// ---- MyIntervalCtrl ---------------------------------------------------------------

MyIntervalCtrl::MyIntervalCtrl(wxWindow* parent, wxWindowID id, int8 interval, int8 minimum, int8 maximum,
                               bool allow_negative, bool allow_zero, const wxPoint& position, const wxSize& size)
    : wxPanel(parent, id, position, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      focus(this),
      minimum(minimum),
      maximum(maximum)
{
    NumberRange range = interval_number_range(allow_negative, allow_zero);
    count_minimum = range.minimum;
    count_maximum = range.maximum;
    number = new MySpinCtrl(this, interval_number_id, range.minimum, range.maximum, 0);
    unit = new MyChoice(this, interval_unit_id);
    for (const IntervalUnit& offered : offered_units(minimum, maximum))
        unit->add_choice(make_wx_string(common_strings().get_string(offered.text_id)), int(offered.length));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(number, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(10, 0);
    row->Add(unit, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(5, 0);
    SetSizerAndFit(row);

    // The parts report to this control; their changes go on as its own.
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (event.GetId() == interval_number_id)
            report_change();
        else
            event.Skip();
    });
    Bind(EVT_MY_SPIN_CTRL_CHANGED, [](MySpinCtrlChangedEvent&) {}, interval_number_id);
    unit->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        fit_number_range();
        report_change();
    });
    set_interval(interval);
    fit_number_range();
}

int8 MyIntervalCtrl::get_interval() const { return number->get_value() * int8(unit->get_selected_data()); }

void MyIntervalCtrl::set_interval(int8 interval)
{
    NumberRange range{count_minimum, count_maximum};
    auto shown = show_interval(interval, minimum, maximum, range);
    if (!shown)
        return;
    number->set_range(count_minimum, count_maximum);
    number->set_value(shown->number);
    if (shown->unit)
        unit->select_by_data(int(shown->unit->length));
    fit_number_range();
}

void MyIntervalCtrl::fit_number_range()
{
    const int8 length = unit->get_selected_data();
    int8 low = count_minimum;
    int8 high = count_maximum;
    if (length > 0) {
        if (minimum > 0)
            low = std::max(low, (minimum + length - 1) / length);
        if (maximum > 0)
            high = std::min(high, maximum / length);
    }
    if (low > high) {
        low = count_minimum;
        high = count_maximum;
    }
    number->set_range(low, high);
    // A unit chosen after the count takes the nearer limit.
    if (number->get_value() > high)
        number->set_value(high);
    else if (number->get_value() < low)
        number->set_value(low);
}

void MyIntervalCtrl::report_change()
{
    wxWindow* parent = GetParent();
    if (parent == nullptr)
        return;
    wxCommandEvent event(wxEVT_TEXT, GetId());
    event.SetEventObject(parent);
    parent->GetEventHandler()->ProcessEvent(event);
}

// ---- GoesInterval -----------------------------------------------------------------

GoesInterval::GoesInterval(wxWindow* parent, wxWindowID first_id, bool with_days)
    : wxPanel(parent, first_id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    int count = with_days ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        // Hours take 0 to 59 like the minutes and seconds; days 0 to 30.
        int8 top = with_days && i == 0 ? 30 : 59;
        auto* field = new MySpinCtrl(this, first_id + i, 0, top, 0);
        if (i > 0)
            row->Add(new wxStaticText(this, wxID_ANY, ":"), 0, wxALIGN_CENTER_VERTICAL);
        row->Add(field, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
        fields.push_back(field);
    }
    SetSizerAndFit(row);
}

std::vector<int8> GoesInterval::values() const
{
    std::vector<int8> held;
    for (const MySpinCtrl* field : fields)
        held.push_back(field->get_value());
    return held;
}

StrAsc GoesInterval::get_text() const { return StrAsc(goes_text(values()).c_str()); }

int4 GoesInterval::get_seconds() const { return goes_seconds(values()); }

void GoesInterval::set_text(const StrAsc& text)
{
    auto values = goes_field_values(text.view(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (values[i])
            fields[i]->set_value(int8(*values[i]));
}

} // namespace Tev::Gui
