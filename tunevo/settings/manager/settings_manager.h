// The settings of one device for one configuration exchange. Started over a
// session with the device's security code, the manager reads every setting
// (get-settings with continuation, then the fragments of long values), picks
// the description and catalogue that match what the device reports and builds
// one Setting per record; then it serves its clients: the settings editor, the
// panels and the summary.
#pragma once

#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/life_token.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/library/device_desc.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/library/setting_catalog.h"
#include "tunevo/protocol/message.h"
#include "tunevo/protocol/session.h"
#include "tunevo/settings/setting.h"

#include <list>
#include <set>
#include <utility>
#include <vector>

namespace Tev::Tunevo {

class SettingsManager;

// Everything that follows a settings manager. A manager forgets its clients
// at the end of every exchange; one that wants the next must add itself again.
class SettingsManagerClient : public InstanceValidator {
public:
    ~SettingsManagerClient() override = default;

    // Loading failed (SettingsManager::failure_*); the exchange is over.
    virtual void on_failure(SettingsManager* manager, int4 failure);
    // Every setting has been read.
    virtual void on_started(SettingsManager* manager);
    // The device restored its defaults and the settings were read again.
    virtual void on_reverted(SettingsManager* manager);
    // A commit or cancel failed; the exchange is over.
    virtual void on_commit_failure(SettingsManager* manager, int4 outcome);
    // The commit (false) or the cancel (true) succeeded; the exchange is over.
    virtual void on_complete(SettingsManager* manager, bool cancelled);
    // The device finished a Wi-Fi scan.
    virtual void on_wifi_scan_complete(SettingsManager* manager);
};

class SettingsManager : public TransactionClient {
public:
    enum State : int4 {
        state_idle = 0,
        state_loading = 1,
        state_committing = 2,
        state_reverting = 3,
        state_cancelling = 4,
        state_ready = 5,
        state_second_cancel = 6,
        state_commit_after_cancel = 7,
    };
    enum LoadFailure : int4 {
        failure_unknown_device_type = 1,
        failure_unknown_major_version = 2,
        failure_communication = 3,
        failure_invalid_security_code = 4,
        failure_device_locked = 5,
        failure_description_unreadable = 6,
    };
    // Get-settings record flags.
    static constexpr uint2 record_length_mask = 0x3FFF;
    static constexpr uint2 record_read_only = 0x4000;
    static constexpr uint2 record_continues = 0x8000;
    static constexpr uint2 fragment_length_mask = 0x0FFF;
    static constexpr uint2 fragment_more = 0x8000;
    static constexpr uint4 request_retries = 3;
    static constexpr uint4 request_timeout = 3000;

    using settings_type = std::vector<SharedPtr<Setting>>;
    using iterator = settings_type::iterator;
    using value_list_type = std::list<std::pair<SharedPtr<SettingDesc>, SharedPtr<Message>>>;

    SettingsManager(const SharedPtr<LibraryManager>& library, bool factory_mode);
    ~SettingsManager() override;
    SettingsManager(const SettingsManager&) = delete;
    SettingsManager& operator=(const SettingsManager&) = delete;

    // Throws MsgExcept "Invalid client pointer" for a pointer that is not a
    // live client. A client added once loading is over is told on_started at once.
    void add_client(SettingsManagerClient* client);
    void remove_client(SettingsManagerClient* client);

    // Starts loading over the session. Throws MsgExcept "SettingsManager
    // already started" outside the idle state.
    virtual void start(const SharedPtr<SessionBase>& session, uint2 security_code);
    virtual bool has_changes();

    // Lookups walk the list from the front; end() when nothing matches.
    iterator find_setting(uint2 identifier);
    iterator find_setting_by_name(const StrAsc& name);
    iterator find_setting_by_common_name(const StrAsc& name);
    // Throws std::invalid_argument "Invalid setting identifier".
    SharedPtr<Setting> get_setting(uint2 identifier);
    // A new copy; throws std::invalid_argument "Invalid setting name".
    SharedPtr<Setting> get_setting_copy(const StrAsc& name);
    // Throws MsgExcept "Invalid device description" without a description.
    StrAsc get_model_no(bool present) const;
    bool get_supports_defaults() const;
    bool get_desc_supports_defaults() const;
    bool has_tab_names() const;
    bool is_loaded() const { return state > state_loading; }
    bool is_cancelling() const { return state == state_cancelling; }
    void set_changed() { changed = true; }

    static StrAsc describe_failure(int4 failure);

    iterator begin() { return settings.begin(); }
    iterator end() { return settings.end(); }
    const settings_type& get_settings() const { return settings; }
    int4 get_state() const { return state; }
    uint2 get_device_type() const { return device_type; }
    uint1 get_major_version() const { return major_version; }
    uint1 get_minor_version() const { return minor_version; }
    const SharedPtr<DeviceDesc>& get_description() const { return description; }
    const SharedPtr<SettingCatalog>& get_catalog() const { return catalog; }
    bool get_factory_mode() const { return factory_mode; }
    std::size_t client_count() const { return clients.size(); }

    std::list<StrAsc> messages;

    // TransactionClient
    void on_complete(SharedPtr<Message>& request, SharedPtr<Message>& response) override;
    void on_failure(SharedPtr<Message>& request, int4 failure) override;

protected:
    void send_get_settings(bool continued, uint2 last_identifier);
    void send_get_fragment();
    void on_get_settings(Message& response);
    void on_get_fragment(Message& response);
    void read_record(Message& response);
    // Takes the device's type and versions; picks description and catalogue
    // once. Returns a load failure code, or 0.
    int4 find_catalog();
    void finish_load();
    // Forgets clients and session, returns to idle, then calls each client
    // of the copy that still lives.
    template <typename Call>
    void end_exchange(Call call);
    void load_failed(int4 failure);

    int4 state = state_idle;
    std::list<SettingsManagerClient*> clients;
    SharedPtr<SessionBase> session;
    SharedPtr<LibraryManager> library;
    SharedPtr<SettingCatalog> catalog;
    SharedPtr<DeviceDesc> description;
    uint2 device_type = 0;
    uint1 major_version = 255;
    uint1 minor_version = 255;
    settings_type settings;
    value_list_type commit_queue;
    value_list_type fragment_list;
    bool changed = false;
    uint2 security_code = 0;
    bool factory_mode;
    std::set<uint2> seen_ids;
    // The load under way reads the settings back after a restore of defaults.
    bool reload_after_revert = false;
    LifeToken life;
};

} // namespace Tev::Tunevo
