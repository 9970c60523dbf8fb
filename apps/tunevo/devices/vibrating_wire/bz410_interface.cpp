/*
 * Supplies the BZ410 interface's notebook pages: a deployment page for its settings, an
 * operating-system page and a diagnose page, with the table that fits the shared diagnose page to
 * this device. The deployment page is driven by one list of controls: the constructor makes the
 * widgets from it, fill_controls() ties each entry to a setting, and on_edit() writes changes back
 * to that setting. The base flow calls in through load_controls(), update_state() and
 * show_load_failure(). Handlers test loaded before they touch the settings, because the widgets
 * exist before the settings do.
 */
#include "apps/tunevo/devices/vibrating_wire/bz410_interface.h"

#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/common/deployment_flow.h"
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/vibrating_wire/diagnose_panel.h"
#include "apps/tunevo/devices/notebook_steps.h"
#include "gui/common_strings.h"
#include "foundation/exceptions.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/protocol/session.h"
#include "tunevo/settingcomp/comp_base.h"

#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <map>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::Setting;
using Tev::Tunevo::SettingsManager;
namespace Rules = Tev::VibratingWire;

namespace Bz4xx {

// Named: the module's files share unity batches.
namespace bz410_panel {

wxString bz_text(uint4 id) { return make_wx_string(Rules::bz410_text(id)); }

// The frame's page-step commands (Ctrl+Tab, Ctrl+Shift+Tab).
constexpr int bz410_next_page = 10400;
constexpr int bz410_previous_page = 10399;

// The numbers are positions in the BZ410 string table; only Apply and Cancel come from the strings
// common to the program.
DeploymentKit::PanelTexts bz_panel_texts()
{
    DeploymentKit::PanelTexts texts;
    texts.apply = make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_apply));
    texts.cancel = make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_cancel));
    texts.defaults = bz_text(32);
    texts.read_file = bz_text(34);
    texts.summary = bz_text(36);
    texts.saved = Rules::bz410_text(57);
    texts.cancelled = Rules::bz410_text(56);
    texts.save_failed = Rules::bz410_text(55);
    texts.choose_summary = bz_text(58);
    texts.application_error = bz_text(60);
    texts.summary_title = bz_text(59);
    texts.error_caption = bz_text(60);
    return texts;
}

// The page on which the interface's settings are edited. Widgets are found by control id through
// FindWindow() and settings by the same id through bound(), so an id must be unique within the
// panel and agree with the control list.
class deployment_panel : public DeploymentKit::DeploymentFlow {
public:
    deployment_panel(DevBz4xx& device, wxNotebook* notebook, DeviceHost& host,
                     const SharedPtr<SettingsManager>& manager);
    wxNotebook* get_pages() const { return pages; }

private:
    void load_controls() override;
    void show_load_failure(const std::exception& error) override;
    void update_state() override;
    // The kit's load and state steps, under this panel's names.
    void fill_controls();
    void update_controls();

    // Throws when the control has no setting, which is the case for every id until fill_controls()
    // has succeeded.
    Setting& bound(uint4 control_id) const;
    void fill_enum_choice(uint4 control_id);
    void show_help();

    void on_edit(wxCommandEvent& event);
    void on_control_focus(wxCommandEvent& event);
    void on_step(wxCommandEvent& event);

    wxNotebook* pages = nullptr;
    // Keyed by control id and filled as a whole by fill_controls(). The settings are shared with
    // the manager, so an edit through this map is an edit of the manager's setting.
    std::map<uint4, SharedPtr<Setting>> settings;
    // Help for the control that last took the focus; show_help() displays it only once the
    // settings are loaded.
    StrAsc help_text;
};

