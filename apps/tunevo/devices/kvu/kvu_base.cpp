/*
 * Supplies the behaviour shared by a family of logger models, mostly by passing the model to rule
 * functions kept elsewhere. Settings are asked for by a common id, which get_setting turns into
 * the ids that fit the model and the settings version; the choice of deployment pages and the
 * version list both rest on that. The connected and offline views extend what the base class puts
 * in the notebook. Much depends on connect_session: without it some methods give an empty or zero
 * answer, while others throw. The free functions at the end create one device type per model and
 * set up the text sections.
 */
#include "apps/tunevo/devices/kvu/kvu_base.h"

#include "apps/tunevo/devices/kvu/core/datalogger_rules.h"
#include "apps/tunevo/devices/kvu/core/deployment_rules.h"
#include "apps/tunevo/devices/kvu/core/advanced_rules.h"
#include "apps/tunevo/devices/kvu/core/antenna.h"
#include "apps/tunevo/devices/kvu/core/radio_rules.h"
#include "apps/tunevo/devices/kvu/core/network_rules.h"
#include "apps/tunevo/devices/kvu/core/ports_texts.h"
#include "apps/tunevo/devices/kvu/core/tcpip_rules.h"
#include "apps/tunevo/devices/kvu/core/tls_rules.h"
#include "apps/tunevo/devices/kvu/core/status_rules.h"
#include "apps/tunevo/devices/kvu/advanced_sub_panel.h"
#include "apps/tunevo/devices/kvu/datalogger_sub_panel.h"
#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/kvu/goes_sub_panel.h"
#include "apps/tunevo/devices/kvu/jx271_sub_panel.h"
#include "apps/tunevo/devices/kvu/jx294_sub_panel.h"
#include "apps/tunevo/devices/kvu/network_sub_panel.h"
#include "apps/tunevo/devices/kvu/ports_sub_panel.h"
#include "apps/tunevo/devices/kvu/tcpip_sub_panel.h"
#include "apps/tunevo/devices/kvu/tls_sub_panel.h"
#include "apps/tunevo/devices/kvu/ppp_sub_panel.h"
#include "apps/tunevo/devices/kvu/cell_sub_panel.h"
#include "apps/tunevo/devices/kvu/qrio_ip_sub_panel.h"
#include "apps/tunevo/devices/kvu/wifi_sub_panel.h"
#include "apps/tunevo/manage_os/panel/panel_manage_os.h"
#include "gui/wx_string.h"
#include "tunevo/library/device_desc.h"

#include <algorithm>
#include <iterator>

#include <wx/notebook.h>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;

