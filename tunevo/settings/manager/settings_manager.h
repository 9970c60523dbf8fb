// The settings of one device for one configuration exchange. Started over a
// session with the device's security code, the manager reads every setting
// (get-settings with continuation, then the fragments of long values), picks
// the description and catalogue that match what the device reports and builds
// one Setting per record; then it serves its clients: the settings editor, the
// panels and the summary.
//
// Once ready, the clients change settings and then end the exchange with
// start_commit (the device stores them and resets) or start_cancel, or keep
// it open with start_revert (the device restores its defaults and everything
// is read again), start_refresh (everything read again) or start_wifi_scan.
// Each step is one transaction on the session: 3 retries of 3000 ms, except
// the commit control at the end of a commit (3 of 5000 ms).
//
// Commit packing: changed settings go in list order. A value of up to 980
// bytes goes whole, several to one set-settings message while the running
// total (value length + 8 per setting) stays within 988; a longer value is
// cut into pieces of 980, the first in a set-settings message with bit 15 of
// its length word set, the rest in set-setting-fragment messages with the
// offset of the piece.
//
// Results never arrive inside the call that caused them: every client
// callback comes from a session event, except the immediate on_started of
// add_client. A client may call the manager, or destroy itself, from a
// callback.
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
#include "tunevo/settings/manager/validate_factory.h"
#include "tunevo/settings/setting.h"