deployment_panel::deployment_panel(DevBz4xx& device, wxNotebook* notebook, DeviceHost& host,
                                   const SharedPtr<SettingsManager>& manager)
    : DeploymentFlow(notebook, device, host, manager,
                     {DevBz4xx::id_help, DevBz4xx::id_apply, DevBz4xx::id_cancel, DevBz4xx::id_defaults,
                      DevBz4xx::id_read_file, DevBz4xx::id_summary},
                     bz_panel_texts(), DeploymentKit::ApplySnapshot::all_settings)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    pages = new wxNotebook(this, DevBz4xx::id_pages, wxDefaultPosition, wxDefaultSize, 0, wxS("notebook"));
    sizer->Add(pages, 3, wxEXPAND | wxALL, 10);

    // Keyed by the string numbers of the titles: a control's page and group fields hold the same
    // numbers, so its parent and grid are found without a second table. A page number must be one
    // of the two in the loop below, or the lookup would create an entry with a null parent.
    std::map<uint4, wxWindow*> page_of;
    std::map<uint4, wxSizer*> grid_of;
    std::map<uint4, wxStaticBoxSizer*> group_of;
    wxBoxSizer* groups = nullptr;
    for (uint4 title : {38u, 53u}) {
        auto* page = new wxPanel(pages, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                                 wxS("panel"));
        auto* box = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        box->Add(grid, 0, wxALL, 10);
        // Only this page gets a row for group boxes, so a control that names a group has to belong
        // to page 53.
        if (title == 53) {
            groups = new wxBoxSizer(wxHORIZONTAL);
            box->Add(groups, 0, wxALL, 10);
        }
        page->SetSizer(box);
        // The count is taken before the page is added, so it is zero for the first page alone and
        // that page is selected.
        pages->AddPage(page, bz_text(title), pages->GetPageCount() == 0);
        page_of[title] = page;
        grid_of[title] = grid;
    }
    for (const Rules::DeploymentControl& control : Rules::bz410_deployment_controls()) {
        // No widget is made for such an entry, but fill_controls() still binds its setting.
        if (control.kind == Rules::ControlKind::none)
            continue;
        wxWindow* parent = page_of[control.page];
        wxSizer* grid = grid_of[control.page];
        if (control.group != 0) {
            // A reference into the map: the box made for a group's first control is stored here
            // and found again by the later ones.
            auto& group = group_of[control.group];
            if (group == nullptr) {
                group = new wxStaticBoxSizer(wxVERTICAL, parent, bz_text(control.group));
                groups->Add(group, 0, wxRIGHT, 10);
                auto* group_grid = new wxFlexGridSizer(2, 10, 5);
                group->Add(group_grid, 0, wxALL, 5);
            }
            // Grouped controls are children of the static box itself, not of the page, as
            // wxWidgets expects for controls inside a box.
            parent = group->GetStaticBox();
            // Item 0 is the grid added when the box was made, so nothing may be put in front of
            // it. The size_t cast selects the overload that takes an index; a bare 0 could also be
            // read as a null pointer.
            grid = group->GetItem(size_t(0))->GetSizer();
        }
        wxWindow* made = nullptr;
        const int id = int(control.control_id);
        switch (control.kind) {
        // Wide enough for a station name or an operating-system version.
        case Rules::ControlKind::text:
            made = new Tev::Gui::MyTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(180, -1));
            break;
        case Rules::ControlKind::read_only_text:
            made = new Tev::Gui::MyTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(180, -1), wxTE_READONLY);
            break;
        case Rules::ControlKind::choice:
            made = new Tev::Gui::MyChoice(parent, id);
            break;
        default:
            // Starts at the minimum; the stored value arrives with fill_controls().
            made = new Tev::Gui::MySpinCtrl(parent, id, control.min_value, control.max_value, control.min_value,
                                            wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS);
            break;
        }
        grid->Add(new wxStaticText(parent, wxID_ANY, bz_text(control.label)), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(made);
    }

    sizer->Add(help_window, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(make_button_row(), 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    help_window->SetPage(bz_text(54));

    // The range must run upwards, and the two commands are adjacent: 10399 steps back and 10400
    // forward.
    Bind(wxEVT_MENU, &deployment_panel::on_step, this, bz410_previous_page, bz410_next_page);
    // Cancel with changes asks whether to apply them instead.
    ask_before_cancel();
    // This is a command event, so it reaches the panel from the child that took the focus. The
    // range takes in the buttons as well as the setting controls, since both have help.
    Bind(wxEVT_COMMAND_SET_FOCUS, &deployment_panel::on_control_focus, this, 5999, 6027);
    // Edits are caught by id range, so a new editable control needs an id between these two. Spin
    // controls have no binding of their own and are heard through the text event.
    Bind(wxEVT_TEXT, &deployment_panel::on_edit, this, Rules::id_station_name, Rules::id_ch2_excitation);
    Bind(wxEVT_CHOICE, &deployment_panel::on_edit, this, Rules::id_station_name, Rules::id_ch2_excitation);
    // Kept last: loading looks the controls up by id, so they must all have been made by then.
    join_manager();
}

Setting& deployment_panel::bound(uint4 control_id) const
{
    auto found = settings.find(control_id);
    if (found == settings.end() || !found->second)
        throw Tev::SharedPtrException<Setting>();
    return *found->second;
}

void deployment_panel::fill_enum_choice(uint4 control_id)
{
    // The cast is unchecked; the control list must give this id the kind choice.
    auto* control = static_cast<Tev::Gui::MyChoice*>(FindWindow(int(control_id)));
    const Setting& setting = bound(control_id);
    // Filled once: a revert or a summary file only selects again.
    if (control->GetCount() == 0)
        control->set_enumeration(setting, 0);
    // Cleared first, so that the earlier selection does not remain when the list has no entry for
    // the stored value.
    control->SetSelection(wxNOT_FOUND);
    control->select_by_data(setting.get_component(0)->get_int4());
}

void deployment_panel::load_controls() { fill_controls(); }

void deployment_panel::fill_controls()
{
    // Setting numbers mean something only for this device type, so the type is checked before any
    // lookup.
    if (manager->get_device_type() != Rules::bz410_device_type_code)
        throw std::runtime_error("not a BZ410 Series interface");
    // Collected aside and moved into place only when each lookup has succeeded. A throw halfway
    // leaves the earlier map as it was instead of a half-filled one.
    std::map<uint4, SharedPtr<Setting>> found;
    for (const Rules::DeploymentControl& control : Rules::bz410_deployment_controls()) {
        // A control carries a panel number, and the catalogue's major version decides which
        // setting that number stands for. An empty result means that the version has no numbers.
        const auto identifier =
            Rules::lookup_setting(Rules::bz410_setting_numbers(), manager->get_major_version(), control.panel_number);
        if (!identifier)
            throw std::runtime_error("no setting numbers for this catalogue version");
        SharedPtr<Setting> setting = manager->get_setting(*identifier);
        if (!setting)
            throw Tev::SharedPtrException<Setting>();
        found[control.control_id] = setting;
    }
    settings = std::move(found);
    for (const Rules::DeploymentControl& control : Rules::bz410_deployment_controls()) {
        const auto* component = bound(control.control_id).get_component(0).get();
        switch (control.kind) {
        case Rules::ControlKind::text:
        case Rules::ControlKind::read_only_text:
            // ChangeValue() sends no text event, whereas SetValue() would and so would look like
            // an edit by the user.
            static_cast<wxTextCtrl*>(FindWindow(int(control.control_id)))
                ->ChangeValue(make_wx_string(component->get_formatted()));
            break;
        case Rules::ControlKind::spin:
            static_cast<Tev::Gui::MySpinCtrl*>(FindWindow(int(control.control_id)))
                ->show_stored(component->get_uint2());
            break;
        case Rules::ControlKind::choice:
            fill_enum_choice(control.control_id);
            break;
        default:
            break;
        }
    }
    // Drops help that belonged to the earlier state; the pane stays blank until a control takes
    // the focus.
    help_text.clear();
}

void deployment_panel::show_load_failure(const std::exception&)
{
    // Silent: the page stays unbound and says it waits for the settings.
    help_window->SetPage(bz_text(54));
}

void deployment_panel::update_state() { update_controls(); }

void deployment_panel::update_controls()
{
    const bool changes = loaded && manager->has_changes();
    // Cancel also works before the settings have arrived, so the user can leave while waiting. Not
    // loaded: Cancel on, Apply off. Loaded without changes: both off. With changes: both on.
    get_button(DevBz4xx::id_cancel)->Enable(changes || !loaded);
    get_button(DevBz4xx::id_apply)->Enable(changes);
    // From here on bound() is used, which would throw on an empty map.
    if (!loaded)
        return;
    auto* protocol = static_cast<Tev::Gui::MyChoice*>(FindWindow(int(Rules::id_protocol)));
    // Taken from the control, not from the setting; a negative value means that nothing is
    // selected and is passed on as an empty optional.
    const int selected = protocol->get_selected_data();
    const Rules::RadioControlState state = Rules::radio_control_state(
        DeploymentKit::setting_text(bound(Rules::id_radio_setting)).c_str(),
        selected >= 0 ? std::optional<int>(selected) : std::nullopt);
    for (const Rules::DeploymentControl& control : Rules::bz410_deployment_controls())
        if (Rules::is_radio_control(control.control_id))
            FindWindow(int(control.control_id))->Enable(state.radio_enabled);
    // Set after the loop, so that this narrower rule has the last word if the address is itself
    // one of the radio controls.
    FindWindow(int(Rules::id_radio_address))->Enable(state.radio_address_enabled);
    // The upper limit depends on the radio state, so it is renewed at each update and not fixed
    // when the control is made.
    static_cast<Tev::Gui::MySpinCtrl*>(FindWindow(int(Rules::id_net_address)))->set_range(0, state.net_address_max);
    show_help();
}

void deployment_panel::show_help()
{
    help_window->SetPage(loaded ? make_wx_string(help_text) : bz_text(54));
}

void deployment_panel::on_edit(wxCommandEvent& event)
{
    // Text events can also come from the program's own filling of the controls, or before there is
    // a setting to write to.
    if (!loaded || updating)
        return;
    const Rules::DeploymentControl* control = Rules::find_deployment_control(uint4(event.GetId()));
    // The bound id range may include ids that are not in the list, and entries that are shown only
    // must not be written back.
    if (control == nullptr || control->conversion == Rules::Conversion::shown_only)
        return;
    try {
        Setting& setting = bound(control->control_id);
        auto* component = setting.get_component(0).get();
        wxWindow* window = FindWindow(event.GetId());
        switch (control->kind) {
        case Rules::ControlKind::text:
            component->set_formatted(StrAsc(static_cast<wxTextCtrl*>(window)->GetValue().utf8_string().c_str()));
            break;
        case Rules::ControlKind::spin:
            component->set_uint2(uint2(static_cast<Tev::Gui::MySpinCtrl*>(window)->get_value()));
            break;
        case Rules::ControlKind::choice: {
            const int data = static_cast<Tev::Gui::MyChoice*>(window)->get_selected_data();
            // The item's number is written in the form its setting takes. With data 3, the text
            // conversion hands over the string "3", while the others store the number 3 at their
            // own width. The casts do not check the range, so the item data must fit: a uint1
            // holds 0 to 255.
            switch (control->conversion) {
            case Rules::Conversion::text:
                setting.read_formatted_str(StrAsc(std::to_string(data).c_str()), false);
                break;
            case Rules::Conversion::int4:
                component->set_int4(data);
                break;
            case Rules::Conversion::int2:
                component->set_int2(int2(data));
                break;
            default:
                component->set_uint1(uint1(data));
                break;
            }
            break;
        }
        default:
            return;
        }
    } catch (const std::exception&) {
        // The component refused the value; it keeps its own.
    }
    // Runs after a refused value too, since the catch falls through to here; only the early
    // returns skip it.
    after_edit();
}

void deployment_panel::on_control_focus(wxCommandEvent& event)
{
    // Skipped first, so the event goes on to other handlers whichever branch is taken below.
    event.Skip();
    if (!loaded) {
        help_window->SetPage(bz_text(54));
        return;
    }
    // Emptied before the choice, so a control without help blanks the pane instead of keeping its
    // neighbour's text.
    help_text.clear();
    switch (event.GetId()) {
    case DevBz4xx::id_apply: help_text = Rules::bz410_text(30); break;
    case DevBz4xx::id_cancel: help_text = Rules::bz410_text(31); break;
    case DevBz4xx::id_defaults: help_text = Rules::bz410_text(33); break;
    case DevBz4xx::id_read_file: help_text = Rules::bz410_text(35); break;
    case DevBz4xx::id_summary: help_text = Rules::bz410_text(37); break;
    default:
        // Setting controls take their help from the description in the catalogue. That may be a
        // file, hence the library's folder, which is passed empty when there is no library.
        if (Rules::find_deployment_control(uint4(event.GetId())) != nullptr) {
            const Setting& setting = bound(uint4(event.GetId()));
            const auto& library = manager->get_library();
            help_text = DeploymentKit::description_help(setting.get_component_description(0u),
                                                        setting.get_component_description_is_file(0u),
                                                        library ? library->get_folder() : StrAsc());
        }
        break;
    }
    show_help();
}

void deployment_panel::on_step(wxCommandEvent& event)
{
    // A single handler serves both commands; the id gives the direction.
    Tev::Tunevo::DeviceHelpers::step_notebook_page(*pages, event, event.GetId() == bz410_next_page);
}

// A channel's measurement default (channel 0 or 1) from the session's
// settings: panel numbers 19 to 21 for channel 1, 22 to 24 for channel 2.
uint2 read_channel_setting(SettingsManager& manager, uint4 channel, uint4 offset)
{
    // Offset 0 is the begin frequency, 1 the end frequency and 2 the excitation. For the second
    // channel's excitation, channel 1 and offset 2 give 19 + 3 + 2 = 24.
    const auto identifier =
        Rules::lookup_setting(Rules::bz410_setting_numbers(), manager.get_major_version(), 19 + 3 * channel + offset);
    if (!identifier)
        throw Tev::MsgExcept("no setting numbers for this catalogue version");
    const SharedPtr<Setting> setting = manager.get_setting(*identifier);
    if (!setting)
        throw Tev::SharedPtrException<Setting>();
    return setting->get_component(0)->get_uint2();
}

uint2 read_channel_begin_frequency(SettingsManager& manager, uint4 channel)
{
    return read_channel_setting(manager, channel, 0);
}

uint2 read_channel_end_frequency(SettingsManager& manager, uint4 channel)
{
    return read_channel_setting(manager, channel, 1);
}

uint2 read_channel_excitation(SettingsManager& manager, uint4 channel)
{
    return read_channel_setting(manager, channel, 2);
}

} // namespace bz410_panel