namespace DevKvu {

namespace {

StrUni wide(const StrAsc& text) { return StrUni(text.c_str(), true); }

wxString base_text(uint4 id) { return make_wx_string(kvu_base_strings().get_string(id)); }

} // namespace

std::vector<uint2> KvuBase::get_setting_ids(int4 common_id, uint1 major_version) const
{
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function. The same holds for the other qualified calls below.
    return DevKvu::get_setting_ids(get_model(), common_id, major_version);
}

void KvuBase::add_deployment_sub_panels(Deployment& deployment)
{
    // The rule picks the pages and their order; all it is given is a test for whether this logger
    // has a setting with a certain common id. Some cases below check further settings before
    // creating their page.
    for (DeploymentPage page : deployment_pages([this](int4 common) { return !get_setting(common).is_null(); })) {
        switch (page) {
        case DeploymentPage::datalogger:
            deployment.add_sub_panel(new DataloggerSubPanel(&deployment));
            break;
        case DeploymentPage::ports:
            deployment.add_sub_panel(new PortsSubPanel(&deployment));
            break;
        case DeploymentPage::ethernet:
            deployment.add_sub_panel(new TcpipSubPanel(&deployment));
            break;
        case DeploymentPage::qrio_ip:
            // An address setting without its mask and gateway is no interface
            // the page could load (the older family's bridge addresses).
            if (!get_setting(117).is_null() && !get_setting(118).is_null())
                deployment.add_sub_panel(new QrioIpSubPanel(&deployment));
            break;
        case DeploymentPage::ppp:
            deployment.add_sub_panel(new PppSubPanel(&deployment));
            break;
        case DeploymentPage::cellular:
            deployment.add_sub_panel(new CellSubPanel(&deployment));
            break;
        case DeploymentPage::wifi:
            // The page loads ten settings; without any of them it could not.
            if (std::all_of(std::begin(WifiSubPanel::setting_ids), std::end(WifiSubPanel::setting_ids),
                            [this](int4 common) { return !get_setting(common).is_null(); }))
                deployment.add_sub_panel(new WifiSubPanel(&deployment));
            break;
        case DeploymentPage::network_services:
            deployment.add_sub_panel(new NetworkSubPanel(&deployment));
            break;
        case DeploymentPage::tls:
            deployment.add_sub_panel(new TlsSubPanel(&deployment));
            break;
        case DeploymentPage::jx294:
            deployment.add_sub_panel(new Jx294SubPanel(&deployment));
            break;
        case DeploymentPage::jx271:
            deployment.add_sub_panel(new Jx271SubPanel(&deployment));
            break;
        case DeploymentPage::goes:
            deployment.add_sub_panel(new GoesSubPanel(&deployment));
            break;
        case DeploymentPage::advanced:
            // Without its two required settings the page could not load.
            if (!get_setting(131).is_null() && !get_setting(134).is_null())
                deployment.add_sub_panel(new AdvancedSubPanel(&deployment));
            break;
        default:
            // The other pages join as they are built; until then their
            // settings are edited in the settings editor beside the notebook.
            break;
        }
    }
}

std::span<const PortsSubPanelHelpers::port_desc_type> KvuBase::get_port_descs() const
{
    return PortsSubPanelHelpers::model_ports(get_model());
}

void KvuBase::parse_os_versions(std::deque<os_version_type>& versions, const StrAsc& text) const
{
    parse_model_os_versions(get_model(), versions, text);
}

// Starts from an empty list, so a logger without the version setting gives no entries rather than
// stale ones.
void KvuBase::get_os_versions(std::deque<os_version_type>& versions)
{
    versions.clear();
    const bool kv6xx = model_facts(get_model()).family == Family::kv6xx;
    // Looked up for the kv6xx family alone; for other models the handle stays empty and the last
    // step is skipped.
    setting_handle wifi = kv6xx ? get_setting(137) : setting_handle();
    if (setting_handle version = get_setting(0)) {
        StrAsc text;
        version->format_component(text, 0);
        parse_os_versions(versions, text);
    }
    if (wifi) {
        StrAsc text;
        wifi->format_component(text, 0);
        // Added after the parsed operating system entries, so the Wi-Fi version comes last in the
        // list.
        versions.push_back(wifi_os_version(get_model(), text));
    }
}

bool KvuBase::must_stop_program_for_os(const Tev::VersionNumber& running) const
{
    return DevKvu::must_stop_program_for_os(get_model(), running);
}

// Gives an empty handle, not an exception, when there is no session or no manager, so callers can
// use it to test whether a setting exists. One common id may stand for several real ids, depending
// on the model and the major version, and the candidates are looked up in the manager through the
// lambda.
KvuBase::setting_handle KvuBase::get_setting(int4 common_id)
{
    auto manager = get_settings_manager();
    if (!manager)
        return {};
    const auto candidates = get_setting_ids(common_id, manager->get_major_version());
    return first_setting<setting_handle>(candidates, [&](uint2 id) { return manager->get_setting(id); });
}

SharedPtr<Tev::Tunevo::SettingsManager> KvuBase::get_settings_manager() const
{
    if (!connect_session)
        return {};
    return connect_session->get_manager();
}

// Keeps two situations apart: no session at all answers 0, but a session without a manager throws.
// get_setting treats both as no setting.
uint1 KvuBase::get_settings_major_version() const
{
    if (!connect_session)
        return 0;
    auto manager = connect_session->get_manager();
    if (!manager)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
    return manager->get_major_version();
}

// Follows the same split as the major version. A 0 can therefore mean that nothing is connected as
// well as a real version 0.
uint1 KvuBase::get_settings_minor_version() const
{
    if (!connect_session)
        return 0;
    auto manager = connect_session->get_manager();
    if (!manager)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
    return manager->get_minor_version();
}

StrUni KvuBase::get_model_name() const
{
    // With a customisation present the base class supplies the name; otherwise it comes from the
    // model table.
    if (customisation)
        return DevPelgramLogger::get_model_name();
    return wide(model_facts(get_model()).model_name);
}

StrUni KvuBase::get_os_file_filter() const { return wide(os_file_filter(get_model())); }

StrUni KvuBase::get_network_os_warning() const { return wide(tcp_os_send_message(get_model())); }

bool KvuBase::is_program_file(const StrUni& file_name) const
{
    return DevKvu::is_program_file(get_model(), file_name.to_utf8());
}

// Unlike the test for program files, this one does not depend on the model.
bool KvuBase::is_os_file(const StrUni& file_name) const { return DevKvu::is_os_file(file_name.to_utf8()); }

bool KvuBase::supports_logger_backup() const
{
    // Answered before the session is touched, so this family needs no connection for it. For other
    // models a missing session throws, while a missing manager merely counts as settings that are
    // not loaded.
    if (model_facts(get_model()).family == Family::kv6xx)
        return true;
    if (!connect_session)
        throw Tev::SharedPtrException<Tev::Tunevo::DeviceHelpers::ConnectSession>();
    auto manager = connect_session->get_manager();
    return DevKvu::supports_logger_backup(get_model(), manager && manager->is_loaded());
}

StrAsc KvuBase::get_recovery_conditions() const { return data_recovery_condition(get_model()); }

// Goes by the configuration protocol alone; the model plays no part.
bool KvuBase::claims_description(const Tev::Tunevo::DeviceDesc& desc) const
{
    return desc.get_config_protocol() == Tev::Tunevo::DeviceDesc::protocol_pelgram;
}

namespace {

// A static inside a function is created on first use, so set_vw_page_builder can be called during
// another file's static initialisation without depending on the order. It returns a reference
// because the setter assigns through it.
VwPageBuilder& vw_page_builder()
{
    static VwPageBuilder builder;
    return builder;
}

} // namespace

// Replaces any earlier builder. It has to be called before the panels are created, since notebooks
// already filled are not revisited.
void set_vw_page_builder(VwPageBuilder builder) { vw_page_builder() = std::move(builder); }

void KvuBase::create_offline_panels(wxNotebook* notebook, DeviceHost& host, Server* server)
{
    // Holds back repainting until Thaw, so the pages appear together; the two calls must stay
    // paired.
    notebook->Freeze();
    DevPelgramLogger::create_offline_panels(notebook, host, server);
    if (has_vw_diagnostics() && vw_page_builder())
        if (wxWindow* page = vw_page_builder()(notebook, host, {}, {}))
            notebook->AddPage(page, base_text(kvu_vw_offline_analysis), false);
    notebook->Thaw();
}

void KvuBase::create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                                   const SharedPtr<Server>& server, const manager_handle& manager)
{
    // The manager is tested first because the next check goes through it. Both come before any
    // page is added, so a failure here leaves the notebook as it was.
    if (!manager)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
    if (!manager->get_session())
        throw Tev::SharedPtrException<Tev::Tunevo::SessionBase>();
    if (!customisation) {
        auto* deployment = new Deployment(this, notebook, host, manager);
        // Index 0 puts the deployment page in front and true selects it. The pages added further
        // down pass false, which leaves that selection alone.
        notebook->InsertPage(0, deployment, base_text(kvu_deployment), true);
    }
    DevPelgramLogger::create_logger_panels(address, notebook, host, server, manager);
    // An emulated session stops here, so it gets neither the operating system pages nor the
    // diagnostics page.
    if (manager->get_session()->is_emulated())
        return;
    if (has_manage_os_panel()) {
        auto* manage_os = new PanelManageOs(notebook, ManageOsContext{*this, notebook, host, server, manager});
        notebook->AddPage(manage_os, base_text(kvu_manage_os), false);
    }
    // The two ways of sending an operating system exclude each other. A model with the manage
    // panel gets that one only; a model without it gets the send page, but not over an IP
    // connection, where it gets neither.
    if (!host.uses_ip_connection() && !has_manage_os_panel()) {
        if (wxWindow* os_page = create_os_panel(notebook, host, server.get_rep()))
            notebook->AddPage(os_page, base_text(kvu_send_os), false);
    }
    if (has_vw_diagnostics() && vw_page_builder())
        if (wxWindow* page = vw_page_builder()(notebook, host, server, manager))
            notebook->AddPage(page, base_text(kvu_vw_diagnostics), false);
}

