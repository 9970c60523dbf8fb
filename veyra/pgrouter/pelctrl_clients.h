// The operations through a Pelgram router that a configuration session over
// Pelgram runs against one node (all on the router session; numbers
// big-endian, str = uint4 length and bytes):
//   516 {tran, uint2 node, uint4 option 1}       hold the node's resources
//     517 (body unread) held; 519 {tran, uint4 reason} lost or refused
//   503 {tran, uint2 node, uint4 option 0, str name ...}  read node settings
//     504 {tran, outcome, uint4 count, count × {str name, str value}}
//   505 {tran, uint2 node, uint4 option 0, {str name, str value} ...}
//     506 {tran, outcome, uint4 detail}          write node settings
//   522 {tran, byte type, byte send class, bool flag, uint2 node, uint4 1000,
//        uint4 3, uint4 length, payload}         one PelCtrl message
//     523 {tran, outcome, and for outcome 1: byte type, byte transaction,
//          uint4 length, payload, uint4 detail}  the node's reply
// An answer cut short, or whose counts promise more than follows, is the
// operation's unknown failure (0); nothing is reserved from a count alone.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "veyra/pelgram/pelgram_message.h"
#include "veyra/pgrouter/pgrouter_base.h"

#include <vector>

namespace Veyra::PgRouter {

// One textual setting of a node.
struct NodeSetting {
    StrAsc name;
    StrAsc value;
    bool operator==(const NodeSetting&) const = default;
};
using NodeSettings = std::vector<NodeSetting>;

class CommResourceManager;
class SettingsGetter;
class SettingsSetter;
class PelctrlMessageSender;

class CommResourceManagerClient : public Tev::InstanceValidator {
public:
    enum failure_type {
        failure_unknown = 0,
        failure_session = 1,
        failure_logon = 2,
        failure_security = 3,
        failure_no_router = 4,
        failure_unsupported = 5,
        failure_server_reason_3 = 6,
        failure_server_reason_4 = 7,
    };
    virtual void on_started(CommResourceManager* manager) { (void)manager; }
    virtual void on_failure(CommResourceManager* manager, uint4 failure) = 0;
};

class SettingsGetterClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_invalid_logon = 2,
        outcome_no_router = 3,
        outcome_security_blocked = 4,
        outcome_session_failed = 5,
        outcome_server_3 = 6,
        outcome_server_4 = 7,
        outcome_server_5 = 8,
        outcome_unsupported = 9,
    };
    virtual void on_complete(SettingsGetter* getter, uint4 outcome, const NodeSettings& settings) = 0;
};

class SettingsSetterClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_invalid_logon = 2,
        outcome_no_router = 3,
        outcome_security_blocked = 4,
        outcome_session_failed = 5,
        outcome_server_3 = 6,
        outcome_server_2 = 7,
        outcome_unsupported = 8,
        outcome_server_4 = 9,
        outcome_server_5 = 10,
        outcome_server_6 = 11,
        outcome_server_7 = 12,
        outcome_server_8 = 13,
    };
    // Detail as the server sent it (0 unless it answered).
    virtual void on_complete(SettingsSetter* setter, uint4 outcome, uint4 detail) = 0;
};

class PelctrlMessageSenderClient : public Tev::InstanceValidator {
public:
    using reply_handle = Tev::SharedPtr<Tev::Pelgram::PelCtrlMessage>;
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_server_2 = 2,
        outcome_invalid_logon = 3,
        outcome_no_router = 4,
        outcome_security_blocked = 5,
        outcome_session_failed = 6,
        outcome_server_3 = 7,
        outcome_server_4 = 8,
        outcome_server_5 = 9,
        outcome_server_6 = 10,
        outcome_unsupported = 11,
    };
    // The reply is empty unless the outcome is 1.
    virtual void on_complete(PelctrlMessageSender* sender, uint4 outcome, const reply_handle& reply,
                             uint4 detail) = 0;
};

// The registered names of the operations' events.
namespace CommResourceManagerHelpers {
constexpr std::string_view class_name = "Veyra::PgRouter::CommResourceManager";
constexpr uint4 event_started = Tev::register_event_type(class_name, "event_started");
constexpr uint4 event_failed = Tev::register_event_type(class_name, "event_failed");
} // namespace CommResourceManagerHelpers
namespace SettingsGetterHelpers {
constexpr uint4 event_complete = Tev::register_event_type("Veyra::PgRouter::SettingsGetter", "event_complete");
}
namespace SettingsSetterHelpers {
constexpr uint4 event_complete = Tev::register_event_type("Veyra::PgRouter::SettingsSetter", "event_complete");
}
namespace PelctrlMessageSenderHelpers {
constexpr uint4 event_complete = Tev::register_event_type("Veyra::PgRouter::PelctrlMessageSender", "event_complete");
}

