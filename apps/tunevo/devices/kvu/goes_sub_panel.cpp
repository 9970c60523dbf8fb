/*
 * Builds the GOES settings page, the interval field groups it uses and the antenna alignment
 * dialog. refresh_from_settings fetches the config and status settings and copies them into the
 * controls; from then on an edit handler writes its control's value into one component of config
 * and reports it through changed() to the Deployment. The components are addressed by bare index,
 * so the loading code, the edit handlers and the focus handler must agree on the numbers. While
 * the updating flag is set, the edit handlers do nothing. A timer polls the status setting, a
 * successful poll redraws the report, and a link in that report opens the dialog with the position
 * taken from status.
 */
#include "apps/tunevo/devices/kvu/goes_sub_panel.h"

#include "apps/tunevo/devices/kvu/core/antenna.h"
#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "foundation/number_format.h"
#include "gui/core/common_texts.h"
#include "gui/controls.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"

#include <cmath>
#include <sstream>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::Setting;

namespace DevKvu {

namespace {

wxString goes_text(uint4 id) { return make_wx_string(goes_strings().get_string(id)); }

// Gives the component's text without the display flag that display_text sets. GoesInterval parses
// this form and the platform ID field shows it. There is no size check here, so the index must
// exist in the setting.
StrAsc plain_text(const Setting& setting, uint4 index)
{
    StrAsc text;
    setting.format_component(text, index);
    return text;
}

// A component's display text (enumerations by item name), or nothing when
// the setting has no such component.
StrAsc display_text(const Setting& setting, uint4 index)
{
    if (index >= setting.size())
        return StrAsc();
    std::ostringstream out;
    // A new stream takes the program's global locale; the classic one keeps a regional decimal
    // comma or digit grouping out of the text.
    out.imbue(std::locale::classic());
    setting.format_component(out, index, true);
    return StrAsc(out.str().c_str());
}

// Writes the document's opening, its children and its closing, in that order, into one string. The
// page and the dialog keep that string beside the HTML window, so that their getters can return
// what was shown.
std::string html_of(Tev::Html::Document& document)
{
    std::ostringstream out;
    document.format_start(out);
    document.format_children(out);
    document.format_end(out);
    return out.str();
}

// A component the setting does not have counts as 0, so the alignment dialog can still open when
// status is short.
double component_double(const Setting& setting, uint4 index)
{
    if (index >= setting.size())
        return 0;
    return setting.get_component(index)->get_double();
}

} // namespace

namespace GoesSubPanelHelpers {

// Lays out the spin fields in a row with colons between them. Each field has a fixed offset from
// the panel's id whether or not days are shown: without days, id + 1 stays unused and hours is
// still id + 2. The page's event ranges and its focus handler rely on these offsets.
GoesInterval::GoesInterval(wxWindow* parent, wxWindowID id, bool show_days)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto add = [&](Tev::Gui::MySpinCtrl* field, bool colon) {
        row->Add(field, 0, wxALIGN_CENTER_VERTICAL);
        if (colon)
            row->Add(new wxStaticText(this, wxID_ANY, ":"), 0, wxALIGN_CENTER_VERTICAL);
    };
    if (show_days) {
        days = new Tev::Gui::MySpinCtrl(this, id + 1, 0, 30, 0);
        add(days, true);
    }
    hours = new Tev::Gui::MySpinCtrl(this, id + 2, 0, 23, 0);
    minutes = new Tev::Gui::MySpinCtrl(this, id + 3, 0, 59, 0);
    seconds = new Tev::Gui::MySpinCtrl(this, id + 4, 0, 59, 0);
    add(hours, true);
    add(minutes, true);
    add(seconds, false);
    SetSizer(row);
}

// Slot 0 is null on an interval built without days. A slot outside 0 to 2 gives the seconds field.
Tev::Gui::MySpinCtrl* GoesInterval::get_field(int slot) const
{
    switch (slot) {
    case 0: return days;
    case 1: return hours;
    case 2: return minutes;
    default: return seconds;
    }
}

// Collects what the fields hold now; an interval without a days field reports 0 days.
interval_fields GoesInterval::shown() const
{
    interval_fields fields;
    fields.days = days != nullptr ? int(days->get_value()) : 0;
    fields.hours = int(hours->get_value());
    fields.minutes = int(minutes->get_value());
    fields.seconds = int(seconds->get_value());
    return fields;
}

// Keeps a reference to the setting and the component index, because write_to_setting later writes
// back to the same place. The setting must not be null; the page calls this only after checking
// config. The values now on screen are passed to the parser along with the text.
void GoesInterval::set_from_setting(const SharedPtr<Setting>& from, int4 component)
{
    setting = from;
    index = component;
    const interval_fields read = read_interval(plain_text(*setting, uint4(index)), days != nullptr, shown());
    if (days != nullptr)
        days->set_value(read.days);
    hours->set_value(read.hours);
    minutes->set_value(read.minutes);
    seconds->set_value(read.seconds);
}

// Rewrites the whole component from all the fields, even when one field was edited. It throws if
// set_from_setting has not supplied a setting yet.
void GoesInterval::write_to_setting()
{
    if (!setting)
        throw Tev::SharedPtrException<Setting>();
    setting->get_component(uint4(index))->set_formatted(write_interval(shown(), days != nullptr), false);
}

} // namespace GoesSubPanelHelpers

