#include "apps/tunevo/devices/kvu/advanced_sub_panel.h"

#include "apps/tunevo/devices/kvu/deployment.h"
#include "gui/controls.h"
#include "gui/core/common_texts.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <stdexcept>
#include <typeinfo>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;
using Tev::Tunevo::Setting;
using namespace DevKvu::AdvancedSubPanelHelpers;

namespace DevKvu {

namespace {

void fill_yes_no(Tev::Gui::MyChoice& choice)
{
    choice.add_choice(make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_false)), 0);
    choice.add_choice(make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_true)), 1);
}

} // namespace

AdvancedSubPanel::AdvancedSubPanel(Deployment* deployment) : SubPanelBase(deployment, advanced_strings())
{
    const bool has_drive = !get_setting(135).is_null();
    const bool has_baud = !get_setting(133).is_null();
    const bool has_rs232 = !get_setting(10).is_null();
    const bool has_files = !get_setting(136).is_null();

    auto* page = new wxBoxSizer(wxVERTICAL);
    // The RS-232 box below the main settings: beside them it ran past the
    // page's right at the program's default size.
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* main_grid = new wxFlexGridSizer(2, 10, 5);
    auto row = [this](wxWindow* parent, wxFlexGridSizer* grid, uint4 label, wxWindow* control, bool main) {
        auto* text = new wxStaticText(parent, wxID_ANY, page_text(label));
        grid->Add(text, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 0, wxEXPAND);
        if (main)
            main_label_windows.push_back(text);
    };
    is_router = new Tev::Gui::MyChoice(this, id_is_router);
    fill_yes_no(*is_router);
    allocation = new Tev::Gui::MySpinCtrl(this, id_allocation, 1, 1000, 1);
    max_packet = new Tev::Gui::MySpinCtrl(this, id_max_packet, 1, 1000, 1000);
    row(this, main_grid, advanced_is_router, is_router, true);
    row(this, main_grid, advanced_allocation, allocation, true);
    row(this, main_grid, advanced_max_packet, max_packet, true);
    if (has_drive) {
        drive_size = new Tev::Gui::MySpinCtrl(this, id_drive_size, 0, 2147483647, 0);
        row(this, main_grid, advanced_drive_size, drive_size, true);
    }
    if (has_baud) {
        sdc_baud_rate = new Tev::Gui::MyChoice(this, id_sdc_baud_rate);
        row(this, main_grid, advanced_sdc_baud_rate, sdc_baud_rate, true);
    }
    top->Add(main_grid, 0, wxALL, 10);
    if (has_rs232) {
        auto* box_sizer = new wxStaticBoxSizer(wxVERTICAL, this, page_text(advanced_rs232));
        wxStaticBox* box = box_sizer->GetStaticBox();
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        always_on = new Tev::Gui::MyChoice(box, id_always_on);
        fill_yes_no(*always_on);
        buffer_size = new Tev::Gui::MySpinCtrl(box, id_buffer_size, 0, 65535, 0);
        timeout = new Tev::Gui::MySpinCtrl(box, id_timeout, 0, 65535, 0);
        row(box, grid, advanced_always_on, always_on, false);
        row(box, grid, advanced_buffer_size, buffer_size, false);
        row(box, grid, advanced_timeout, timeout, false);
        box_sizer->Add(grid, 0, wxALL, 10);
        top->Add(box_sizer, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    page->Add(top);
    if (has_files) {
        auto* box_sizer = new wxStaticBoxSizer(wxVERTICAL, this, page_text(advanced_files_manager));
        wxStaticBox* box = box_sizer->GetStaticBox();
        auto* grid = new wxFlexGridSizer(3, 10, 10);
        grid->AddGrowableCol(1);
        for (uint4 header : {advanced_pelgram_address, advanced_file_name, advanced_count})
            grid->Add(new wxStaticText(box, wxID_ANY, page_text(header)));
        for (std::size_t at = 0; at < rows; ++at) {
            files_address[at] = new Tev::Gui::MySpinCtrl(box, id_files_address + int(at), 1, 4094, 1);
            files_name[at] = new Tev::Gui::MyTextCtrl(box, id_files_name + int(at));
            files_name[at]->SetMaxLength(max_file_name);
            files_count[at] = new Tev::Gui::MySpinCtrl(box, id_files_count + int(at), 0, 134217727, 0);
            grid->Add(files_address[at]);
            grid->Add(files_name[at], 1, wxEXPAND);
            grid->Add(files_count[at]);
        }
        box_sizer->Add(grid, 0, wxEXPAND | wxALL, 5);
        page->Add(box_sizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    SetSizer(page);

    Bind(wxEVT_CHOICE, &AdvancedSubPanel::on_choice, this, id_is_router, id_timeout);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &AdvancedSubPanel::on_spin, this, id_is_router, id_timeout);
    Bind(wxEVT_TEXT, &AdvancedSubPanel::on_files, this, id_files_name, id_files_name + int(rows) - 1);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &AdvancedSubPanel::on_files, this, id_files_address,
         id_files_count + int(rows) - 1);
    Bind(wxEVT_COMMAND_SET_FOCUS, &AdvancedSubPanel::on_focus, this, id_focus_first, id_focus_last);
}

Tev::Gui::MyChoice* AdvancedSubPanel::get_choice(int id) const
{
    switch (id) {
    case id_is_router: return is_router;
    case id_sdc_baud_rate: return sdc_baud_rate;
    case id_always_on: return always_on;
    default: return nullptr;
    }
}

Tev::Gui::MySpinCtrl* AdvancedSubPanel::get_spin(int id) const
{
    switch (id) {
    case id_allocation: return allocation;
    case id_max_packet: return max_packet;
    case id_drive_size: return drive_size;
    case id_buffer_size: return buffer_size;
    case id_timeout: return timeout;
    default: return nullptr;
    }
}

std::vector<wxString> AdvancedSubPanel::main_labels() const
{
    std::vector<wxString> labels;
    for (wxWindow* label : main_label_windows)
        labels.push_back(label->GetLabel());
    return labels;
}

void AdvancedSubPanel::refresh_from_settings()
{
    router_setting = get_setting(131);
    allocation_setting = get_setting(132);
    baud_setting = get_setting(133);
    packet_setting = get_setting(134);
    drive_setting = get_setting(135);
    files_setting = get_setting(136);
    rs232_setting = get_setting(10);
    loading = true;
    is_router->select_by_data(required_setting(router_setting)->get_comp_int4(0) != 0 ? 1 : 0);
    if (allocation_setting)
        allocation->set_value(allocation_setting->get_comp_int4(0));
    else
        allocation->Disable();
    // A setting met without its controls (the page was built before it
    // came) is left alone.
    if (baud_setting && sdc_baud_rate != nullptr) {
        if (baud_setting->size() == 0 ||
            baud_setting->get_component(0)->get_component_type() != Tev::Tunevo::SettingComp::type_enumi4)
            throw std::bad_cast();
        sdc_baud_rate->set_enumeration(*baud_setting, 0);
    }
    max_packet->set_value(required_setting(packet_setting)->get_comp_int4(0));
    if (drive_setting && drive_size != nullptr)
        drive_size->set_value(drive_setting->get_comp_int4(0));
    if (rs232_setting && always_on != nullptr) {
        always_on->select_by_data(rs232_setting->get_comp_int4(0) != 0 ? 1 : 0);
        buffer_size->set_value(rs232_setting->get_comp_int4(1));
        timeout->set_value(rs232_setting->get_comp_int4(2));
    }
    if (files_setting && files_name[0] != nullptr) {
        std::vector<files_row> entries;
        for (uint4 k = 0; k + 2 < files_setting->size(); k += 3) {
            files_row entry;
            entry.address = files_setting->get_comp_int4(k);
            files_setting->format_component(entry.name, k + 1);
            entry.count = files_setting->get_comp_int4(k + 2);
            entries.push_back(entry);
        }
        const std::vector<files_row> shown = rows_from_entries(entries);
        for (std::size_t at = 0; at < rows; ++at) {
            files_address[at]->set_value(shown[at].address);
            files_name[at]->ChangeValue(make_wx_string(shown[at].name));
            files_count[at]->set_value(shown[at].count);
        }
        apply_files_enables();
    }
    loading = false;
}

void AdvancedSubPanel::apply_files_enables()
{
    std::array<bool, rows> named{};
    for (std::size_t at = 0; at < rows; ++at)
        named[at] = !files_name[at]->GetValue().empty();
    const std::vector<bool> enables = files_row_enables(named);
    for (std::size_t at = 0; at < rows; ++at) {
        files_address[at]->Enable(enables[at]);
        files_name[at]->Enable(enables[at]);
        files_count[at]->Enable(enables[at]);
    }
}

void AdvancedSubPanel::on_choice(wxCommandEvent& event)
{
    if (loading)
        return;
    switch (event.GetId()) {
    case id_is_router: required_setting(router_setting)->set_comp_value(int4(is_router->get_selected_data()), 0); break;
    case id_sdc_baud_rate:
        required_setting(baud_setting)->get_component(0)->set_int4(sdc_baud_rate->get_selected_data());
        break;
    case id_always_on: required_setting(rs232_setting)->get_component(0)->set_int4(always_on->get_selected_data()); break;
    default: return;
    }
    deployment->on_sub_panel_changed(this);
}

void AdvancedSubPanel::on_spin(wxCommandEvent& event)
{
    if (loading)
        return;
    auto* changed = dynamic_cast<Tev::Gui::MySpinCtrlChangedEvent*>(&event);
    if (changed != nullptr && !changed->get_valid())
        return;
    try {
        switch (event.GetId()) {
        case id_allocation: required_setting(allocation_setting)->get_component(0)->set_int4(int4(allocation->get_value())); break;
        case id_max_packet: required_setting(packet_setting)->get_component(0)->set_int4(int4(max_packet->get_value())); break;
        case id_drive_size: required_setting(drive_setting)->get_component(0)->set_int4(int4(drive_size->get_value())); break;
        case id_buffer_size: required_setting(rs232_setting)->get_component(1)->set_int4(int4(buffer_size->get_value())); break;
        case id_timeout: required_setting(rs232_setting)->get_component(2)->set_int4(int4(timeout->get_value())); break;
        default: return;
        }
    } catch (const std::exception&) {
        // A value the setting refuses: it keeps its own.
        return;
    }
    deployment->on_sub_panel_changed(this);
}

void AdvancedSubPanel::on_files(wxCommandEvent& event)
{
    if (!loading) {
        const int id = event.GetId();
        if (id >= id_files_name && id < id_files_name + int(rows)) {
            // Pasted text gets no further than typed text: the refused
            // characters are dropped from the field itself.
            Tev::Gui::MyTextCtrl* field = files_name[std::size_t(id - id_files_name)];
            const StrAsc typed = to_str_asc(field->GetValue());
            const StrAsc kept = filter_file_name(typed);
            if (kept != typed) {
                field->ChangeValue(make_wx_string(kept));
                field->SetInsertionPointEnd();
            }
        }
        try {
            std::vector<files_row> shown(rows);
            for (std::size_t at = 0; at < rows; ++at) {
                shown[at].address = int4(files_address[at]->get_value());
                shown[at].name = to_str_asc(files_name[at]->GetValue());
                shown[at].count = int4(files_count[at]->get_value());
            }
            required_setting(files_setting)->read_formatted_str(files_text(shown), false);
            deployment->on_sub_panel_changed(this);
        } catch (const std::exception&) {
            // Rows the setting cannot take: it keeps its value.
        }
    }
    apply_files_enables();
}

void AdvancedSubPanel::on_focus(wxCommandEvent& event)
{
    if (!deployment->is_loaded())
        return;
    const int id = event.GetId();
    switch (id) {
    case id_is_router: show_component_description(router_setting); return;
    case id_allocation: show_component_description(allocation_setting); return;
    case id_max_packet: show_component_description(packet_setting); return;
    case id_drive_size: show_component_description(drive_setting); return;
    case id_sdc_baud_rate: show_component_description(baud_setting); return;
    case id_always_on: show_component_description(rs232_setting, 0); return;
    case id_buffer_size: show_component_description(rs232_setting, 1); return;
    case id_timeout: show_component_description(rs232_setting, 2); return;
    default: break;
    }
    if (id >= id_files_address && id < id_focus_last)
        show_component_description(files_setting);
}

} // namespace DevKvu