DevBz4xx::DevBz4xx() : DevPelgramLogger(true, true, false)
{
    has_file_control = false;
}

void DevBz4xx::create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                                    const SharedPtr<Server>& server, const manager_handle& manager)
{
    // Tested before the deployment page is made, because the manager is dereferenced further down.
    if (!manager)
        throw Tev::SharedPtrException<SettingsManager>();
    // The order of these calls is the order of the tabs: deployment, the base class's pages,
    // operating system, diagnose.
    notebook->AddPage(new bz410_panel::deployment_panel(*this, notebook, host, manager), bz410_panel::bz_text(29),
                      false);
    DevPelgramLogger::create_logger_panels(address, notebook, host, server, manager);
    const auto session = manager->get_session();
    if (!session)
        throw Tev::SharedPtrException<Tev::Tunevo::SessionBase>();
    // An emulated session ends here, without the operating-system and diagnose pages.
    if (session->is_emulated())
        return;
    // The page can be null, in which case no tab is added.
    if (wxWindow* page = create_os_panel(notebook, host, server.get_rep()))
        notebook->AddPage(page, bz410_panel::bz_text(1), false);
    // A catalogue version without setting numbers is one the page cannot
    // read its channels from: the session goes on without it.
    if (Rules::lookup_setting(Rules::bz410_setting_numbers(), manager->get_major_version(), 19))
        notebook->AddPage(new diagnose_panel(notebook, host, server, manager), bz410_panel::bz_text(5), false);
}