// ---- the alignment dialog ----

DlgAlignAntenna::DlgAlignAntenna(wxWindow* parent, double lat, double lon, double alt)
    : wxDialog(parent, wxID_ANY, goes_text(39), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog")
{
    using namespace Tev::Gui;
    satellite = new MyChoice(this, id_satellite);
    latitude = new MyTextCtrl(this, id_latitude);
    longitude = new MyTextCtrl(this, id_longitude);
    altitude = new MyTextCtrl(this, id_altitude);
    declination = new MyTextCtrl(this, id_declination);
    east_west = new MyChoice(this, id_east_west);
    result = new MyHtmlWindow(this, id_result);
    result->SetMinSize(wxSize(300, 200));

    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->AddGrowableCol(1);
    auto label = [&](uint4 id) {
        grid->Add(new wxStaticText(this, wxID_ANY, goes_text(id)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    };
    label(40);
    grid->Add(satellite, 0, wxEXPAND);
    label(41);
    grid->Add(latitude, 0, wxEXPAND);
    label(42);
    grid->Add(longitude, 0, wxEXPAND);
    label(43);
    grid->Add(altitude, 0, wxEXPAND);
    label(44);
    auto* declination_row = new wxBoxSizer(wxHORIZONTAL);
    declination_row->Add(declination, 1, wxRIGHT, 5);
    declination_row->Add(east_west);
    grid->Add(declination_row, 0, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    top->Add(result, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* ok = new wxButton(this, wxID_OK, make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_ok)));
    ok->SetDefault();
    top->Add(ok, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    // Each choice carries its row in satellite_table as data, and update_orientation uses that
    // number to index the table.
    for (std::size_t i = 0; i < satellite_count; ++i)
        satellite->add_choice(wxString::FromUTF8(satellite_table[i].name), int(i));
    satellite->SetSelection(0);
    // The data of the two choices is a sign, 1 or -1, by which update_orientation multiplies the
    // declination.
    east_west->add_choice(goes_text(45), 1);
    east_west->add_choice(goes_text(46), -1);
    east_west->select_by_data(-1);
    declination->ChangeValue("0");

    // The numbers are written in the user's locale because update_orientation parses them in the
    // same one; using two different locales would misread the decimal separator.
    const std::locale user = Tev::get_language_locale(-1);
    auto write = [&](MyTextCtrl* text, double value, unsigned digits) {
        std::ostringstream out;
        out.imbue(user);
        Tev::float_to_stream(out, value, digits);
        text->ChangeValue(wxString::FromUTF8(out.str().c_str()));
    };
    write(latitude, lat, 9);
    write(longitude, lon, 9);
    write(altitude, alt, 7);
    // The declination is split into a size and a sign: -12.5 shows as 12.5 with the choice whose
    // data is -1. It is computed here from the opening position only; a later edit of latitude or
    // longitude leaves it as it stands.
    const double d = magnetic_declination(lat, lon);
    write(declination, std::fabs(d), 7);
    east_west->select_by_data(d >= 0 ? 1 : -1);

    // The id range takes in every input of the dialog, so a single handler serves the text fields
    // and both choices.
    Bind(wxEVT_TEXT, &DlgAlignAntenna::on_input_changed, this, id_first, id_last);
    Bind(wxEVT_CHOICE, &DlgAlignAntenna::on_input_changed, this, id_first, id_last);
    // ChangeValue and SetSelection send no events, so the first result has to be asked for
    // explicitly once all inputs are filled.
    initialising = false;
    update_orientation();
}

// Returns null for an id that is not one of the four text fields.
Tev::Gui::MyTextCtrl* DlgAlignAntenna::get_text(int id) const
{
    switch (id) {
    case id_latitude: return latitude;
    case id_longitude: return longitude;
    case id_altitude: return altitude;
    case id_declination: return declination;
    default: return nullptr;
    }
}

void DlgAlignAntenna::on_input_changed(wxCommandEvent&)
{
    if (!initialising)
        update_orientation();
}

// Recomputes the antenna's direction from all inputs at once and shows it. It runs at the end of
// construction and after each edit, so it meets half-typed numbers as a matter of course.
void DlgAlignAntenna::update_orientation()
{
    try {
        // Without a valid table row there is nothing to aim at, and the last result stays.
        const int row = satellite->get_selected_data();
        if (row < 0 || std::size_t(row) >= satellite_count)
            return;
        const std::locale user = Tev::get_language_locale(-1);
        // An emptied field counts as 0; other text must parse as a number in the user's locale, or
        // the exception ends this update.
        auto read = [&](Tev::Gui::MyTextCtrl* text) {
            const std::string value = text->GetValue().utf8_string();
            return value.empty() ? 0.0 : Tev::str_to_double(value.c_str(), user, true);
        };
        // All four fields are read before anything is shown, so a bad one cannot leave a partly
        // updated result.
        const double lat = read(latitude), lon = read(longitude), alt = read(altitude), d = read(declination);
        const auto orientation =
            orient_antenna(lat, lon, alt, satellite_table[row], d * east_west->get_selected_data());
        auto document = orientation_document(orientation);
        result_html = html_of(*document);
        Tev::Gui::show_html_document(result, *document);
    } catch (const std::exception&) {
        // A text that is no number leaves the last result.
    }
}

// ---- the page ----

GoesSubPanel::GoesSubPanel(Deployment* deployment) : SubPanelBase(deployment, goes_strings()), timer(this, id_timer)
{
    using namespace Tev::Gui;
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Makes a titled box with a two-column grid inside. The caller needs both: the box goes into
    // the page's layout, while the grid, handed back through the reference, receives the rows.
    auto box = [&](uint4 title, wxSizer*& grid_out) {
        auto* sizer = new wxStaticBoxSizer(wxVERTICAL, this, goes_text(title));
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        grid->AddGrowableCol(1);
        sizer->Add(grid, 1, wxEXPAND | wxALL, 5);
        grid_out = grid;
        return sizer;
    };
    auto row = [&](wxSizer* grid, uint4 label, wxWindow* control, bool expand = false) {
        grid->Add(new wxStaticText(this, wxID_ANY, goes_text(label)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 0, expand ? wxEXPAND : 0);
    };

    // The general options take two rows of two label and control pairs:
    // one pair a row would leave the report too little of the page.
    auto* general_box = new wxStaticBoxSizer(wxVERTICAL, this, goes_text(2));
    auto* general = new wxFlexGridSizer(4, 10, 5);
    general->AddGrowableCol(1);
    general->AddGrowableCol(3);
    general_box->Add(general, 1, wxEXPAND | wxALL, 5);
    enabled = new MyCheckBox(this, id_enabled, goes_text(3));
    // The check box has its own label, so it takes the first cell alone and the spacer fills the
    // second. That puts the port's label in the third column; without the spacer the following
    // pairs would shift by one cell and labels would land in the growable columns.
    general->Add(enabled, 0, wxALIGN_CENTER_VERTICAL);
    general->Add(10, 10);
    com_port = new MyChoice(this, id_com_port);
    row(general, 4, com_port);
    platform_id = new MyTextCtrl(this, id_platform_id);
    // At most eight hexadecimal digits can be typed. Lower case is accepted here and turned into
    // upper case when on_platform_id_changed stores it.
    platform_id->SetMaxLength(8);
    platform_id->set_char_filter("0123456789ABCDEFabcdef", MyTextCtrl::FilterMode::include);
    row(general, 5, platform_id, true);
    goes_time = new MyTextCtrl(this, id_goes_time, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    row(general, 6, goes_time, true);
    top->Add(general_box, 0, wxEXPAND | wxALL, 10);

    // The two transmission boxes one above the other: side by side (each
    // interval four fields wide) they took twice the page's default width.
    auto* boxes = new wxBoxSizer(wxVERTICAL);
    wxSizer* self_timed = nullptr;
    auto* self_box = box(7, self_timed);
    self_timed_channel = new MySpinCtrl(this, id_self_timed_channel, 0, 566, 1);
    row(self_timed, 8, self_timed_channel);
    self_timed_baud = new MyChoice(this, id_self_timed_baud);
    row(self_timed, 9, self_timed_baud);
    tx_rate = new GoesSubPanelHelpers::GoesInterval(this, id_tx_rate, true);
    row(self_timed, 10, tx_rate);
    tx_offset = new GoesSubPanelHelpers::GoesInterval(this, id_tx_offset, false);
    row(self_timed, 11, tx_offset);
    tx_window = new MySpinCtrl(this, id_tx_window, 1, 240, 1);
    row(self_timed, 12, tx_window);
    boxes->Add(self_box, 0, wxEXPAND | wxBOTTOM, 10);

    wxSizer* random = nullptr;
    auto* random_box = box(13, random);
    random_channel = new MySpinCtrl(this, id_random_channel, 0, 566, 0);
    row(random, 14, random_channel);
    random_baud = new MyChoice(this, id_random_baud);
    row(random, 15, random_baud);
    random_tx_rate = new GoesSubPanelHelpers::GoesInterval(this, id_random_tx_rate, false);
    row(random, 16, random_tx_rate);
    repeat_count = new MySpinCtrl(this, id_repeat_count, 1, 3, 1);
    row(random, 17, repeat_count);
    boxes->Add(random_box, 0, wxEXPAND);
    top->Add(boxes, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

    status_window = new MyHtmlWindow(this, id_status);
    // The report needs room of its own below the boxes.
    status_window->SetMinSize(wxSize(-1, 220));
    top->Add(status_window, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(top);

    Bind(wxEVT_CHECKBOX, &GoesSubPanel::on_enabled_changed, this, id_enabled);
    Bind(wxEVT_CHOICE, &GoesSubPanel::on_com_port_changed, this, id_com_port);
    Bind(wxEVT_CHOICE, &GoesSubPanel::on_self_timed_baud_rate_changed, this, id_self_timed_baud);
    Bind(wxEVT_CHOICE, &GoesSubPanel::on_random_baud_rate_changed, this, id_random_baud);
    Bind(wxEVT_TEXT, &GoesSubPanel::on_platform_id_changed, this, id_platform_id);
    // Interval events arrive with the id of the single field, not of the panel, so a range is
    // bound. For tx_rate it runs from 8956 to 8961 and ends just before tx_offset's own id, 8962;
    // widening it would make the ranges overlap.
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &GoesSubPanel::on_tx_rate_changed, this, id_tx_rate, id_tx_rate + 5);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &GoesSubPanel::on_tx_offset_changed, this, id_tx_offset,
         id_tx_offset + 5);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &GoesSubPanel::on_random_tx_rate_changed, this, id_random_tx_rate,
         id_random_tx_rate + 5);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &GoesSubPanel::on_self_timed_channel_changed, this,
         id_self_timed_channel);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &GoesSubPanel::on_tx_window_changed, this, id_tx_window);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &GoesSubPanel::on_random_channel_changed, this, id_random_channel);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &GoesSubPanel::on_repeat_count_changed, this, id_repeat_count);
    Bind(wxEVT_COMMAND_SET_FOCUS, &GoesSubPanel::on_control_focus, this, id_focus_first, id_focus_last);
    Bind(wxEVT_TIMER, &GoesSubPanel::on_timer, this, id_timer);
    Bind(Tev::Gui::EVT_MY_HTML_LINK, &GoesSubPanel::on_status_link_clicked, this, id_status);
    // No settings have been read yet, so this sets the controls to the state the rule gives for a
    // missing config.
    update_enables();
}

GoesSubPanel::~GoesSubPanel() { timer.Stop(); }

// Returns null for an id that is not a spin field of its own; the fields inside intervals are
// reached through get_interval. on_spin_changed filters the id before it uses the result
// unchecked.
Tev::Gui::MySpinCtrl* GoesSubPanel::get_spin(int id) const
{
    switch (id) {
    case id_self_timed_channel: return self_timed_channel;
    case id_tx_window: return tx_window;
    case id_random_channel: return random_channel;
    case id_repeat_count: return repeat_count;
    default: return nullptr;
    }
}

Tev::Gui::MyChoice* GoesSubPanel::get_choice(int id) const
{
    switch (id) {
    case id_com_port: return com_port;
    case id_self_timed_baud: return self_timed_baud;
    case id_random_baud: return random_baud;
    default: return nullptr;
    }
}

GoesSubPanelHelpers::GoesInterval* GoesSubPanel::get_interval(int id) const
{
    switch (id) {
    case id_tx_rate: return tx_rate;
    case id_tx_offset: return tx_offset;
    case id_random_tx_rate: return random_tx_rate;
    default: return nullptr;
    }
}

// Loads the page from the settings manager and can run again to refresh it. It throws if the
// manager or its device description is missing. Config and status are handled separately, so
// either may be absent while the other is still shown.
void GoesSubPanel::refresh_from_settings()
{
    auto manager = device->get_settings_manager();
    if (!manager)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
    if (!manager->get_description())
        throw Tev::SharedPtrException<Tev::Tunevo::DeviceDesc>();
    refresh_interval = manager->get_description()->get_refresh_interval();

    // Filling the controls may raise change events. With the flag set, the handlers ignore them
    // instead of writing half-loaded values back and reporting edits the user never made.
    updating = true;
    try {
        config = get_setting(192);
        status = get_setting(193);
        if (config) {
            enabled->SetValue(config->get_component(0)->get_uint4() != 0);
            platform_id->ChangeValue(make_wx_string(plain_text(*config, 4)));
            com_port->fill_from_component(*config, 1);
            self_timed_channel->set_value(config->get_comp_int4(8));
            self_timed_baud->fill_from_component(*config, 7);
            tx_rate->set_from_setting(config, 10);
            tx_offset->set_from_setting(config, 11);
            tx_window->set_value(config->get_comp_int4(2));
            random_channel->set_value(config->get_comp_int4(6));
            random_baud->fill_from_component(*config, 5);
            random_tx_rate->set_from_setting(config, 9);
            repeat_count->set_value(config->get_comp_int4(3));
        }
        if (status) {
            goes_time->ChangeValue(make_wx_string(display_text(*status, 1)));
            update_status_report();
        }
        update_enables();
    } catch (...) {
        // The flag must be cleared on failure too, or the handlers would go on ignoring the user's
        // edits.
        updating = false;
        throw;
    }
    updating = false;
    // An interval of 0 means the status is not polled. A timer that is already running is left
    // alone, so repeated refreshes do not keep pushing the next tick back.
    if (refresh_interval != 0 && !timer.IsRunning())
        timer.Start(int(refresh_interval));
}

// Derives which controls are usable from the stored config, not from the controls, so an edit must
// be written to config before this runs. Without config the view keeps its defaults. The rule
// answers for four groups: the check box, the general fields with both channels, the self-timed
// details and the random details.
void GoesSubPanel::update_enables()
{
    GoesSubPanelHelpers::goes_config view;
    if (config) {
        view.exists = true;
        view.enabled = config->get_component(0)->get_uint4();
        view.self_timed_channel = uint2(config->get_comp_int4(8));
        view.random_channel = uint2(config->get_comp_int4(6));
    }
    const auto e = GoesSubPanelHelpers::goes_rule(view);
    enabled->Enable(e.check_box);
    // The two channel fields belong to the general group, so the rule for the self-timed or random
    // details never locks the channel on which it is based.
    for (wxWindow* w : std::initializer_list<wxWindow*>{platform_id, com_port, self_timed_channel, random_channel})
        w->Enable(e.general);
    for (wxWindow* w : std::initializer_list<wxWindow*>{self_timed_baud, tx_rate, tx_offset, tx_window})
        w->Enable(e.self_timed);
    for (wxWindow* w : std::initializer_list<wxWindow*>{random_baud, random_tx_rate, repeat_count})
        w->Enable(e.random);
}

// Re-evaluates the enabled state whichever page changed, and adds no messages of its own.
void GoesSubPanel::on_settings_changed(SubPanelBase*, std::vector<StrAsc>&) { update_enables(); }

// Rebuilds the report from the status setting as it stands, after a refresh or a successful poll.
// The report object is created on first use and then updated in place.
void GoesSubPanel::update_status_report()
{
    if (!status)
        return;
    if (!report)
        report = std::make_unique<GoesSubPanelHelpers::GoesReport>();
    GoesSubPanelHelpers::goes_status values;
    // These components go in as display text; one the setting lacks becomes an empty string.
    for (int component : {2, 4, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 22, 23, 25, 27})
        values.texts[component] = display_text(*status, uint4(component));
    // These three are passed as numbers instead of text. The size check leaves a missing component
    // at its default in values.
    for (int component : {3, 5, 7})
        if (uint4(component) < status->size())
            values.singles[component] = status->get_component_float(uint4(component));
    report->update(values, Tev::get_language_locale(-1));
    report_html = html_of(*report->get_document());
    Tev::Gui::show_html_document(status_window, *report->get_document());
}

// Call this after the new value is in config, since the deployment checks the settings when it is
// told of a change.
void GoesSubPanel::changed() { deployment->on_sub_panel_changed(this); }

void GoesSubPanel::on_enabled_changed(wxCommandEvent&)
{
    // Nothing is stored while the page is loading itself or before a config setting exists. The
    // other edit handlers begin with the same test.
    if (updating || !config)
        return;
    config->get_component(0)->set_int4(enabled->GetValue() ? 1 : 0);
    changed();
}

// Shared by the three choices. The id picks the component, with the same pairs as in
// refresh_from_settings: id_self_timed_baud, for example, stores into component 7. The value
// stored is the data attached to the selected entry, not its position in the list.
void GoesSubPanel::on_choice_changed(wxCommandEvent& event)
{
    if (updating || !config)
        return;
    uint4 component = 0;
    switch (event.GetId()) {
    case id_com_port: component = 1; break;
    case id_self_timed_baud: component = 7; break;
    case id_random_baud: component = 5; break;
    default: return;
    }
    config->get_component(component)->set_int4(get_choice(event.GetId())->get_selected_data());
    changed();
}

void GoesSubPanel::on_platform_id_changed(wxCommandEvent&)
{
    if (updating || !config)
        return;
    // Typing 1a2b3c4d stores 1A2B3C4D; the field itself keeps what was typed.
    config->get_component(4)->set_formatted(StrAsc(platform_id->GetValue().Upper().utf8_string().c_str()), false);
    changed();
}

void GoesSubPanel::on_spin_changed(wxCommandEvent& event)
{
    if (updating || !config)
        return;
    // The handlers take a plain command event, so the cast recovers the spin event and its
    // validity. An invalid entry is dropped: config keeps the last valid value and the deployment
    // is not told.
    auto* spin_event = dynamic_cast<Tev::Gui::MySpinCtrlChangedEvent*>(&event);
    if (spin_event != nullptr && !spin_event->get_valid())
        return;
    uint4 component = 0;
    switch (event.GetId()) {
    case id_self_timed_channel: component = 8; break;
    case id_tx_window: component = 2; break;
    case id_random_channel: component = 6; break;
    case id_repeat_count: component = 3; break;
    default: return;
    }
    config->get_component(component)->set_int4(int4(get_spin(event.GetId())->get_value()));
    changed();
}

void GoesSubPanel::on_interval_changed(wxCommandEvent& event)
{
    if (updating || !config)
        return;
    auto* spin_event = dynamic_cast<Tev::Gui::MySpinCtrlChangedEvent*>(&event);
    if (spin_event != nullptr && !spin_event->get_valid())
        return;
    const int id = event.GetId();
    // The field's id is matched to its interval by order: below 8962 is tx_rate, below 8968 is
    // tx_offset, the rest is random_tx_rate. The hours field of tx_offset, 8962 + 2 = 8964, fails
    // the first test and passes the second. This depends on the order of the ids in ControlId.
    GoesSubPanelHelpers::GoesInterval* interval = id < id_tx_offset ? tx_rate
                                                  : id < id_tx_window ? tx_offset
                                                                      : random_tx_rate;
    interval->write_to_setting();
    changed();
}

// Shows the description of the component behind the focused control. An id without a component,
// such as the status window's, leaves the present description in place.
void GoesSubPanel::on_control_focus(wxCommandEvent& event)
{
    const int id = event.GetId();
    // The time field shows a component of status, not of config, so it is handled before the test
    // for config and works without one.
    if (id == id_goes_time) {
        if (status)
            show_component_description(status, 1);
        return;
    }
    if (!config)
        return;
    int component = -1;
    // For intervals the focus comes from an inner field, hence the ranges: 8956 + 3 = 8959, the
    // minutes of tx_rate, leads to component 10.
    if (id == id_enabled) component = 0;
    else if (id == id_com_port) component = 1;
    else if (id == id_platform_id) component = 4;
    else if (id == id_self_timed_channel) component = 8;
    else if (id == id_self_timed_baud) component = 7;
    else if (id >= id_tx_rate + 1 && id <= id_tx_rate + 4) component = 10;
    else if (id >= id_tx_offset + 1 && id <= id_tx_offset + 4) component = 11;
    else if (id == id_tx_window) component = 2;
    else if (id == id_random_channel) component = 6;
    else if (id == id_random_baud) component = 5;
    else if (id >= id_random_tx_rate + 1 && id <= id_random_tx_rate + 4) component = 9;
    else if (id == id_repeat_count) component = 3;
    if (component >= 0)
        show_component_description(config, uint4(component));
}

// Gathers what may_poll needs to decide: whether a poll is under way, the status window, and
// whether there is a status setting to read.
poll_state GoesSubPanel::get_poll_state() const
{
    return status_poll_state(polling, status_window, !status.is_null());
}

void GoesSubPanel::on_timer(wxTimerEvent&)
{
    // A tick that cannot poll says nothing: the next one tries again.
    try {
        if (!may_poll(get_poll_state(), goes_poll))
            return;
        auto manager = device->get_settings_manager();
        if (manager->get_session().is_null())
            return;
        // Set before the poll starts, so that a completion arriving during start() is not
        // overwritten afterwards.
        polling = true;
        add_setting(status);
        start(manager->get_session(), manager->get_security_code());
    } catch (const std::exception&) {
        // The poll did not get under way, so the flag must not go on claiming that one is running.
        polling = false;
    }
}

// Clears the flag whatever the outcome, so later ticks can poll again. After a failure the last
// report stays on screen.
void GoesSubPanel::on_poll_complete(int4 outcome)
{
    polling = false;
    if (outcome == outcome_success)
        update_status_report();
}

void GoesSubPanel::on_status_link_clicked(Tev::Gui::MyHtmlWindowLinkEvent& event)
{
    // Stops the window from following the link itself; the link serves purely as a button for the
    // dialog, and its target is not looked at.
    event.set_default_handling(false);
    open_alignment_dialog();
}

// Does nothing until a status setting has been read. The dialog gets latitude, longitude and
// altitude from components 8, 9 and 10 as plain numbers, so later polls do not change the position
// it is working with.
void GoesSubPanel::open_alignment_dialog()
{
    if (!status)
        return;
    DlgAlignAntenna dialog(this, component_double(*status, 8), component_double(*status, 9),
                           component_double(*status, 10));
    dialog.CentreOnParent(wxBOTH);
    Tev::Gui::show_modal(dialog);
}

} // namespace DevKvu
