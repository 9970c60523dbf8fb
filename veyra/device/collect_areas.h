// Device transactions that change a logger's collect areas (the named units
// of data the server collects), and the maintainer of an inlocs area: a
// collect area holding a chosen, changing set of the logger's input
// locations, so they can be collected and advised on like a table.
//   SettingsSetter       324 {tran, wstr area, count, per setting: uint4 id,
//                        uint4 length, value} -> 325 {tran, outcome, count,
//                        count pairs {id, code}}; codes 1 set, 2 not
//                        supported, 3 invalid value, 4 read-only
//   SettingSetter        the same with one setting
//   InlocsAreaCreator    326 {tran, wstr area, byte 0, count, per location:
//                        uint2 id, wstr name, servers from "1.3.3.6": byte
//                        255 when the server is to name the area} -> 327
//                        {tran, outcome, [wstr name the server gave]}
//   CollectAreaMaintainer  creates the area, enables it (setting 2) and
//                        writes its list of locations (setting 14) after
//                        changes: additions collapsed into one write a quiet
//                        second, removals at once.
// Results reach the clients as events on the GUI thread; a terminal one
// finishes the transaction first, so a client may start it again.
#pragma once

#include "foundation/event_names.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "veyra/device/device_transaction.h"
#include "veyra/device/setter_transaction.h"
#include "veyra/settings/setting.h"

#include <map>
#include <vector>

namespace Veyra::Device::CollectArea {

class SettingsSetter;
class SettingSetter;
class InlocsAreaCreator;
class CollectAreaMaintainer;

// The set outcome (Setting::set_outcome_type) of a collect-area setting's
// server code.
uint4 set_outcome_of_area_code(uint4 code);

class SettingsSetterClient : public SetterClient<SettingsSetter> {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_some_errors = 2,   // see each setting's set outcome
        outcome_invalid_logon = 3,
        outcome_invalid_device_name = 4,
        outcome_session_failed = 5,
        outcome_security_blocked = 6,
        outcome_unsupported = 7,
        outcome_server_refused_2 = 8,
        outcome_server_refused_4 = 9,
    };
};

class SettingsSetter : public SetterTransaction<SettingsSetter, DeviceBase, SettingsSetterClient> {
public:
    // Its own name, not the device settings setter's: a receiver of both
    // tells them apart by the id.
    static constexpr uint4 event_complete =
        Tev::register_event_type("Veyra::Device::CollectArea::SettingsSetter", "event_complete");

    ~SettingsSetter() override;
    // Only in standby.
    void set_collect_area_name(const StrUni& name);
    // Only in standby. A setting of an identifier already listed takes that
    // entry's place; an empty handle throws the SharedPtrException of Setting.
    void add_setting(const SettingHandle& setting);
    const StrUni& get_collect_area_name() const { return area_name; }
    const std::vector<SettingHandle>& get_settings() const { return settings; }
    // std::invalid_argument "no settings specified" for an empty list, then
    // "Invalid client pointer" for a client that is not live, then "no
    // collect area name specified".
    void start(SettingsSetterClient* client, ClientBase* other_client);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    StrUni area_name;
    std::vector<SettingHandle> settings;
};

class SettingSetterClient : public SetterClient<SettingSetter> {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_invalid_logon = 2,
        outcome_invalid_device_name = 3,
        outcome_session_failed = 4,
        outcome_security_blocked = 5,
        outcome_unsupported = 6,
        outcome_setting_unsupported = 7,
        outcome_invalid_value = 8,
        outcome_read_only = 9,
        outcome_server_refused_2 = 10,
        outcome_server_refused_4 = 11,
    };
};

namespace SettingSetterHelpers {
constexpr uint4 event_complete =
    Tev::register_event_type("Veyra::Device::CollectArea::SettingSetter", "event_complete");
} // namespace SettingSetterHelpers

class SettingSetter : public SetterTransaction<SettingSetter, DeviceBase, SettingSetterClient> {
public:
    static constexpr uint4 event_complete = SettingSetterHelpers::event_complete;
    ~SettingSetter() override;
    // Only in standby.
    void set_collect_area_name(const StrUni& name);
    void set_setting(const SettingHandle& setting);
    const StrUni& get_collect_area_name() const { return area_name; }
    const SettingHandle& get_setting() const { return setting; }
    // std::invalid_argument "Invalid client pointer", "Invalid collect area
    // name", "invalid setting", checked in that order.
    void start(SettingSetterClient* client, ClientBase* other_client);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    StrUni area_name;
    SettingHandle setting;
};

class InlocsAreaCreatorClient : public Tev::InstanceValidator {
public:
    // 1 created; 2 to 6 the server's own refusals, passed on.
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_session_failed = 7,
        outcome_invalid_logon = 8,
        outcome_security_blocked = 9,
        outcome_invalid_device_name = 13,
        outcome_unsupported = 14,
    };
    virtual void on_complete(InlocsAreaCreator* creator, uint4 outcome) = 0;
};

namespace InlocsAreaCreatorHelpers {
constexpr uint4 event_complete = Tev::register_event_type("Veyra::Harvex::InlocsAreaCreator", "event_complete");
} // namespace InlocsAreaCreatorHelpers