std::vector<SharedPtr<Device>> make_kvu_types()
{
    std::vector<SharedPtr<Device>> types;
    for (const ModelFacts& facts : all_models()) {
        KvuBase* type = nullptr;
        // A model added to all_models needs a case here too, since without one its entry in the
        // list would hold a null pointer.
        switch (facts.model) {
        case Model::kv2700: type = new DevKv2700; break;
        case Model::kv2700x: type = new DevKv2700x; break;
        case Model::kv4700: type = new DevKv4700; break;
        case Model::kv690: type = new Kv690; break;
        case Model::kv9: type = new DevKv9; break;
        case Model::kv380: type = new DevKv380; break;
        case Model::torvex12: type = new Torvex12; break;
        case Model::torvex4: type = new Torvex4; break;
        case Model::torvex7: type = new Torvex7; break;
        case Model::kv640: type = new Kv640; break;
        }
        // The shared pointer takes over the new object; nothing else deletes it.
        types.emplace_back(type);
    }
    return types;
}

// The returned sections are discarded, so the calls matter only for what they do when made. A new
// page with its own texts should have its accessor added to this list.
void register_kvu_sections()
{
    register_kvu_strings();
    kvu_deployment_strings();
    datalogger_strings();
    ports_strings();
    network_strings();
    tcpip_strings();
    tls_strings();
    advanced_strings();
    ppp_strings(), qrio_ip_strings(), cell_strings(), wifi_strings();
    jx294_strings();
    jx271_strings();
    goes_strings();
}

} // namespace DevKvu
