#include "apps/tunevo/devices/panel_port_settings.h"

#include "gui/controls.h"
#include "gui/spin_ctrl.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <sstream>

using Tev::Gui::MySpinCtrl;

namespace {

const char* const interval_help =
    "<b>Hello Setting Verify Interval</b>\n<p>This value specifies the rate in seconds at which the datalogger will\n"
    "verify the link with its neighbour once that link has been\ndetected.</p>";

const char* const ranges_help =
    "<b>Hello Setting Address Ranges</b>\n<p>The range list, <b>Begin</b> and <b>End</b>, and <b>Add Range</b>\n"
    "and <b>Remove Range</b> controls are used to edit the ranges of\nPelgram addresses that the datalogger will "
    "seek out and accept as\nneighbours.  You must enter only those addresses in this setting\nfor devices that "
    "will, under normal circumstances, be physically\npresent.  The reason for this is that the datalogger will "
    "seek to\ncontact all of the devices given in this list.</p>\n<p>Ranges of addresses can be either added or "
    "removed by entering\nthe begin and end of the range in the <b>Begin</b> and <b>End</b> text\ncontrols and "
    "clicking on the <b>Add Range</b> or <b>Remove Range</b>\nbuttons.  The begin and end values will also be "
    "changed when you select\nan item in the addresses list box.</p>";

} // namespace

