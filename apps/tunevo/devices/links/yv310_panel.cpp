/*
 * Builds the settings notebook for the YV310/YV315 and keeps it in step with the manager's
 * settings. The constructor turns the row tables into controls and row records; load_controls then
 * gives the records their settings and fills the controls. An edit goes from its handler into the
 * setting and on to after_edit, and a configuration choice also enables or disables the fields
 * that depend on it. check_settings judges the values shown and puts its warnings on the help
 * page; update_state offers Apply only without warnings and with changes pending. Neighbour ranges
 * are edited as a list but stored as one text setting.
 */
#include "apps/tunevo/devices/links/yv310_panel.h"

#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/core/port_rules.h"
#include "apps/tunevo/devices/links/core/yv310_texts.h"
#include "apps/tunevo/devices/links/sub_panel_base.h"
#include "apps/tunevo/devices/links/yv_base.h"
#include "apps/tunevo/devices/notebook_steps.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/core/common_texts.h"
#include "gui/modal.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/settingcomp/comp_string.h"

#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;

namespace DevYv {

// The base class call comes first, since connect_session is tested and used after it; without a
// session there is no manager for the page, and the method throws. The page goes in at index 0 and
// is selected, ahead of whatever pages are there by then. The notebook owns it as its parent.
void DevYv31x::create_session_panels(wxNotebook* notebook, DeviceHost& host, const Tev::SharedPtr<Server>& server,
                                     bool offline, const StrAsc& summary_file)
{
    Device::create_session_panels(notebook, host, server, offline, summary_file);
    if (!connect_session)
        throw Tev::SharedPtrException<Tev::Tunevo::DeviceHelpers::ConnectSession>();
    auto* page = new Yv310::DeploymentPanel(*this, notebook, host, connect_session->get_manager());
    notebook->InsertPage(0, page, make_wx_string(yv310_strings().get_string(yv310_deployment)), true);
}

} // namespace DevYv