void DevBz4xx::create_offline_panels(wxNotebook* notebook, DeviceHost& host, Server* server)
{
    DevPelgramLogger::create_offline_panels(notebook, host, server);
    // With empty server and manager handles the diagnose page has no session behind it; it also
    // carries a different title from the connected one.
    notebook->AddPage(new diagnose_panel(notebook, host, {}, {}), bz410_panel::bz_text(61), false);
}

// Called for its effect alone; the table it returns is not used.
void register_bz410_section() { Rules::bz410_strings(); }

const DiagnoseFace& bz410_face()
{
    // Built on the first call and kept for the life of the program, so the reference handed out
    // stays valid. Initialisation of a local static is thread-safe in C++.
    static const DiagnoseFace face = [] {
        // The braces value-initialise the structure, so a field not assigned below does not hold
        // an indeterminate value.
        DiagnoseFace made{};
        // The address of the accessor, not its result, so the table is fetched when a text is
        // needed.
        made.texts = &Rules::bz410_strings;
        made.spectrum_title = 9;
        made.hz = 10;
        made.mv_rms = 11;
        made.series_title = 6;
        made.seconds = 7;
        made.mvolts = 8;
        made.value_labels = {12, 13, 14, 15, 16, 68};
        made.channel = 2;
        made.mux = 3;
        made.options = 22;
        made.poll = 4;
        made.save = 24;
        made.export_button = 65;
        made.read_file = 34;
        made.too_busy = 28;
        made.save_title = 25;
        made.read_title = 62;
        made.export_title = 66;
        made.print_title = 26;
        made.print_text = 63;
        made.print_text_named = 64;
        made.options_title = 67;
        made.begin = 20;
        made.end = 21;
        made.excitation = 17;
        made.excitations = {{18, 0}, {19, 1}};
        made.time_series_option = 23;
        made.result_failed = 0;
        made.reason_text = nullptr;
        made.cancel = false;
        made.labels = &Rules::bz410_diagnostic_labels;
        made.id_spectrum_plot = diagnose_panel::id_spectrum_plot;
        made.id_first_value = diagnose_panel::id_peak_frequency;
        made.id_series_plot = diagnose_panel::id_time_series_plot;
        made.id_channel = diagnose_panel::id_channel;
        made.id_mux = diagnose_panel::id_mux;
        made.id_options = diagnose_panel::id_options;
        made.id_poll = diagnose_panel::id_poll;
        made.id_save = diagnose_panel::id_save;
        made.id_export = diagnose_panel::id_export;
        made.id_read_file = diagnose_panel::id_read_file;
        made.id_file_name = diagnose_panel::id_file_name;
        made.id_status = diagnose_panel::id_status;
        made.id_cancel = 6017;
        // Channel 1 from panel numbers 19 to 21, channel 2 from 22 to 24.
        made.channels = [](SettingsManager& manager) {
            // Positions count from 0 but the channel field from 1: entry 0 describes channel 1.
            // The settings are read at each call, so the requests follow the manager's present
            // values, and a missing setting throws through to the caller.
            std::vector<Rules::MeasurementRequest> channels(2);
            for (uint4 channel = 0; channel < 2; ++channel) {
                channels[channel].channel = channel + 1;
                channels[channel].begin = bz410_panel::read_channel_begin_frequency(manager, channel);
                channels[channel].end = bz410_panel::read_channel_end_frequency(manager, channel);
                channels[channel].excitation = bz410_panel::read_channel_excitation(manager, channel);
            }
            return channels;
        };
        made.plan = [](const Rules::MeasurementRequest& request) { return Rules::bz410_plan(request); };
        return made;
    }();
    return face;
}

} // namespace Bz4xx
