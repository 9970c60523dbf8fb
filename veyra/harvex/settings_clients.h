// The server's own settings, reached on the client's own session from a
// logged-on client whose log-on they share:
//   SettingsEnumerator  101 {} -> 102 {settings list}, again on every change;
//                       the first list's settings, then "started"
//   SettingSetter       103 {tran, 1, one value block} -> 123 {tran, count,
//                       count pairs {identifier, result}}
//   SettingsSetter      103 {tran, n, one block a setting, in the order
//                       added} -> 123
// The setters store each setting's set outcome (setting.h) before they
// report. Results reach the client as events on the GUI thread; a terminal
// one finishes the client first, so it may be started again from there.
#pragma once

#include "foundation/event_names.h"
#include "veyra/device/setter_transaction.h"
#include "veyra/device/settings_lister.h"
#include "veyra/settings/setting.h"
#include "veyra/transaction.h"

#include <ostream>
#include <string_view>
#include <vector>

namespace Veyra::Harvex {

class SettingsEnumerator;
class SettingSetter;
class SettingsSetter;

class SettingsEnumeratorClient : public SettingsListerClient<SettingsEnumerator> {
public:
    enum failure_type {
        failure_unknown = 0,
        failure_session = 1,
        failure_logon = 2,
        failure_unsupported = 3,
        failure_security = 4,
    };
};

// The registered names of the enumerator's events: a lister's.
struct SettingsEnumeratorHelpers : SettingsListerEvents<SettingsEnumeratorHelpers> {
    static constexpr std::string_view class_name = "Veyra::Harvex::SettingsEnumerator";
};

class SettingsEnumerator : public SettingsLister<ClientBase, SettingsEnumeratorClient> {
public:
    SettingsEnumerator();
    ~SettingsEnumerator() override;

    void start(SettingsEnumeratorClient* client, ClientBase* other_client);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }
    void on_setting(const SettingHandle& setting, uint4 message_type) override;

protected:
    void on_clientbase_ready() override;
    void on_clientbase_failure(uint4 code) override;
};

class SettingSetterClient : public SetterClient<SettingSetter> {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_set = 1,
        outcome_session = 2,
        outcome_logon = 3,
        outcome_security = 4,
        outcome_unsupported = 5,
        outcome_setting_unsupported = 6,
        outcome_invalid_value = 7,
        outcome_read_only = 8,
        outcome_network_locked = 9,
    };
};

// set_setting only in standby; start refuses with std::invalid_argument
// "Invalid seting object" without a setting, before the client is looked at.
class SettingSetter : public SingleSetterTransaction<SettingSetter, ClientBase, SettingSetterClient> {
public:
    static constexpr uint4 event_complete = Tev::register_event_type("Veyra::Harvex::SettingSetter", "event_complete");

    SettingSetter();
};

class SettingsSetterClient : public SetterClient<SettingsSetter> {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_some_errors = 2,
        outcome_logon = 3,
        outcome_session = 4,
        outcome_security = 5,
        outcome_unsupported = 6,
        outcome_network_locked = 7,
    };
};

class SettingsSetter : public ListSetterTransaction<SettingsSetter, ClientBase, SettingsSetterClient> {
public:
    static constexpr uint4 event_complete = Tev::register_event_type("Veyra::Harvex::SettingsSetter", "event_complete");

    SettingsSetter();
    // Only in standby; appends. The list is kept across finish, so a setter
    // started again sends the same settings and any added since.
    void add_setting(const SettingHandle& setting);
    // Only in standby; empties the list.
    void clear_settings();
    // On another client's session: as every list setter starts.
    using ListSetterTransaction::start;
    // On a router of its own, logging on with the name, password and
    // application set before: "no settings specified" for an empty list; a
    // client that is not live leaves the setter in standby, unstarted.
    void start(SettingsSetterClient* client, Tev::SharedPtr<Router> router);

    static void format_outcome(std::ostream& out, uint4 outcome);
};

} // namespace Veyra::Harvex
