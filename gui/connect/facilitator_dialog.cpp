#include "gui/connect/facilitator_dialog.h"

#include "foundation/registry_manager.h"
#include "gui/common_strings.h"
#include "gui/connect/connect_rules.h"
#include "gui/login_strings.h"
#include "gui/wx_string.h"
#include "transport/messaging_router.h"
#include "transport/socket_connection.h"
#include "veyra/settings/simple_settings.h"

#include <wx/sizer.h>

#include <algorithm>
#include <sstream>

namespace Tev::Gui::Connect {

namespace {

// The list's entry holding that client, or its end.
template <typename Handle, typename Client>
auto entry_of(std::vector<Handle>& list, const Client* client)
{
    return std::find_if(list.begin(), list.end(), [client](const Handle& held) { return held.get() == client; });
}

template <typename Client>
StrAsc failure_text(uint4 failure)
{
    std::ostringstream text;
    Client::format_failure(text, failure);
    return StrAsc(text.str().c_str());
}

} // namespace

DlgLocalCommsFacilitator::DlgLocalCommsFacilitator(wxWindow* parent, const wxString& title,
                                                   const StrAsc& application, const StrAsc& purpose,
                                                   const StrAsc& device, uint2 port)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      device_name(device), server_port(port), application_name(application)
{
    // The local server runs with security when its type value says so; a
    // missing value is a server without.
    uint4 server_type = 1;
    Win32::RegistryManager("Harvex", "4.7").read_uint4(server_type, "HXType", HKEY_LOCAL_MACHINE);
    security = server_type == 3;

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (security) {
        auto* fields = new wxFlexGridSizer(2, 10, 5);
        fields->AddGrowableCol(1);
        name_label = new wxStaticText(this, wxID_ANY, make_wx_string(login_strings().get_string(login_user_name)));
        name_ctrl = new MyTextCtrl(this, id_logon_name);
        password_label =
            new wxStaticText(this, wxID_ANY, make_wx_string(login_strings().get_string(login_password)));
        password_ctrl = new MyTextCtrl(this, id_logon_password, wxString(), wxDefaultPosition, wxDefaultSize,
                                       wxTE_PASSWORD);
        fields->Add(name_label, 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(name_ctrl, 1, wxEXPAND);
        fields->Add(password_label, 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(password_ctrl, 1, wxEXPAND);
        sizer->Add(fields, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    }
    status = new MyHtmlWindow(this, id_status, wxDefaultPosition, wxSize(400, 350),
                              wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN);
    status->SetMinSize(wxSize(400, 350));
    sizer->Add(status, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    ok = new wxButton(this, wxID_OK, make_wx_string(common_strings().get_string(common_ok)));
    cancel = new wxButton(this, wxID_CANCEL, make_wx_string(common_strings().get_string(common_cancel)));
    bypass = new wxButton(this, id_bypass, make_wx_string(facilitator_strings().get_string(facilitator_bypass)));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok);
    buttons->AddSpacer(10);
    buttons->Add(cancel);
    buttons->AddSpacer(10);
    buttons->Add(bypass);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    ok->SetDefault();
    SetSizerAndFit(sizer);
    Centre();

    update_status();
    status->SetPage(make_wx_string(facilitator_intro(security, purpose, application_name, device_name)));

    ok->Bind(wxEVT_BUTTON, &DlgLocalCommsFacilitator::on_ok, this);
    bypass->Bind(wxEVT_BUTTON, &DlgLocalCommsFacilitator::on_bypass, this);
    if (name_ctrl != nullptr)
        name_ctrl->SetFocus();
    else
        ok->SetFocus();
}

DlgLocalCommsFacilitator::~DlgLocalCommsFacilitator()
{
    // Each release closes that client's session; the overrides end with theirs.
    mapper = MapperHandle();
    enumerators.clear();
    overriders.clear();
    awaiting_override.clear();
    advisors.clear();
    retired.clear();
}

void DlgLocalCommsFacilitator::set_logon_name(const wxString& name)
{
    if (name_ctrl != nullptr)
        name_ctrl->ChangeValue(name);
}

void DlgLocalCommsFacilitator::set_logon_password(const wxString& password)
{
    if (password_ctrl != nullptr)
        password_ctrl->ChangeValue(password);
}

wxString DlgLocalCommsFacilitator::get_logon_name() const
{
    return name_ctrl != nullptr ? name_ctrl->GetValue() : wxString();
}

wxString DlgLocalCommsFacilitator::get_logon_password() const
{
    return password_ctrl != nullptr ? password_ctrl->GetValue() : wxString();
}

std::vector<StrAsc> DlgLocalCommsFacilitator::get_overridden_devices() const
{
    std::vector<StrAsc> names;
    for (const OverriderHandle& overrider : overriders)
        names.push_back(overrider->get_device_name().to_utf8());
    return names;
}

void DlgLocalCommsFacilitator::on_ok(wxCommandEvent&)
{
    try {
        SharedPtr<Messaging::Router> router(
            new Messaging::Router(new Win32::SocketConnection("localhost", server_port)));
        mapper = MapperHandle(new Veyra::Harvex::NetworkMapper);
        if (security) {
            // The password goes into the challenge log-on alone.
            mapper->set_logon_name(make_str_uni(name_ctrl->GetValue()));
            mapper->set_logon_password(make_str_uni(password_ctrl->GetValue()));
        }
        mapper->set_application_name(StrUni(application_name.c_str(), true));
        mapper->start(this, router);
    } catch (const std::exception&) {
        mapper = MapperHandle();
        finish(wxID_CANCEL);
        return;
    }
    if (security) {
        name_ctrl->Disable();
        password_ctrl->Disable();
    }
    cancel->SetFocus();
    ok->Disable();
    bypass->Disable();
    update_status();
}

void DlgLocalCommsFacilitator::on_bypass(wxCommandEvent&)
{
    finish(wxID_OK);
}

void DlgLocalCommsFacilitator::finish(int code)
{
    // Reports that arrive after the user cancelled change nothing.
    if (ended || (!IsModal() && !IsShown()))
        return;
    ended = true;
    if (IsModal()) {
        EndModal(code);
    } else {
        SetReturnCode(code);
        Hide();
    }
}

void DlgLocalCommsFacilitator::finish_when_done()
{
    if (mapper.is_null() && enumerators.empty() && awaiting_override.empty() && advisors.empty())
        finish(wxID_OK);
}

void DlgLocalCommsFacilitator::on_failure(Veyra::Harvex::NetworkMapper*, uint4 failure)
{
    show_failure(facilitator_mapper_failed, failure_text<Veyra::Harvex::NetworkMapper>(failure));
}

void DlgLocalCommsFacilitator::on_notify(Veyra::Harvex::NetworkMapper* reporter, uint4, uint4, bool first,
                                         uint4 count)
{
    if (reporter != mapper.get() || !first || count != 0)
        return;
    retire(mapper);
    mapper = MapperHandle();
    finish(wxID_OK);
}

void DlgLocalCommsFacilitator::on_device(Veyra::Harvex::NetworkMapper* reporter, uint4 device_type, uint4,
                                         const StrUni& name, uint4, bool last)
{
    if (reporter != mapper.get())
        return;
    if (device_type == com_port_device_type) {
        EnumeratorHandle enumerator(new Veyra::Device::SettingsEnumerator);
        try {
            enumerator->set_device_name(name);
            enumerator->start(this, reporter);
        } catch (const std::exception& e) {
            show_failure(facilitator_enumerator_failed, e.what());
            return;
        }
        enumerators.push_back(enumerator);
    }
    if (!last)
        return;
    if (enumerators.empty()) {
        finish(wxID_OK);
        return;
    }
    // The map is not followed any further.
    retire(mapper);
    mapper = MapperHandle();
}

void DlgLocalCommsFacilitator::on_failure(Veyra::Device::SettingsEnumerator*, uint4 failure)
{
    show_failure(facilitator_enumerator_failed, failure_text<Veyra::Device::SettingsEnumerator>(failure));
}

void DlgLocalCommsFacilitator::on_setting_changed(Veyra::Device::SettingsEnumerator* enumerator,
                                                  const Veyra::SettingHandle& setting)
{
    auto entry = entry_of(enumerators, enumerator);
    if (entry != enumerators.end() && setting->get_identifier() == port_setting_id) {
        std::ostringstream text;
        setting->format(text);
        if (port_names_match(StrAsc(text.str().c_str()), device_name)) {
            OverriderHandle overrider(new Veyra::Device::SettingsOverrider);
            try {
                overrider->set_device_name(enumerator->get_device_name());
                overrider->start(this, enumerator);
            } catch (const std::exception& e) {
                show_failure(facilitator_overrider_failed, e.what());
                return;
            }
            overriders.push_back(overrider);
            awaiting_override.push_back(overrider.get());
        }
        retire(*entry);
        enumerators.erase(entry);
        update_status();
    }
    finish_when_done();
}

void DlgLocalCommsFacilitator::on_started(Veyra::Device::SettingsOverrider* overrider)
{
    try {
        overrider->override_setting(Veyra::SettingHandle(new Veyra::SettingBool(comms_enabled_setting_id, false)));
    } catch (const std::exception& e) {
        show_failure(facilitator_overrider_failed, e.what());
    }
}

void DlgLocalCommsFacilitator::on_failure(Veyra::Device::SettingsOverrider*, uint4 failure)
{
    show_failure(facilitator_overrider_failed, failure_text<Veyra::Device::SettingsOverrider>(failure));
}

void DlgLocalCommsFacilitator::on_override_started(Veyra::Device::SettingsOverrider* overrider, uint4, uint4)
{
    auto awaited = std::find(awaiting_override.begin(), awaiting_override.end(), overrider);
    if (awaited == awaiting_override.end())
        return;
    awaiting_override.erase(awaited);
    AdvisorHandle advisor(new Veyra::Broker::DataAdvisor);
    try {
        advisor->set_broker_name(u"__statistics__");
        advisor->set_table_name(overrider->get_device_name() + StrUni(u"_std"));
        advisor->add_column(u"Line State");
        advisor->start(this, overrider);
    } catch (const std::exception& e) {
        show_failure(facilitator_advisor_failed, e.what());
        return;
    }
    advisors.push_back(advisor);
    update_status();
}

void DlgLocalCommsFacilitator::on_advise_failure(Veyra::Broker::DataAdvisor*, uint4 failure)
{
    show_failure(facilitator_advisor_failed, failure_text<Veyra::Broker::DataAdvisor>(failure));
}

void DlgLocalCommsFacilitator::on_advise_record(Veyra::Broker::DataAdvisor* advisor)
{
    auto entry = entry_of(advisors, advisor);
    if (entry == advisors.end())
        return;
    // A record without a readable first value keeps the dialog waiting.
    std::optional<long long> state;
    try {
        Veyra::Broker::RecordHandle record = advisor->get_record();
        if (!record.is_null() && !record->get_values().empty()) {
            std::ostringstream text;
            record->get_values().front()->format(text, true);
            state = parse_line_state(StrAsc(text.str().c_str()));
        }
        if (!state || !line_state_offline(*state))
            advisor->next_record();
    } catch (const std::exception& e) {
        show_failure(facilitator_advisor_failed, e.what());
        return;
    }
    if (state && line_state_offline(*state)) {
        retire(*entry);
        advisors.erase(entry);
        update_status();
    }
    finish_when_done();
}

void DlgLocalCommsFacilitator::ring_bell()
{
    wxBell();
}

void DlgLocalCommsFacilitator::update_status()
{
    std::vector<StrAsc> overridden = get_overridden_devices();
    std::vector<StrAsc> tables;
    for (const AdvisorHandle& advisor : advisors)
        tables.push_back(advisor->get_table_name().to_utf8());
    status->SetPage(make_wx_string(facilitator_status(!mapper.is_null(), overridden, tables)));
}

void DlgLocalCommsFacilitator::show_failure(uint4 heading, const StrAsc& text)
{
    status->SetPage(make_wx_string(facilitator_failure(FacilitatorText(heading), text)));
    ring_bell();
}

template <typename Handle>
void DlgLocalCommsFacilitator::retire(Handle client)
{
    retired.push_back(SharedPtr<Veyra::ClientBase>(client));
    if (release_posted)
        return;
    release_posted = true;
    CallAfter(&DlgLocalCommsFacilitator::release_retired);
}

void DlgLocalCommsFacilitator::release_retired()
{
    release_posted = false;
    retired.clear();
}

} // namespace Tev::Gui::Connect