namespace DevYv::Yv310 {

namespace yv310_panel_detail {

const StrAsc& text(uint4 id) { return yv310_strings().get_string(id); }
wxString wx_text(uint4 id) { return make_wx_string(text(id)); }

// A free function, because its result goes to the DeploymentFlow base constructor, before the
// panel's own members exist.
DeploymentKit::PanelTexts panel_texts()
{
    DeploymentKit::PanelTexts texts;
    texts.apply = wx_text(text_apply);
    texts.cancel = wx_text(text_cancel);
    texts.defaults = wx_text(text_factory_defaults);
    texts.read_file = wx_text(text_read_file);
    texts.summary = wx_text(text_summary);
    texts.saved = text(text_saved);
    texts.cancelled = text(text_cancelled);
    texts.save_failed = text(text_save_failed);
    texts.choose_summary = wx_text(text_choose_summary);
    texts.application_error = wxS("Settings Application Error");
    texts.summary_title = make_wx_string(Tev::Gui::current_settings_title("YV310/YV315"));
    texts.error_caption = wxS("YV310/YV315");
    return texts;
}

// password: typed text shown masked, as every password of the links.
enum class Kind { choice, spin, address, text, password, read_only };

// One line of a page as data. row leads to the setting id for the device's major version, while id
// is the window id by which the handlers find the record. minimum, maximum and initial are read
// only for Kind::spin; the other kinds carry zeros.
struct RowPlan {
    Row row;
    int id;
    uint4 label;
    Kind kind;
    int minimum, maximum, initial;
};

// The rows of each page in their order; the OS Version and the client port
// share the rows before them.
const RowPlan device_rows[] = {
    {row_ethernet_port, id_ethernet_port, text_ethernet_port, Kind::choice, 0, 0, 0},
    {row_ip_address, id_ip_address, text_ip_address, Kind::address, 0, 0, 0},
    {row_net_mask, id_net_mask, text_net_mask, Kind::address, 0, 0, 0},
    {row_default_gateway, id_default_gateway, text_default_gateway, Kind::address, 0, 0, 0},
    {row_telnet_password, id_telnet_password, text_telnet_password, Kind::password, 0, 0, 0},
    {row_security_code, id_security_code, text_security_code, Kind::spin, 0, 65535, 0},
};
// Lacks the client port, which the constructor puts beside the client address, so this page makes
// seven row records out of six entries.
const RowPlan pelgram_rows[] = {
    {row_pelgram_address, id_pelgram_address, text_pelgram_address, Kind::spin, 1, 4094, 1},
    {row_tcp_server, id_tcp_server, text_tcp_server, Kind::choice, 0, 0, 0},
    {row_tcp_server_port, id_tcp_server_port, text_tcp_server_port, Kind::spin, 1, 65000, 1},
    {row_tcp_client, id_tcp_client, text_tcp_client, Kind::choice, 0, 0, 0},
    {row_tcp_client_address, id_tcp_client_address, text_tcp_client_address, Kind::address, 0, 0, 0},
    {row_modbus_gateway, id_modbus_gateway, text_modbus_gateway, Kind::choice, 0, 0, 0},
};
// The limits bound what the spin fields accept, not what a device may hold. A stored port of
// 65100, for example, lies outside 1 to 65000, and check_settings then reports it and holds Apply
// back.
const RowPlan rs485_rows[] = {
    {row_rs485_configuration, id_rs485_configuration, text_rs485_configuration, Kind::choice, 0, 0, 0},
    {row_rs485_baud_rate, id_rs485_baud_rate, text_rs485_baud_rate, Kind::choice, 0, 0, 0},
    {row_rs485_server_port, id_rs485_server_port, text_rs485_server_port, Kind::spin, 1, 65000, 1},
    {row_rs485_app_id, id_rs485_app_id, text_app_id, Kind::spin, 1, 65000, 1},
    {row_rs485_beacon, id_rs485_beacon, text_rs485_beacon, Kind::spin, 0, 65535, 0},
    {row_rs485_verify, id_rs485_verify, text_rs485_verify, Kind::spin, 0, 65535, 0},
};
const RowPlan rs232_rows[] = {
    {row_rs232_configuration, id_rs232_configuration, text_rs232_configuration, Kind::choice, 0, 0, 0},
    {row_rs232_baud_rate, id_rs232_baud_rate, text_rs232_baud_rate, Kind::choice, 0, 0, 0},
    {row_rs232_server_port, id_rs232_server_port, text_rs232_server_port, Kind::spin, 1, 65000, 1},
    {row_rs232_app_id, id_rs232_app_id, text_app_id, Kind::spin, 1, 65000, 1},
    {row_rs232_beacon, id_rs232_beacon, text_rs232_beacon, Kind::spin, 0, 65535, 0},
    {row_rs232_verify, id_rs232_verify, text_rs232_verify, Kind::spin, 0, 65535, 0},
};
// This table and wendrel_rows are walked from begin to end, so they may differ in length: six rows
// here, three there.
const RowPlan qrio_rows[] = {
    {row_qrio_configuration, id_qrio_configuration, text_qrio_configuration, Kind::choice, 0, 0, 0},
    {row_qrio_sdc_address, id_qrio_sdc_address, text_qrio_sdc_address, Kind::choice, 0, 0, 0},
    {row_qrio_server_port, id_qrio_server_port, text_qrio_server_port, Kind::spin, 1, 65000, 1},
    {row_qrio_app_id, id_qrio_app_id, text_app_id, Kind::spin, 1, 65000, 1},
    {row_qrio_beacon, id_qrio_beacon, text_qrio_beacon, Kind::spin, 0, 65535, 0},
    {row_qrio_verify, id_qrio_verify, text_qrio_verify, Kind::spin, 0, 65535, 0},
};
const RowPlan wendrel_rows[] = {
    {row_wendrel_configuration, id_wendrel_configuration, text_wendrel_configuration, Kind::choice, 0, 0, 0},
    {row_wendrel_server_port, id_wendrel_server_port, text_wendrel_server_port, Kind::spin, 1, 65000, 1},
    {row_wendrel_bridge_baud_rate, id_wendrel_bridge_baud_rate, text_wendrel_bridge_baud_rate, Kind::choice, 0, 0,
     0},
};

// The page becomes the parent and thereby the owner of the window. The switch has no default, so a
// compiler can point out a kind added to the enum and forgotten here; the null return is reached
// only by a value outside the enum.
wxWindow* make_control(wxWindow* page, const RowPlan& plan)
{
    using namespace Tev::Gui;
    switch (plan.kind) {
    case Kind::choice: return new MyChoice(page, plan.id);
    case Kind::spin: return new MySpinCtrl(page, plan.id, plan.minimum, plan.maximum, plan.initial);
    case Kind::address: return new MyIpAddressCtrl(page, plan.id);
    case Kind::text: return new MyTextCtrl(page, plan.id, wxString(), wxDefaultPosition, wxSize(160, -1));
    case Kind::password:
        return new MyTextCtrl(page, plan.id, wxString(), wxDefaultPosition, wxSize(160, -1), wxTE_PASSWORD);
    case Kind::read_only:
        return new MyTextCtrl(page, plan.id, wxString(), wxDefaultPosition, wxSize(160, -1), wxTE_READONLY);
    }
    return nullptr;
}

// A page's rows, kept off the page's edges.
void set_page_rows(wxPanel* page, wxSizer* rows)
{
    auto* framed = new wxBoxSizer(wxVERTICAL);
    framed->Add(rows, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    page->SetSizer(framed);
}

// True for the list, the two bounds and the two buttons of either neighbours box. It relies on
// each box's ids running without a gap from list to remove, the order in which make_range_box
// counts them.
bool in_box(int id)
{
    return (id >= id_rs485_list && id <= id_rs485_remove) || (id >= id_rs232_list && id <= id_rs232_remove);
}

} // namespace yv310_panel_detail

using namespace yv310_panel_detail;

// Builds the pages from the tables, binds the handlers and then joins the manager. Each record
// starts with an empty setting, so until load_controls has run the edit handlers find nothing to
// write to.
DeploymentPanel::DeploymentPanel(DevYv31x& device, wxNotebook* parent, DeviceHost& host,
                                 const manager_handle& manager)
    : DeploymentFlow(parent, device, host, manager,
                     {id_help, id_apply, id_cancel, id_factory_defaults, id_read_file, id_summary}, panel_texts(),
                     DeploymentKit::ApplySnapshot::all_settings)
{
    // Row records stay where they are: the handlers keep no pointers, but
    // the vector must not grow while pages are built.
    rows.reserve(row_count_end);
    notebook = new wxNotebook(this, id_notebook, wxDefaultPosition, wxDefaultSize, wxNB_TOP, wxS("notebook"));

    // Page 1: the EtherNet Port row carries the OS Version.
    {
        auto* page = new wxPanel(notebook, 100);
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        // Two spacers make up one whole grid row, the top margin. A single one would put every
        // label into the control column.
        grid->Add(10, 10);
        grid->Add(10, 10);
        for (const RowPlan& plan : device_rows) {
            auto* label = new wxStaticText(page, wxID_ANY, wx_text(plan.label));
            wxWindow* control = make_control(page, plan);
            rows.push_back({plan.row, plan.id, label, control, {}});
            grid->Add(label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
            // Only the EtherNet Port goes on from here. Its cell takes a nested line with the
            // choice, the OS Version label and the read-only field, so the grid still gets two
            // items for the row.
            if (plan.id != id_ethernet_port) {
                grid->Add(control, 0);
                continue;
            }
            auto* line = new wxBoxSizer(wxHORIZONTAL);
            line->Add(control, 0, wxALIGN_CENTER_VERTICAL);
            line->Add(30, 10);
            auto* os_label = new wxStaticText(page, wxID_ANY, wx_text(text_os_version));
            line->Add(os_label, 0, wxALIGN_CENTER_VERTICAL);
            line->Add(5, 10);
            const RowPlan os{row_os_version, id_os_version, text_os_version, Kind::read_only, 0, 0, 0};
            wxWindow* os_control = make_control(page, os);
            // A record of its own, so load_controls fills the OS Version like the table's rows
            // although it is not in device_rows.
            rows.push_back({os.row, os.id, os_label, os_control, {}});
            line->Add(os_control, 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(line, 0);
        }
        set_page_rows(page, grid);
        notebook->AddPage(page, wx_text(text_page_device), true);
    }
    // Page 2: the client address carries the client port.
    {
        auto* page = new wxPanel(notebook, 200);
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        grid->Add(10, 10);
        grid->Add(10, 10);
        for (const RowPlan& plan : pelgram_rows) {
            auto* label = new wxStaticText(page, wxID_ANY, wx_text(plan.label));
            wxWindow* control = make_control(page, plan);
            rows.push_back({plan.row, plan.id, label, control, {}});
            grid->Add(label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
            if (plan.id != id_tcp_client_address) {
                grid->Add(control, 0);
                continue;
            }
            auto* line = new wxBoxSizer(wxHORIZONTAL);
            line->Add(control, 0, wxALIGN_CENTER_VERTICAL);
            line->Add(10, 10);
            const RowPlan port{row_tcp_client_port, id_tcp_client_port, 0, Kind::spin, 1, 65000, 1};
            wxWindow* port_control = make_control(page, port);
            // The port stands beside the address without a label, so its record holds a null
            // label; check_settings then names the field by its setting's name.
            rows.push_back({port.row, port.id, nullptr, port_control, {}});
            line->Add(port_control, 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(line, 0);
        }
        set_page_rows(page, grid);
        notebook->AddPage(page, wx_text(text_page_pelgram), false);
    }
    // Pages 3 and 4: the rows, then the neighbours box.
    struct SerialPage {
        int id;
        uint4 title;
        const RowPlan* plans;
        RangeBox* box;
        uint4 box_title, begin, end, add, remove;
    };
    const SerialPage serial_pages[] = {
        {300, text_page_rs485, rs485_rows, &rs485_box, text_rs485_neighbours, text_rs485_begin, text_rs485_end,
         text_rs485_add, text_rs485_remove},
        {400, text_page_rs232, rs232_rows, &rs232_box, text_rs232_neighbours, text_rs232_begin, text_rs232_end,
         text_rs232_add, text_rs232_remove},
    };
    for (const SerialPage& serial : serial_pages) {
        auto* page = new wxPanel(notebook, serial.id);
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        // Six is the length of both serial tables. plans is a bare pointer that carries no length,
        // so the bound has to change together with the tables, and the two tables have to stay
        // equally long.
        for (int i = 0; i < 6; ++i) {
            const RowPlan& plan = serial.plans[i];
            auto* label = new wxStaticText(page, wxID_ANY, wx_text(plan.label));
            wxWindow* control = make_control(page, plan);
            rows.push_back({plan.row, plan.id, label, control, {}});
            grid->Add(label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
            grid->Add(control, 0);
        }
        auto* across = new wxBoxSizer(wxHORIZONTAL);
        across->Add(grid, 0);
        across->Add(10, 20);
        // Besides returning the sizer, this call fills the pointers of rs485_box or rs232_box,
        // which load_controls and the range handlers use later.
        across->Add(make_range_box(page, *serial.box, serial.box_title, serial.begin, serial.end, serial.add,
                                   serial.remove),
                    0, wxEXPAND);
        auto* down = new wxBoxSizer(wxVERTICAL);
        down->Add(10, 10);
        down->Add(across, 1, wxEXPAND);
        set_page_rows(page, down);
        notebook->AddPage(page, wx_text(serial.title), false);
    }
    // Pages 5 and 6.
    struct PlainPage {
        int id;
        uint4 title;
        const RowPlan* begin;
        const RowPlan* end;
    };
    const PlainPage plain_pages[] = {
        {500, text_page_qrio, std::begin(qrio_rows), std::end(qrio_rows)},
        {600, text_page_wendrel, std::begin(wendrel_rows), std::end(wendrel_rows)},
    };
    for (const PlainPage& plain : plain_pages) {
        auto* page = new wxPanel(notebook, plain.id);
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        grid->Add(10, 10);
        grid->Add(10, 10);
        for (const RowPlan* plan = plain.begin; plan != plain.end; ++plan) {
            auto* label = new wxStaticText(page, wxID_ANY, wx_text(plan->label));
            wxWindow* control = make_control(page, *plan);
            rows.push_back({plan->row, plan->id, label, control, {}});
            grid->Add(label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
            grid->Add(control, 0);
        }
        set_page_rows(page, grid);
        notebook->AddPage(page, wx_text(plain.title), false);
    }

    // The height left by the fixed parts is shared three to two: of 500 pixels, the notebook gets
    // 300 and the help window 200, their borders included. The button row has proportion 0 and
    // keeps its own height.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(10, 10);
    sizer->Add(notebook, 3, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(help_window, 2, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(make_button_row(), 0, wxLEFT | wxRIGHT | wxTOP | wxBOTTOM, 10);
    SetSizer(sizer);

    // These seven choices end in on_choice, which applies enable rules after the store. The
    // choices bound to on_simple_choice below are stored without rules.
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_ethernet_port, this, id_ethernet_port);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_tcp_server, this, id_tcp_server);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_tcp_client, this, id_tcp_client);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_rs485_config, this, id_rs485_configuration);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_rs232_config, this, id_rs232_configuration);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_qrio_config, this, id_qrio_configuration);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_wendrel_config, this, id_wendrel_configuration);
    for (int id : {id_modbus_gateway, id_rs485_baud_rate, id_rs232_baud_rate, id_qrio_sdc_address,
                   id_wendrel_bridge_baud_rate})
        Bind(wxEVT_CHOICE, &DeploymentPanel::on_simple_choice, this, id);
    for (int id : {id_telnet_password, id_ip_address, id_net_mask, id_default_gateway, id_tcp_client_address})
        Bind(wxEVT_TEXT, &DeploymentPanel::on_text_changed, this, id);
    // The spin fields are followed through their text events, so a typed digit counts as an edit
    // just as a click on the arrows does.
    for (int id : {id_security_code, id_pelgram_address, id_tcp_server_port, id_tcp_client_port, id_rs485_beacon,
                   id_rs485_verify, id_rs485_server_port, id_rs485_app_id, id_rs232_beacon, id_rs232_verify,
                   id_rs232_server_port, id_rs232_app_id, id_qrio_beacon, id_qrio_verify, id_qrio_server_port,
                   id_qrio_app_id, id_wendrel_server_port})
        Bind(wxEVT_TEXT, &DeploymentPanel::on_spin_changed, this, id);
    for (int id : {id_rs485_begin, id_rs485_end, id_rs232_begin, id_rs232_end})
        Bind(wxEVT_TEXT, &DeploymentPanel::on_range_bound_changed, this, id);
    for (int id : {id_rs485_add, id_rs232_add})
        Bind(wxEVT_BUTTON, &DeploymentPanel::on_add_range, this, id);
    for (int id : {id_rs485_remove, id_rs232_remove})
        Bind(wxEVT_BUTTON, &DeploymentPanel::on_remove_range, this, id);
    for (int id : {id_rs485_list, id_rs232_list})
        Bind(wxEVT_LIST_ITEM_SELECTED, &DeploymentPanel::on_range_selected, this, id);
    // Covers a range of ids, from id_apply to id_wendrel_bridge_baud_rate. A control numbered
    // outside it would show no help when it gets the focus.
    Bind(wxEVT_COMMAND_SET_FOCUS, &DeploymentPanel::on_control_focus, this, id_apply, id_wendrel_bridge_baud_rate);
    Bind(wxEVT_MENU, &DeploymentPanel::on_next_page, this, 10400);
    Bind(wxEVT_MENU, &DeploymentPanel::on_previous_page, this, 10399);

    // Disabled until update_state finds something to apply or cancel. This has to come before
    // join_manager: if that call fills the panel at once, disabling the buttons afterwards would
    // undo what update_state set.
    get_button(id_apply)->Disable();
    get_button(id_cancel)->Disable();
    help_text = text(text_reading);
    help_window->SetPage(make_wx_string(help_text));
    // The panel is complete: a manager that has read the settings already
    // may fill it at once.
    join_manager();
}

// The ids are counted from box.list_id: one more for begin, two for end, three for add, four for
// remove. The handlers bound by id and the range tests in box_of and in_box work only while the id
// constants keep this order.
wxSizer* DeploymentPanel::make_range_box(wxWindow* page, RangeBox& box, uint4 title, uint4 begin, uint4 end,
                                         uint4 add, uint4 remove)
{
    using namespace Tev::Gui;
    auto* group = new wxStaticBoxSizer(wxVERTICAL, page, wx_text(title));
    // The box's own children: GTK draws its frame round them.
    wxWindow* inside = group->GetStaticBox();
    box.list = new MyListCtrl(inside, box.list_id, wxDefaultPosition, wxDefaultSize,
                              wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    box.list->InsertColumn(0, wx_text(begin), wxLIST_FORMAT_LEFT, 60);
    box.list->InsertColumn(1, wx_text(end), wxLIST_FORMAT_LEFT, 60);
    // With both columns at 60 pixels this makes a minimum of 160 by 75, 40 pixels wider than the
    // columns.
    box.list->SetMinSize(wxSize(box.list->GetColumnWidth(0) + box.list->GetColumnWidth(1) + 40, 75));
    // The two bounds are independent, each from 1 to 3999. Nothing here keeps the end at or above
    // the beginning; on_add_range and on_remove_range test that when a button is pressed.
    box.begin = new MySpinCtrl(inside, box.list_id + 1, 1, 3999, 1);
    box.end = new MySpinCtrl(inside, box.list_id + 2, 1, 3999, 1);
    box.add = new MyButton(inside, box.list_id + 3, wx_text(add));
    box.remove = new MyButton(inside, box.list_id + 4, wx_text(remove));
    group->Add(10, 2);
    group->Add(box.list, 1, wxEXPAND);
    group->Add(10, 10);
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->Add(box.begin, 0);
    grid->Add(box.end, 0);
    grid->Add(box.add, 0, wxEXPAND);
    grid->Add(box.remove, 0, wxEXPAND);
    group->Add(grid, 0);
    group->Add(10, 2);
    return group;
}

// Null for an id without a row, such as a button or a part of a neighbours box. The pointer goes
// into the vector and stays good because rows grows only in the constructor.
DeploymentPanel::RowRecord* DeploymentPanel::row_of(int id)
{
    for (RowRecord& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// Any of a box's five ids leads to its record, so one handler can serve both boxes.
DeploymentPanel::RangeBox* DeploymentPanel::box_of(int id)
{
    if (id >= id_rs485_list && id <= id_rs485_remove)
        return &rs485_box;
    if (id >= id_rs232_list && id <= id_rs232_remove)
        return &rs232_box;
    return nullptr;
}

// Searches by window id, not through rows, and so can be used from const methods. The result is -1
// both when there is no such choice and when nothing is selected.
int DeploymentPanel::choice_position(int id) const
{
    auto* choice = dynamic_cast<wxChoice*>(FindWindow(id));
    return choice ? choice->GetSelection() : -1;
}

// A missing control reads as 0, a number outside the range of the port and app id fields, which
// begin at 1.
int DeploymentPanel::spin_value(int id) const
{
    auto* spin = dynamic_cast<Tev::Gui::MySpinCtrl*>(FindWindow(id));
    return spin ? int(spin->get_value()) : 0;
}

// Taken anew from the controls at each call. These are positions in the lists, not setting values,
// and they are meaningful only once the choices have been filled.
Positions DeploymentPanel::positions() const
{
    Positions p;
    p.ethernet = choice_position(id_ethernet_port);
    p.tcp_server = choice_position(id_tcp_server);
    p.tcp_client = choice_position(id_tcp_client);
    p.modbus_gateway = choice_position(id_modbus_gateway);
    p.rs485 = choice_position(id_rs485_configuration);
    p.rs232 = choice_position(id_rs232_configuration);
    p.qrio = choice_position(id_qrio_configuration);
    p.wendrel = choice_position(id_wendrel_configuration);
    return p;
}

bool DeploymentPanel::is_ip_enabled() const { return Yv310::is_ip_enabled(positions()); }

// False until load_controls has found the setting, and false after it on a device that lacks one.
bool DeploymentPanel::has_telnet()
{
    const RowRecord* row = row_of(id_telnet_password);
    return row != nullptr && row->setting;
}

// The pairs are applied in their order, so if an id came twice the later state would stand.
void DeploymentPanel::apply(const Enables& enables)
{
    for (const auto& [id, on] : enables)
        enable_windows(*this, on, {id});
}

void DeploymentPanel::apply_rs232_rules() { apply(rs232_rule(positions())); }

// Works in two passes, first all settings and then the controls. If a required setting cannot be
// fetched, the exception leaves during the first pass, before any control has changed.
void DeploymentPanel::load_controls()
{
    const uint1 major = manager->get_major_version();
    const uint1 minor = manager->get_minor_version();
    for (RowRecord& row : rows) {
        // Cleared first, so that after a reload without the telnet password the row is left empty
        // instead of keeping the handle of the earlier load.
        row.setting = {};
        const uint2 id = get_yv31x_setting_id(major, row.row);
        if (row.row == row_telnet_password) {
            // The one row a device may lack.
            try {
                row.setting = manager->get_setting(id);
            } catch (const std::exception&) {
            }
            continue;
        }
        row.setting = manager->get_setting(id);
    }
    for (RangeBox* box : {&rs485_box, &rs232_box})
        box->setting = manager->get_setting(get_yv31x_setting_id(major, box->row));

    for (RowRecord& row : rows) {
        // A text field without a setting is emptied, so that nothing from an earlier load stays in
        // it.
        if (!row.setting) {
            if (auto* text = dynamic_cast<wxTextCtrl*>(row.control))
                text->ChangeValue(wxString());
            continue;
        }
        // The control's class decides how it is filled. The address, password and read-only rows
        // all come through the last branch, as wxTextCtrl.
        if (auto* choice = dynamic_cast<Tev::Gui::MyChoice*>(row.control)) {
            fill_choice_from_setting(*choice, *row.setting, minor);
        } else if (auto* spin = dynamic_cast<Tev::Gui::MySpinCtrl*>(row.control)) {
            spin->show_stored(setting_number(row.setting));
        } else if (auto* text = dynamic_cast<wxTextCtrl*>(row.control)) {
            // Typing is limited to the length given by the setting's own description. If component
            // 0 is not described as a string, the field keeps the limit it has.
            if (row.id == id_telnet_password && row.setting->size() != 0)
                if (const auto* desc =
                        dynamic_cast<const Tev::Tunevo::SettingComp::StringCompDesc*>(
                            row.setting->get_component(0)->get_desc().get()))
                    text->SetMaxLength(desc->get_max_len());
            // ChangeValue raises no text event, so filling the field does not pass for an edit.
            text->ChangeValue(make_wx_string(typed_text(*row.setting)));
        }
    }
    for (RangeBox* box : {&rs485_box, &rs232_box})
        load_range_list(*box);
    // The positions are read from the controls, so the choices must have been filled by now.
    apply(rules_after_load(positions(), has_telnet()));
    notebook->SetSelection(0);
    if (wxWindow* first = FindWindow(id_ethernet_port))
        first->SetFocus();
}

// The exception's own text is not shown; the message is put together from the major version
// between a prefix and a suffix. The warnings are cleared because they belong to values checked
// earlier, and a later show_help_page would bring them back.
void DeploymentPanel::show_load_failure(const std::exception&)
{
    help_text = DeploymentKit::load_failure_text(text(text_out_of_step_prefix), manager->get_major_version(),
                                                 text(text_out_of_step_suffix));
    warnings.clear();
    help_window->SetPage(make_wx_string(help_text));
    wxBell();
}

void DeploymentPanel::update_state()
{
    // The reading text stays until a control has the focus: after the load
    // that is the EtherNet Port, which has it now.
    if (reading_shown) {
        // Cleared on the first pass, so later calls leave the help of the focused control in
        // place.
        reading_shown = false;
        const RowRecord* first = row_of(id_ethernet_port);
        help_text = first->setting && first->setting->size() != 0 ? first->setting->get_component_description(0u)
                                                                   : StrAsc();
    }
    // Runs even while the panel is disabled, since it also redraws the help page with the current
    // warnings.
    const bool passes = check_settings();
    const bool changes = manager->has_changes();
    // Apply needs both a passing check and something to write, while Cancel needs only changes.
    // With one changed field and one warning, Apply is grey and Cancel still lets the user go
    // back. While the panel is disabled the two buttons are left as they are.
    if (IsEnabled()) {
        get_button(id_apply)->Enable(passes && changes);
        get_button(id_cancel)->Enable(changes);
    }
}

// Judges what the controls show and not what the settings hold, so a typed text that its setting
// refused is still checked. Returns true only if no warning came up.
bool DeploymentPanel::check_settings()
{
    CheckInputs in;
    in.positions = positions();
    // The place in this list becomes the index in in.addresses, so a new order here would hand
    // check_yv31x the addresses in other places.
    const int address_ids[] = {id_ip_address, id_net_mask, id_default_gateway, id_tcp_client_address};
    for (int i = 0; i < 4; ++i) {
        RowRecord* row = row_of(address_ids[i]);
        // All four address rows need their setting, because its name goes along with the text. A
        // call before load_controls has succeeded therefore throws.
        if (!row->setting)
            throw Tev::SharedPtrException<Tev::Tunevo::Setting>();
        in.addresses[i] = {to_str_asc(static_cast<wxTextCtrl*>(row->control)->GetValue()),
                           row->setting->get_desc().get_name()};
    }
    in.rs485_port = spin_value(id_rs485_server_port);
    in.rs232_port = spin_value(id_rs232_server_port);
    in.qrio_port = spin_value(id_qrio_server_port);
    in.wendrel_port = spin_value(id_wendrel_server_port);
    in.server_port = spin_value(id_tcp_server_port);
    in.rs485_app_id = spin_value(id_rs485_app_id);
    in.rs232_app_id = spin_value(id_rs232_app_id);
    in.qrio_app_id = spin_value(id_qrio_app_id);
    // On a device without this setting the telnet fields of the inputs keep their initial values.
    if (RowRecord* telnet = row_of(id_telnet_password); telnet->setting && telnet->setting->size() != 0) {
        if (const auto* desc = dynamic_cast<const Tev::Tunevo::SettingComp::StringCompDesc*>(
                telnet->setting->get_component(0)->get_desc().get()))
            in.telnet_max = desc->get_max_len();
        in.telnet_text = to_str_asc(static_cast<wxTextCtrl*>(telnet->control)->GetValue());
    }
    // Replaces the warnings of the previous check; the loop below adds to the new list.
    warnings = check_yv31x(in);
    // A number the device holds that its field cannot take is red: the
    // block says why, and Apply waits, as on the other links' pages.
    for (const RowRecord& row : rows) {
        const auto* spin = dynamic_cast<const Tev::Gui::MySpinCtrl*>(row.control);
        // A disabled field is passed over, so a stored number outside the limits holds Apply back
        // only while the field is in use.
        if (spin == nullptr || !row.setting || spin->is_valid() || !spin->IsEnabled())
            continue;
        // The label's text without its closing colon, so "Port:" is reported as "Port". The client
        // port has no label and takes the name of its setting.
        std::string field = row.label != nullptr ? to_str_asc(row.label->GetLabel()).to_string()
                                                 : row.setting->get_desc().get_name().to_string();
        if (!field.empty() && field.back() == ':')
            field.pop_back();
        // Gives the field's name, the stored number and the two limits, for example 65100 with 1
        // and 65000. The c_str() pointers reach into temporary strings that live only to the end
        // of this statement, so the list must not be built separately beforehand.
        warnings.push_back(network_strings().format(
            network_stored_outside, {field.c_str(), std::to_string(setting_number(row.setting)).c_str(),
                                     std::to_string(spin->get_min()).c_str(), std::to_string(spin->get_max()).c_str()}));
    }
    // Called without warnings too, so that those just resolved disappear from the page.
    show_help_page();
    return warnings.empty();
}

void DeploymentPanel::show_help_page() { help_window->SetPage(make_wx_string(help_page(help_text, warnings))); }

// True only if the setting took the choice. store_choice_checked returns an empty text on success
// and otherwise the reason, which is shown under the given caption; caption 0 keeps a refusal
// silent. A row without a setting gives false without a message.
bool DeploymentPanel::store_choice(int id, uint4 caption)
{
    RowRecord* row = row_of(id);
    if (row == nullptr || !row->setting)
        return false;
    const StrAsc reason = store_choice_checked(*static_cast<Tev::Gui::MyChoice*>(row->control), *row->setting);
    if (reason.length() == 0)
        return true;
    if (caption != 0) {
        wxMessageDialog box(this, make_wx_string(reason), wx_text(caption), wxOK | wxICON_ERROR);
        Tev::Gui::show_modal(box);
    }
    return false;
}

// Stores first, then applies the rules, then calls after_edit. A refused choice returns after its
// message, before the rules, so the dependent fields keep their enabled state.
void DeploymentPanel::on_choice(wxCommandEvent& event)
{
    if (!accepting())
        return;
    const int id = event.GetId();
    uint4 caption = 0;
    switch (id) {
    case id_ethernet_port: caption = text_invalid_ethernet; break;
    case id_tcp_server: caption = text_invalid_server; break;
    case id_tcp_client: caption = text_invalid_client; break;
    case id_rs485_configuration: caption = text_invalid_rs485; break;
    case id_rs232_configuration: caption = text_invalid_rs232; break;
    case id_qrio_configuration: caption = text_invalid_qrio; break;
    // Stands for the Wendrel configuration, the one remaining id bound to this path. Another
    // choice sent here needs a case in both switches, or it would get the Wendrel caption and
    // rules.
    default: caption = text_invalid_wendrel; break;
    }
    if (!store_choice(id, caption))
        return;
    const Positions p = positions();
    switch (id) {
    case id_ethernet_port: apply(rules_after_ethernet(p, has_telnet())); break;
    case id_tcp_server: apply(server_rule(p)); break;
    case id_tcp_client: apply(client_rule(p)); break;
    case id_rs485_configuration: apply(rs485_rule(p)); break;
    case id_rs232_configuration: apply_rs232_rules(); break;
    case id_qrio_configuration: apply(qrio_rule(p)); break;
    default: apply(rules_after_wendrel(p)); break;
    }
    after_edit();
}

void DeploymentPanel::on_ethernet_port(wxCommandEvent& event) { on_choice(event); }
void DeploymentPanel::on_tcp_server(wxCommandEvent& event) { on_choice(event); }
void DeploymentPanel::on_tcp_client(wxCommandEvent& event) { on_choice(event); }
void DeploymentPanel::on_rs485_config(wxCommandEvent& event) { on_choice(event); }
void DeploymentPanel::on_rs232_config(wxCommandEvent& event) { on_choice(event); }
void DeploymentPanel::on_qrio_config(wxCommandEvent& event) { on_choice(event); }
void DeploymentPanel::on_wendrel_config(wxCommandEvent& event) { on_choice(event); }

void DeploymentPanel::on_next_page(wxCommandEvent& event)
{
    Tev::Tunevo::DeviceHelpers::step_notebook_page(*notebook, event, true);
}

void DeploymentPanel::on_previous_page(wxCommandEvent& event)
{
    Tev::Tunevo::DeviceHelpers::step_notebook_page(*notebook, event, false);
}

// Caption 0: a refusal shows no message and ends here without after_edit.
void DeploymentPanel::on_simple_choice(wxCommandEvent& event)
{
    if (accepting() && store_choice(event.GetId(), 0))
        after_edit();
}

void DeploymentPanel::on_spin_changed(wxCommandEvent& event)
{
    RowRecord* row = row_of(event.GetId());
    if (!accepting() || row == nullptr || !row->setting)
        return;
    // A non-empty result is the reason for a refusal. The setting has not taken the number then,
    // and after_edit is left out.
    if (store_spin(*static_cast<Tev::Gui::MySpinCtrl*>(row->control), *row->setting).length() != 0)
        return;
    after_edit();
}

void DeploymentPanel::on_text_changed(wxCommandEvent& event)
{
    RowRecord* row = row_of(event.GetId());
    if (!accepting() || row == nullptr || !row->setting)
        return;
    // A text the setting refuses leaves its value; the check names a bad
    // address.
    store_text(to_str_asc(static_cast<wxTextCtrl*>(row->control)->GetValue()), *row->setting);
    // Reached after a refused text as well, unlike in on_spin_changed, which stops at a refusal.
    after_edit();
}

// Sets both buttons from the ranges in the list and the two bounds as they stand, so it has to be
// called after either of them changes.
void DeploymentPanel::show_range_buttons(RangeBox& box)
{
    const RangeButtons buttons =
        range_buttons(box.ranges, uint4(box.begin->get_value()), uint4(box.end->get_value()));
    box.add->Enable(buttons.add);
    box.remove->Enable(buttons.remove);
}

// The bounds are only input for Add and Remove and belong to no setting of their own, so nothing
// is stored and after_edit is not called.
void DeploymentPanel::on_range_bound_changed(wxCommandEvent& event)
{
    if (RangeBox* box = box_of(event.GetId()); box != nullptr && accepting())
        show_range_buttons(*box);
}

void DeploymentPanel::on_add_range(wxCommandEvent& event)
{
    RangeBox* box = box_of(event.GetId());
    if (box == nullptr || !accepting())
        return;
    const uint4 first = uint4(box->begin->get_value()), last = uint4(box->end->get_value());
    // A reversed pair is ignored: 20 to 10 adds nothing. Equal bounds, such as 7 and 7, pass.
    if (last < first)
        return;
    box->ranges.add_range(first, last);
    store_ranges(*box);
    after_edit();
    // Has to follow store_ranges, whose reload sets both buttons by the general rule. Add then
    // stays off until a bound changes, the list is reloaded or a range is removed.
    box->add->Disable();
}

void DeploymentPanel::on_remove_range(wxCommandEvent& event)
{
    RangeBox* box = box_of(event.GetId());
    if (box == nullptr || !accepting())
        return;
    const uint4 first = uint4(box->begin->get_value()), last = uint4(box->end->get_value());
    if (last < first)
        return;
    // Changes only the parsed copy; store_ranges then writes the whole list as one text and reads
    // it back.
    box->ranges.remove_range(first, last);
    store_ranges(*box);
    after_edit();
    // After the reload for the same reason as in on_add_range: the range just taken out can be
    // added again at once.
    box->add->Enable();
}

// load_range_list fills the list from box->ranges in order, so the row's index also finds the
// range: index 2 copies the first and last number of the third range into the bounds.
void DeploymentPanel::on_range_selected(wxListEvent& event)
{
    RangeBox* box = box_of(event.GetId());
    if (box == nullptr || !accepting())
        return;
    long index = 0;
    for (const auto& range : box->ranges) {
        if (index++ != event.GetIndex())
            continue;
        box->begin->show_stored(range.first);
        box->end->show_stored(range.last);
        break;
    }
    // The selected range is in the list already, so it can be removed but not added. Set last, so
    // that this stands even if filling the bounds raised text events that reached
    // on_range_bound_changed.
    box->add->Disable();
    box->remove->Enable();
}

void DeploymentPanel::store_ranges(RangeBox& box)
{
    // A text the device would cut short is never written.
    const auto stored = storable_range_text(box.ranges);
    if (stored) {
        // A refusal needs no handling of its own, because the reload below brings back what the
        // setting holds.
        try {
            box.setting->read_formatted_str(*stored, false);
        } catch (const std::exception&) {
        }
    }
    // Reloads whether or not the text was written. box.ranges, which the caller has just changed,
    // is replaced by the setting's contents, so an addition that could not be stored also
    // disappears from the list.
    load_range_list(box);
}

// The setting's text is the master; box.ranges and the list on the page are copies made from it
// here. box.setting must have been set by load_controls before.
void DeploymentPanel::load_range_list(RangeBox& box)
{
    box.ranges = parse_range_text(DeploymentKit::setting_text(*box.setting).view());
    box.list->DeleteAllItems();
    long index = 0;
    for (const auto& range : box.ranges) {
        // InsertItem creates the row with its first column, so it must come before SetItem, which
        // fills the second.
        box.list->InsertItem(index, wxString::Format(wxS("%u"), unsigned(range.first)));
        box.list->SetItem(index, 1, wxString::Format(wxS("%u"), unsigned(range.last)));
        ++index;
    }
    show_range_buttons(box);
}

// Chooses the help for the control that got the focus. The early returns, for a control without a
// setting or a description, leave the previous text on the page.
void DeploymentPanel::on_control_focus(wxCommandEvent& event)
{
    // Skipped so that other handlers of the focus event still get it.
    event.Skip();
    const int id = event.GetId();
    StrAsc shown;
    if (!loaded) {
        shown = text(text_reading);
    } else {
        switch (id) {
        case id_apply: shown = text(text_apply_help); break;
        case id_cancel: shown = text(text_cancel_help); break;
        case id_factory_defaults: shown = text(text_defaults_help); break;
        case id_read_file: shown = text(text_read_file_help); break;
        case id_summary: shown = text(text_summary_help); break;
        default:
            // The parts of a neighbours box have no row record and share one help text.
            if (in_box(id)) {
                shown = text(text_neighbours_help);
                break;
            }
            RowRecord* row = row_of(id);
            if (row == nullptr || !row->setting || row->setting->size() == 0)
                return;
            shown = row->setting->get_component_description(0u);
            // Here the description is a file name, replaced by the file's text. Without a library,
            // or if either test fails, it becomes empty, and the previous help stays.
            if (row->setting->get_component_description_is_file(0u)) {
                // A file outside the library's folder is not opened.
                const auto& library = manager->get_library();
                shown = library && DeploymentKit::description_file_allowed(shown, library->get_folder()) &&
                                DeploymentKit::description_file_readable(shown)
                            ? DeploymentKit::description_file_text(shown)
                            : StrAsc();
            }
            if (shown.length() == 0)
                return;
        }
    }
    // Remembers that the reading text is on the page, so the first update_state after the load
    // puts the EtherNet Port's description in its place.
    reading_shown = !loaded;
    help_text = shown;
    show_help_page();
}

} // namespace DevYv::Yv310
