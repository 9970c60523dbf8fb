// Device transactions on the settings of one device of the server's network:
//   SettingsEnumerator   304 {tran, byte 255, byte 255} to servers from
//                        "1.2.1", else 201 {}; every list (305 {tran,
//                        settings list}, 202 {settings list}) reports each
//                        setting as changed, the first one then "started";
//                        306 {tran, settings list} reports overrides, 307 the
//                        end of an override, 309 a failure; 1007 {uint4,
//                        count, count pairs {identifier, operation}} keeps
//                        the set of overridden identifiers (operation 1
//                        removes). It reports until it is finished.
//   SettingSetter        203 {tran, 1, one value block} -> 231 {tran, count,
//                        count pairs {identifier, server code}}
//   SettingsSetter       203 {tran, count, one block a setting} -> 231
//   SettingsOverrider    287 {tran, 0} opens an override period -> 288 {tran,
//                        outcome (1 accepted), flag, [two uint4 when the flag
//                        is set]}; then 287 {that tran, 1, one value block}
//                        per override, each acknowledged by a 288.
// A setter stores each setting's set outcome (setting.h) before it reports.
// Results reach the client as events on the GUI thread; a terminal one
// finishes the transaction first, so the client may start it again.
#pragma once

#include "foundation/event_names.h"
#include "veyra/device/device_transaction.h"
#include "veyra/device/setter_transaction.h"
#include "veyra/device/settings_lister.h"
#include "veyra/settings/setting.h"

#include <optional>
#include <ostream>
#include <set>
#include <string_view>
#include <vector>

namespace Veyra::Device {

class SettingsEnumerator;
class SettingSetter;
class SettingsSetter;
class SettingsOverrider;

class SettingsEnumeratorClient : public SettingsListerClient<SettingsEnumerator> {
public:
    enum failure_type {
        failure_unknown = 0,
        failure_session = 1,
        failure_logon = 2,
        failure_security = 3,
        failure_invalid_device_name = 4,
    };
    virtual void on_setting_overridden(SettingsEnumerator*, const SettingHandle&) {}
    virtual void on_override_stopped(SettingsEnumerator*) {}
};

// The registered names of the enumerator's events: a lister's, and those of
// overrides.
struct SettingsEnumeratorHelpers : SettingsListerEvents<SettingsEnumeratorHelpers> {
    static constexpr std::string_view class_name = "Veyra::Device::SettingsEnumerator";
    static constexpr uint4 event_setting_overridden = Tev::register_event_type(class_name, "event_setting_overridden");
    static constexpr uint4 event_override_stopped = Tev::register_event_type(class_name, "event_override_stopped");
};

class SettingsEnumerator : public SettingsLister<DeviceBase, SettingsEnumeratorClient> {
public:
    SettingsEnumerator();
    ~SettingsEnumerator() override;

    // Only in standby; off by default. On: the first list is not read here.
    // "started" comes as soon as it arrives, with no setting before it, and
    // take_first_list hands its blocks over, to be read with the factory
    // (read_settings_list) when the caller has moved on: a reading of a
    // whole map asks for the next device first and reads this one's list
    // while the server works on that. Later lists are reported as usual.
    void set_first_list_unread(bool unread);
    bool get_first_list_unread() const { return first_list_unread; }
    // With the option on, from "started" on: the first list, read from its
    // count of settings on (the message's bytes shared, not copied). None
    // without the option, before it came and once taken.
    std::optional<Tev::Messaging::Message> take_first_list();

    void start(SettingsEnumeratorClient* client, Tev::SharedPtr<Router> router);
    void start(SettingsEnumeratorClient* client, ClientBase* other_client);
    void finish() override;

    // The identifiers the server says are overridden now.
    const std::set<uint4>& get_overridden() const { return overridden; }

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }
    void on_setting(const SettingHandle& setting, uint4 message_type) override;

    static void format_failure(std::ostream& out, uint4 failure);

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void read_list(Message& message, bool with_transaction);
    void post_failure(uint4 failure);
    void read_override_list(Message& message);
    // Posts the settings on_setting gathered from one list; after the first
    // list, "started" in the same event.
    void post_list_read(uint4 message_type, bool first);
    void drop_first_list();

    std::vector<SettingHandle> list_read;
    std::set<uint4> overridden;
    bool first_list_unread = false;
    std::optional<Tev::Messaging::Message> first_list;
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
        outcome_network_locked = 10,
    };
};

// set_setting only in standby; start refuses with std::invalid_argument
// "Invalid setting handle" without a setting.
class SettingSetter : public SingleSetterTransaction<SettingSetter, DeviceBase, SettingSetterClient> {
public:
    static constexpr uint4 event_complete = Tev::register_event_type("Veyra::Device::SettingSetter", "event_complete");

    SettingSetter();
};

// The per-setting results are the settings' set outcomes.
class SettingsSetterClient : public SetterClient<SettingsSetter> {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_some_errors = 2,
        outcome_invalid_logon = 3,
        outcome_invalid_device_name = 4,
        outcome_session_failed = 5,
        outcome_security_blocked = 6,
        outcome_unsupported = 7,
        outcome_network_locked = 8,
    };
};

class SettingsSetter : public ListSetterTransaction<SettingsSetter, DeviceBase, SettingsSetterClient> {
public:
    static constexpr uint4 event_complete = Tev::register_event_type("Veyra::Device::SettingsSetter", "event_complete");

    SettingsSetter();
    // Only in standby. A setting of an identifier already listed takes that
    // entry's place; an empty handle throws the SharedPtrException of Setting.
    void add_setting(const SettingHandle& setting);

    static void format_outcome(std::ostream& out, uint4 outcome);
};

class SettingsOverriderClient : public Tev::InstanceValidator {
public:
    enum failure_type {
        failure_unknown = 0,
        failure_logon = 1,
        failure_invalid_device_name = 2,
        failure_security = 3,
        failure_unsupported = 4,
        failure_session = 5,
        failure_another_override = 6,
    };
    // The override period is open.
    virtual void on_started(SettingsOverrider* overrider) = 0;
    virtual void on_failure(SettingsOverrider* overrider, uint4 failure) = 0;
    // An override accepted, with the two values the server may add.
    virtual void on_override_started(SettingsOverrider*, uint4, uint4) {}
};

// The registered names of the overrider's events, the first two spelt as
// their peers know them.
namespace SettingsOverriderHelpers {
constexpr std::string_view class_name = "Veyra::Device::SettingsOvcerridder";
constexpr uint4 event_started = Tev::register_event_type(class_name, "event_started");
constexpr uint4 event_failure = Tev::register_event_type(class_name, "event_failure");
constexpr uint4 event_override_started =
    Tev::register_event_type("Veyra::Device::SettingsOverrider", "event_override_started");
} // namespace SettingsOverriderHelpers

class SettingsOverrider : public DeviceTransaction<SettingsOverriderClient> {
public:
    enum { tran_period_open = 3 };

    ~SettingsOverrider() override;
    // std::invalid_argument "invalid client pointer" for a client that is
    // not live.
    void start(SettingsOverriderClient* client, ClientBase* other_client);
    // Only while the period is open, else exc_invalid_state.
    void override_setting(const SettingHandle& setting);
    uint4 get_override_transaction() const { return override_transaction; }

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

    static void format_failure(std::ostream& out, uint4 failure);

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_failure(uint4 failure);

    uint4 override_transaction = 0;
};

} // namespace Veyra::Device