#include <list>
#include <map>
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
    // The device finished a Wi-Fi scan; the manager stays ready.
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
    // What on_commit_failure reports (describe_outcome gives the text).
    enum CommitOutcome : int4 {
        outcome_unrecognised = 0,          // an answer the manager does not know
        outcome_invalid_security_code = 1,
        outcome_communication = 2,         // a transaction failed while committing
        outcome_device_locked = 3,
        outcome_setting_not_recognised = 4,
        outcome_setting_out_of_range = 5,
        outcome_setting_read_only = 6,
        outcome_out_of_memory = 7,         // set-settings status 5
        outcome_internal_error = 8,        // control outcome 8 to the commit
    };
    // The set-settings outcome of a device held by another settings client.
    static constexpr uint1 set_settings_locked = 3;
    // Statuses of a set-settings answer's records.
    enum SetStatus : uint1 {
        status_not_recognised = 2,
        status_out_of_range = 3,
        status_read_only = 4,
        status_out_of_memory = 5,
    };
    // Get-settings record flags.
    static constexpr uint2 record_length_mask = 0x3FFF;
    static constexpr uint2 record_read_only = 0x4000;
    static constexpr uint2 record_continues = 0x8000;
    static constexpr uint2 fragment_length_mask = 0x0FFF;
    static constexpr uint2 fragment_more = 0x8000;
    static constexpr uint4 request_retries = 3;
    static constexpr uint4 request_timeout = 3000;
    static constexpr uint4 commit_control_timeout = 5000;
    // Commit packing (see above); bit 15 of a length word: more pieces follow.
    static constexpr uint4 commit_piece_size = 980;
    static constexpr uint4 commit_pack_limit = 988;
    static constexpr uint4 commit_record_overhead = 8;
    static constexpr uint2 piece_continues = 0x8000;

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
    // Forgets every client, for one that takes the exchange over alone.
    void remove_all_clients() { clients.clear(); }

    // Starts loading over the session. Throws MsgExcept "SettingsManager
    // already started" outside the idle state.
    virtual void start(const SharedPtr<SessionBase>& session, uint2 security_code);
    // False while cancelling; otherwise whether set_changed was called or
    // a setting reports a change.
    virtual bool has_changes();

    // The operations of a ready manager; each throws MsgExcept outside the
    // ready state ("Commit started from an invalid state", "Revert started
    // in an invalid state", "Cancel started in an invalid state", "Wifi scan
    // started in an invalid state", "Refresh started in an invalid state").
    //
    // Sends every changed setting, then the commit control; the exchange
    // ends with on_complete(false) or on_commit_failure. Per-setting errors
    // the device reports go to `messages` and do not stop the commit.
    virtual void start_commit();
    // Asks the device for its defaults and reads every setting again, in
    // the device's order: on_reverted (the manager then has changes), or
    // on_failure, which ends the exchange.
    virtual void start_revert();
    // Drops the exchange's changes (the alternate cancel when asked):
    // on_complete(true), on_commit_failure, or on_failure(3) when the
    // device stops answering.
    virtual void start_cancel(bool alternate = false);
    // The manager stays ready; on_wifi_scan_complete when the device says
    // the scan is done.
    virtual void start_wifi_scan();
    // Forgets every setting and reads them all again: on_started.
    virtual void start_refresh();
    // The user stopped waiting for a device that does not answer: the
    // exchange under way ends as a lost link ends it (on_failure(3), or
    // on_commit_failure with the communication outcome during a commit) and
    // the session is let go, so a late answer reaches nobody. Whether a
    // commit's settings reached the device is then not known. Nothing
    // happens while no request runs (ready, idle, a Wi-Fi scan).
    void give_up();
    // Checks every component of every setting against its description's
    // rules: empties `found`, appends the message of each rule whose
    // predicate holds (setting by setting, component by component, rule by
    // rule) and returns whether none did. A rule sees its component as the
    // variable "value" and other settings through CompValue and SettingVal.
    // Rules are compiled the first time and kept by the component; a rule
    // that cannot be compiled or evaluated ends the checks of its component
    // for this run, and no error leaves here.
    bool validate(std::list<StrAsc>& found);

    // Copies the setting's value into the held setting of the same
    // identifier (which must share its description) and notes a change.
    // Throws std::invalid_argument "Invalid setting name" when none is held.
    void set_setting(const Setting& setting);
    // The same for a value read from a summary file: one equal to the value
    // the device reported at the last read is no change (unmark_device_value),
    // as a typed one is not. (set_setting keeps marking every value: pages
    // that write a whole set after restoring the defaults rely on it.)
    void take_setting_value(const Setting& setting);
    // A held setting edited back to the value the device reported at the
    // last read loses its changed mark, so nothing is left to apply for it.
    // Returns whether it now equals the device's value; false for a setting
    // the manager does not hold (a copy being edited elsewhere).
    bool unmark_device_value(Setting& setting);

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
    // A request of the exchange runs: loading, committing, reverting or
    // cancelling (a Wi-Fi scan leaves the manager ready).
    bool is_busy() const { return state != state_idle && state != state_ready; }
    void set_changed() { changed = true; }

    static StrAsc describe_failure(int4 failure);
    // The text of a commit outcome; outcomes 4 to 6 give their texts with
    // the placeholders unfilled.
    static StrAsc describe_outcome(int4 outcome);

    iterator begin() { return settings.begin(); }
    iterator end() { return settings.end(); }
    const settings_type& get_settings() const { return settings; }
    int4 get_state() const { return state; }
    uint2 get_device_type() const { return device_type; }
    uint1 get_major_version() const { return major_version; }
    uint1 get_minor_version() const { return minor_version; }
    const SharedPtr<LibraryManager>& get_library() const { return library; }
    const SharedPtr<DeviceDesc>& get_description() const { return description; }
    const SharedPtr<SettingCatalog>& get_catalog() const { return catalog; }
    bool get_factory_mode() const { return factory_mode; }
    // The session of the exchange (empty once it ended) and its code, for
    // clients that read from the device beside the manager.
    const SharedPtr<SessionBase>& get_session() const { return session; }
    uint2 get_security_code() const { return security_code; }
    std::size_t client_count() const { return clients.size(); }

    // Texts for the clients: the per-setting errors of the last commit and,
    // after a successful commit or cancel, the session's own messages.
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
    void send_control(uint1 action, uint4 timeout = request_timeout);
    // The next set-settings or set-setting-fragment message, or the commit
    // control once the queue is empty.
    void send_next_commit();
    void on_set_settings(Message& response);
    void on_set_fragment(Message& response);
    void on_control(uint1 action, Message& response);
    // Empties the settings list and the queues, then ends the exchange and
    // tells the clients.
    void commit_complete(bool cancelled);
    void commit_failed(int4 outcome);
    // validate's checks of one component; throws what a rule throws.
    void validate_component(SettingComp::CompBase& component, std::list<StrAsc>& found);
    // Forgets clients and session, returns to idle, then calls each client
    // of the copy that still lives.
    template <typename Call>
    void end_exchange(Call call);
    // Calls each live client of a copy of the list, in order, while the
    // manager lives.
    template <typename Call>
    void tell_clients(Call call);
    template <typename Call>
    void call_each(const std::list<SettingsManagerClient*>& told, Call call);
    // The action of a control request; 0 for any other message.
    static uint1 control_action_of(const SharedPtr<Message>& request);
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
    // The plain text of each setting as the device reported it, by
    // identifier, kept at the end of every read.
    std::map<uint2, std::string> device_values;
    // Made at the first validation; the compiler's names for the rules.
    SharedPtr<ValidateFactory> validate_factory;
    // The load under way reads the settings back after a restore of defaults.
    bool reload_after_revert = false;
    LifeToken life;
};

} // namespace Tev::Tunevo
