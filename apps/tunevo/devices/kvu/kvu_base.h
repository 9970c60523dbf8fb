// DevKvu::KvuBase: the device types of the current-series dataloggers. Each
// is a Pelgram logger whose connected pages start with the deployment
// notebook; the pages name settings by common identifier, which the type
// turns into the model's own through its map for the catalogue's major
// version. The ten model classes below differ only in the model they
// answer for: every per-model value is a row of the core's tables.
#pragma once

#include "apps/tunevo/devices/kvu/core/kvu_models.h"
#include "apps/tunevo/devices/kvu/core/kvu_settings.h"
#include "apps/tunevo/devices/kvu/core/ports_rules.h"
#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/manage_os/os_device.h"
#include "foundation/shared_ptr.h"
#include "tunevo/settings/setting.h"

#include <functional>
#include <span>
#include <vector>

namespace DevKvu {

// The vibrating-wire diagnostics page of the models whose facts say so:
// made by the module that has it, handed over once at program start. The
// manager is empty off line.
using VwPageBuilder = std::function<wxWindow*(wxNotebook* notebook, DeviceHost& host,
                                              const Tev::SharedPtr<Server>& server,
                                              const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager)>;
void set_vw_page_builder(VwPageBuilder builder);

class Deployment;

class KvuBase : public DevPelgramLogger, public ManageOsHelpers::ManageOsDevice {
public:
    using os_version_type = OsRecord;
    using setting_handle = Tev::SharedPtr<Tev::Tunevo::Setting>;

    KvuBase() : DevPelgramLogger(true, true, true) {}

    virtual Model get_model() const = 0;

    // The model's setting identifiers to try for a common identifier.
    virtual std::vector<uint2> get_setting_ids(int4 common_id, uint1 major_version) const;
    // Builds the notebook's pages for the settings the logger has.
    virtual void add_deployment_sub_panels(Deployment& deployment);
    virtual std::span<const PortsSubPanelHelpers::port_desc_type> get_port_descs() const;
    virtual bool has_port_configuration() const { return model_facts(get_model()).port_configuration; }
    virtual bool has_vw_diagnostics() const { return model_facts(get_model()).vw_diagnostics; }
    virtual PppIndices get_ppp_indices() const { return ppp_indices(get_model()); }
    virtual int4 get_network_service_index(int4 service) const { return network_service_index(get_model(), service); }
    virtual bool has_manage_os_panel() const { return model_facts(get_model()).manage_os_page; }
    virtual void parse_os_versions(std::deque<os_version_type>& versions, const StrAsc& text) const;
    // The logger's operating-system components from its version settings.
    virtual void get_os_versions(std::deque<os_version_type>& versions);
    bool must_stop_program_for_os(const Tev::VersionNumber& running) const override;

    // What the Manage OS page asks (kvu_manage_os.cpp).
    void get_os_records(std::vector<OsRecord>& records) override;
    void parse_os_records(std::vector<OsRecord>& records, const StrAsc& version_text) override;

    // The manager's setting for the common identifier; empty without a
    // session or when the logger has none of the candidates.
    setting_handle get_setting(int4 common_id);
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> get_settings_manager() const;
    // 0 without a session; SharedPtrException with a session but no manager.
    uint1 get_settings_major_version() const;
    uint1 get_settings_minor_version() const;

    // Device
    StrUni get_model_name() const override;
    StrUni get_os_file_filter() const override;
    StrUni get_network_os_warning() const override;
    bool is_program_file(const StrUni& file_name) const override;
    bool is_os_file(const StrUni& file_name) const override;
    bool supports_logger_backup() const override;
    bool offers_logger_backup() const override { return true; }
    StrAsc get_recovery_conditions() const override;
    // The Pelgram logger's name, for the Manage OS page too.
    StrUni get_server_device_name() const override { return DevPelgramLogger::get_server_device_name(); }
    // Only a description that says the logger speaks Pelgram is this type's.
    bool claims_description(const Tev::Tunevo::DeviceDesc& desc) const override;
    // The description page and Send OS; the KV9 also the offline analysis.
    void create_offline_panels(wxNotebook* notebook, DeviceHost& host, Server* server) override;
    // The deployment notebook first (without a customisation), then the
    // Pelgram logger's pages; on a real session the Manage OS page for a
    // model that has one, else the Send OS page over a direct link.
    void create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                              const Tev::SharedPtr<Server>& server, const manager_handle& manager) override;
};

// One class a model; the type tree lists them by model name.
#define TEV_KVU_MODEL(Class, model_value)                                                                             \
    class Class : public KvuBase {                                                                                   \
    public:                                                                                                          \
        Model get_model() const override { return model_value; }                                                     \
    };
TEV_KVU_MODEL(DevKv2700, Model::kv2700)
TEV_KVU_MODEL(DevKv2700x, Model::kv2700x)
TEV_KVU_MODEL(DevKv4700, Model::kv4700)
TEV_KVU_MODEL(Kv690, Model::kv690)
TEV_KVU_MODEL(DevKv9, Model::kv9)
TEV_KVU_MODEL(DevKv380, Model::kv380)
TEV_KVU_MODEL(Torvex12, Model::torvex12)
TEV_KVU_MODEL(Torvex4, Model::torvex4)
TEV_KVU_MODEL(Torvex7, Model::torvex7)
TEV_KVU_MODEL(Kv640, Model::kv640)
#undef TEV_KVU_MODEL

// One type of each model, in the type tree's order, for the program's
// registration at start-up.
std::vector<Tev::SharedPtr<Device>> make_kvu_types();

// The family's string sections (program start).
void register_kvu_sections();

} // namespace DevKvu