PanelPortSettings::PanelPortSettings(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                     long style, const wxString& name)
    : wxPanel(parent, id, position, size, style, name)
{
    auto* label = new wxStaticText(this, wxID_ANY, "Verify Interval:");
    interval = new MySpinCtrl(this, id_interval, 0, 65534, 0);
    list = new Tev::Gui::MyListCtrl(this, id_ranges, wxDefaultPosition, wxSize(-1, 120),
                                    wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    list->AppendColumn("Begin");
    list->AppendColumn("End");
    begin = new MySpinCtrl(this, id_begin, 1, 4000, 1);
    end = new MySpinCtrl(this, id_end, 1, 4000, 1);
    add = new Tev::Gui::MyButton(this, id_add, "&Add Range");
    remove = new Tev::Gui::MyButton(this, id_remove, "&Remove Range");

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->AddSpacer(10);
    auto* interval_grid = new wxFlexGridSizer(2, 10, 5);
    interval_grid->Add(label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    interval_grid->Add(interval);
    top->Add(interval_grid, 0, wxLEFT | wxRIGHT, 10);
    top->AddSpacer(10);
    auto* ranges_box = new wxBoxSizer(wxVERTICAL);
    ranges_box->Add(list, 1, wxEXPAND);
    ranges_box->AddSpacer(10);
    auto* range_grid = new wxFlexGridSizer(2, 10, 10);
    range_grid->AddGrowableCol(1);
    range_grid->Add(begin);
    range_grid->Add(end, 0, wxALIGN_RIGHT);
    range_grid->Add(add);
    range_grid->Add(remove, 0, wxALIGN_RIGHT);
    ranges_box->Add(range_grid, 0, wxEXPAND);
    top->Add(ranges_box, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    list->SetColumnWidth(0, 80);
    list->SetColumnWidth(1, 80);
    Disable();

    Bind(wxEVT_TEXT, &PanelPortSettings::on_interval_changed, this, id_interval);
    Bind(wxEVT_TEXT, &PanelPortSettings::on_range_spin_changed, this, id_begin);
    Bind(wxEVT_TEXT, &PanelPortSettings::on_range_spin_changed, this, id_end);
    Bind(wxEVT_BUTTON, &PanelPortSettings::on_add, this, id_add);
    Bind(wxEVT_BUTTON, &PanelPortSettings::on_remove, this, id_remove);
    Bind(wxEVT_LIST_ITEM_SELECTED, &PanelPortSettings::on_row_selected, this, id_ranges);
    Bind(wxEVT_COMMAND_SET_FOCUS, &PanelPortSettings::on_focus, this);
}

void PanelPortSettings::bind_setting(Tev::EventReceiver* owner_, const Tev::SharedPtr<Tev::Tunevo::Setting>& setting_,
                                     int dialect_)
{
    Tev::Tunevo::check_hello_dialect(dialect_);
    std::ostringstream text;
    setting_->format(text, false);
    // Read before anything changes, so that a text that fails leaves the
    // panel as it was.
    const Tev::Tunevo::HelloSetting hello = Tev::Tunevo::read_hello_setting(text.str().c_str(), dialect_);

    loading = true;
    owner = owner_;
    setting = setting_;
    dialect = dialect_;
    Enable();
    ranges = hello.ranges;
    interval->set_value(int8(std::min<uint4>(hello.interval, uint4(interval->get_max()))));
    refill_list();
    add->Disable();
    remove->Disable();
    const bool active = interval->get_value() != 0;
    begin->Enable(active);
    end->Enable(active);
    list->Enable(active);
    if (active && end_value() >= begin_value()) {
        add->Enable();
        if (ranges.overlaps(begin_value(), end_value()))
            remove->Enable();
    }
    loading = false;
}

void PanelPortSettings::refill_list()
{
    list->DeleteAllItems();
    long row = 0;
    for (const auto& range : ranges) {
        list->InsertItem(row, wxString::Format("%u", range.first));
        list->SetItem(row, 1, wxString::Format("%u", range.last));
        ++row;
    }
}

uint4 PanelPortSettings::begin_value() const { return uint4(begin->get_value()); }

uint4 PanelPortSettings::end_value() const { return uint4(end->get_value()); }

void PanelPortSettings::write_back()
{
    Tev::Tunevo::HelloSetting hello;
    hello.interval = uint4(interval->get_value());
    hello.ranges = ranges;
    const StrAsc text = Tev::Tunevo::write_hello_setting(hello, dialect);
    Tev::Tunevo::Setting& target = *setting;   // none bound: the null-reference exception
    target.read_formatted_str(text, false);
    if (!loading && owner != nullptr)
        (new SettingChangedEvent(owner, setting))->post();
}

void PanelPortSettings::on_interval_changed(wxCommandEvent&)
{
    const bool active = interval->get_value() != 0;
    begin->Enable(active);
    end->Enable(active);
    list->Enable(active);
    if (!active) {
        add->Disable();
        remove->Disable();
    } else if (end_value() >= begin_value()) {
        add->Enable();
        remove->Enable();
    }
    if (setting)
        write_back();
}

void PanelPortSettings::on_range_spin_changed(wxCommandEvent&)
{
    if (end_value() < begin_value()) {
        add->Disable();
        remove->Disable();
        return;
    }
    add->Enable();
    if (ranges.overlaps(begin_value(), end_value()))
        remove->Enable();
}

void PanelPortSettings::on_add(wxCommandEvent&)
{
    if (!setting || end_value() < begin_value())
        return;
    ranges.add_range(begin_value(), end_value());
    write_back();
    refill_list();
    add->Disable();
    remove->Enable();
}

void PanelPortSettings::on_remove(wxCommandEvent&)
{
    if (!setting || end_value() < begin_value())
        return;
    ranges.remove_range(begin_value(), end_value());
    write_back();
    refill_list();
    remove->Disable();
    add->Enable();
}

void PanelPortSettings::on_row_selected(wxListEvent& event)
{
    const long row = event.GetIndex();
    long index = 0;
    for (const auto& range : ranges) {
        if (index++ == row) {
            begin->set_value(int8(range.first));
            end->set_value(int8(range.last));
            add->Disable();
            remove->Enable();
            return;
        }
    }
}

void PanelPortSettings::on_focus(wxCommandEvent& event)
{
    event.Skip();
    if (!setting || owner == nullptr)
        return;
    const int id = event.GetId();
    if (id == id_interval)
        (new FocusSetEvent(owner, setting, interval_help))->post();
    else if (id >= id_ranges && id <= id_remove)
        (new FocusSetEvent(owner, setting, ranges_help))->post();
}