class InlocsAreaCreator : public DeviceTransaction<InlocsAreaCreatorClient> {
public:
    // After success the creator stays running, its area name at hand.
    enum { tran_created = 3 };

    struct Inloc {
        uint2 id = 0;
        StrUni name;
    };

    ~InlocsAreaCreator() override;
    // Each only in standby.
    void set_area_name(const StrUni& name);
    // Whether the server names the area (servers from "1.3.3.6").
    void set_name_reply(bool reply);
    void add_inloc(uint2 id, const StrUni& name);
    void clear_inlocs();
    // The area name; after a creation with the name reply, the server's.
    const StrUni& get_area_name() const { return area_name; }
    bool get_name_reply() const { return name_reply; }
    const std::vector<Inloc>& get_inlocs() const { return inlocs; }
    // std::invalid_argument "Invalid client pointer" for a client that is
    // not live.
    void start(InlocsAreaCreatorClient* client, ClientBase* other_client);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void complete(uint4 outcome);

    StrUni area_name;
    std::vector<Inloc> inlocs;
    bool name_reply = false;
    // Sent inverted; nothing changes it.
    bool second_flag = true;
};

class CollectAreaMaintainerClient : public Tev::InstanceValidator {
public:
    enum failure_type {
        failure_unknown = 0,
        failure_invalid_logon = 1,
        failure_session = 2,
        failure_invalid_device_name = 3,
        failure_unsupported = 4,
        failure_security = 5,
    };
    // The area has been created (whatever the server said) and enabled.
    virtual void on_started(CollectAreaMaintainer*) {}
    // The maintainer keeps running; the client decides.
    virtual void on_failure(CollectAreaMaintainer* maintainer, uint4 failure) = 0;
};

namespace CollectAreaMaintainerHelpers {
constexpr std::string_view class_name = "Veyra::Harvex::CollectAreaMaintainer";
constexpr uint4 event_started = Tev::register_event_type(class_name, "event_started");
constexpr uint4 event_failure = Tev::register_event_type(class_name, "event_failure");
} // namespace CollectAreaMaintainerHelpers

class CollectAreaMaintainer : public InlocsAreaCreatorClient,
                              public SettingSetterClient,
                              public DeviceTransaction<CollectAreaMaintainerClient>,
                              public OneShotClient {
public:
    // Collect-area settings the maintainer writes.
    static constexpr uint4 setting_enabled = 2;
    static constexpr uint4 setting_inloc_ids = 14;
    // Additions are written once this long has passed without another.
    static constexpr uint4 update_interval_ms = 1000;

    struct Value {
        uint2 id = 0;
        StrUni name;
    };

    // Arms its update timer on the service given, or on one of its own.
    explicit CollectAreaMaintainer(Tev::SharedPtr<OneShot> timer = Tev::SharedPtr<OneShot>());
    ~CollectAreaMaintainer() override;

    // Only in standby: the area's name and whether the server names it.
    void set_area(const StrUni& name, bool name_reply);
    // Only in standby; std::invalid_argument "Invalid client pointer" for a
    // client that is not live.
    void start(CollectAreaMaintainerClient* client, Tev::SharedPtr<Router> router);
    void start(CollectAreaMaintainerClient* client, ClientBase* other_client);
    // Drops the values and the setters, disarms the update timer and
    // finishes the area creator (which keeps its area name).
    void finish() override;

    // Counts one more use of a value it holds (same identifier, or a name
    // equal without regard to case); false when it holds none.
    bool holds_value(uint2 id, const StrUni& name);
    // Whether it holds such a value, counting nothing.
    bool has_value(uint2 id, const StrUni& name) const;
    // A new value joins the area's list (before the start: the creation
    // command); one it holds is counted once more.
    void add_value(uint2 id, const StrUni& name);
    // Counts one use less of the value with that identifier and name; the
    // last use takes it out of the list, written at once once started.
    void remove_value(uint2 id, const StrUni& name);
    uint4 get_value_count() const { return uint4(values.size()); }
    const std::vector<Value>& get_values() const { return values; }
    // How often a value was added (0 when not held).
    uint4 get_reference_count(uint2 id) const;
    // Its table to advise on is the creator's get_area_name().
    const Tev::SharedPtr<InlocsAreaCreator>& get_area_creator() const;
    // Whether the update timer is armed (tests).
    bool update_pending() const { return update_timer != 0; }
    std::size_t get_running_setter_count() const { return setters.size(); }

    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }
    void on_complete(InlocsAreaCreator* creator, uint4 outcome) override;
    void on_complete(SettingSetter* setter, uint4 outcome) override;
    void on_one_shot_fired(uint4 id) override;

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    std::vector<Value>::const_iterator find_value(uint2 id, const StrUni& name) const;
    void schedule_update();
    void write_list();
    void write_setting(const SettingHandle& setting);

    bool pending = false;
    Tev::SharedPtr<InlocsAreaCreator> creator;
    std::vector<Tev::SharedPtr<SettingSetter>> setters;
    // The last setter that completed, kept until the next completes: it is
    // released after its own callback has returned.
    Tev::SharedPtr<SettingSetter> finished_setter;
    std::vector<Value> values;
    std::map<uint2, uint2> reference_counts;
    Tev::SharedPtr<OneShot> timer;
    uint4 update_timer = 0;
};

} // namespace Veyra::Device::CollectArea