// Holds the router's resources to one node until it is finished: on_started
// once they are held, on_failure when they cannot be or are lost.
class CommResourceManager : public RouterTransaction<CommResourceManagerClient> {
public:
    ~CommResourceManager() override;
    // Only in standby.
    void set_pelgram_address(uint2 address);
    uint2 get_pelgram_address() const { return pelgram_address; }
    uint4 get_resource_option() const { return resource_option; }
    // Only in standby: the value the hold request carries after the node's
    // address (1 unless set).
    void set_request_value(uint4 value);

    void start(CommResourceManagerClient* client, ClientBase* other_client);
    // Logs on over a router of its own; operations on the node then share
    // its log-on.
    void start(CommResourceManagerClient* client, Tev::SharedPtr<Router> router);
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_pgrouterbase_ready() override;
    void on_pgrouterbase_failure(uint4 code) override;
    bool on_router_message(Router* router, Message& message) override;

private:
    void post_failure(uint4 failure);

    uint4 resource_option = 1;
    uint2 pelgram_address = 0;
};

// Reads a node's settings: those named, or every one when no name is given.
class SettingsGetter : public RouterTransaction<SettingsGetterClient> {
public:
    ~SettingsGetter() override;
    void set_pelgram_address(uint2 address);
    uint2 get_pelgram_address() const { return pelgram_address; }
    // Only in standby; a name to ask for.
    void add_setting_name(const StrAsc& name);
    // Only in standby: no name, so the node answers with every setting.
    void clear_setting_names();
    const std::vector<StrAsc>& get_setting_names() const { return names; }

    void start(SettingsGetterClient* client, ClientBase* other_client);
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_pgrouterbase_ready() override;
    void on_pgrouterbase_failure(uint4 code) override;
    bool on_router_message(Router* router, Message& message) override;

private:
    void post_complete(uint4 outcome, const NodeSettings& settings = {});

    uint2 pelgram_address = 0;
    std::vector<StrAsc> names;
    uint4 getter_option = 0;
};

// Writes settings of a node, in the order they were added.
class SettingsSetter : public RouterTransaction<SettingsSetterClient> {
public:
    ~SettingsSetter() override;
    void set_pelgram_address(uint2 address);
    uint2 get_pelgram_address() const { return pelgram_address; }
    // Only in standby. One line feed ending the value is dropped (values
    // come from text that ends its lines).
    void add_setting(const StrAsc& name, const StrAsc& value);
    const NodeSettings& get_settings() const { return settings; }
    // Only in standby.
    void clear_settings();

    void start(SettingsSetterClient* client, ClientBase* other_client);
    void start(SettingsSetterClient* client, Tev::SharedPtr<Router> router);
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_pgrouterbase_ready() override;
    void on_pgrouterbase_failure(uint4 code) override;
    bool on_router_message(Router* router, Message& message) override;

private:
    void post_complete(uint4 outcome, uint4 detail);

    uint2 pelgram_address = 0;
    NodeSettings settings;
    uint4 setter_option = 0;
};

// Sends one PelCtrl message to the node its destination names and completes
// with the node's reply: from that node, to the router's address, in the
// command's send class.
class PelctrlMessageSender : public RouterTransaction<PelctrlMessageSenderClient> {
public:
    using command_handle = Tev::SharedPtr<Tev::Pelgram::PelCtrlMessage>;
    ~PelctrlMessageSender() override;
    // Only in standby.
    void set_command(const command_handle& command);
    const command_handle& get_command() const { return command; }
    // Only in standby: the two uint4 options sent with the message (1000
    // and 3 at first).
    void set_first_option(uint4 value);
    void set_second_option(uint4 value);
    uint4 get_first_option() const { return first_option; }
    uint4 get_second_option() const { return second_option; }

    // Also std::invalid_argument "Invalid command pointer" without a command.
    void start(PelctrlMessageSenderClient* client, ClientBase* other_client);
    // Logs on over a router of its own; without a command the text is
    // "invalid command pointer".
    void start(PelctrlMessageSenderClient* client, Tev::SharedPtr<Router> router);
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_pgrouterbase_ready() override;
    void on_pgrouterbase_failure(uint4 code) override;
    bool on_router_message(Router* router, Message& message) override;

private:
    void post_complete(uint4 outcome, const PelctrlMessageSenderClient::reply_handle& reply, uint4 detail);

    command_handle command;
    bool sender_flag = true;
    uint4 first_option = 1000;
    uint4 second_option = 3;
};

} // namespace Veyra::PgRouter
