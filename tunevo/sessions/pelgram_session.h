// VeyraPelgramSession: the configuration session of a device that is a node
// of a Pelgram network behind a server's Pelgram router (the engine in the
// program, or a remote Harvex server). Its clients send it ordinary Tunevo
// requests and hear Tunevo responses, as with the framed session; the
// session itself frames nothing.
//
// While it works, a CommResourceManager holds the link to the node. With the
// link up it reads every setting of the node by name; then it works in one
// of two modes:
//  - pass-through, when the node's "PelCtrlCodes" lists 15 (" 15 " within
//    it): each request goes to the node in a PelCtrl message of the
//    request's type (send class 2, the Tunevo body after the header as its
//    payload), one at a time, and the reply becomes the response;
//  - emulated, otherwise: the node's "Model" picks a device description
//    (map_model, then the library), the values become settings of its
//    catalogue of major version 0, and the session answers the requests from
//    that cache; a commit writes the changed settings back by name as plain
//    texts with a SettingsSetter.
// A cancel, a commit or an unknown control action ends the session: the
// next request brings the link up and reads the settings again.
//
// Failures (the link, a server client, a description or a value that is
// missing or unreadable) are reported to every queued request as
// on_failure(request, failure_link), and the session goes back to idle, so
// a request added afterwards starts afresh and is answered. A request that
// the cache cannot serve (an unknown type, a value the setting refuses) is
// reported failed on its own, and the queue goes on.
//
// Everything runs on the GUI thread. Results reach clients from posted
// events, never from inside add_transaction (but for the failure of a link
// start that throws); a client may destroy the session from its callback.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/life_token.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "transport/messaging_router.h"
#include "tunevo/library/device_desc.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/protocol/message.h"
#include "tunevo/protocol/session.h"
#include "tunevo/settings/setting.h"
#include "veyra/pgrouter/pelctrl_clients.h"

#include <list>
#include <vector>

namespace Tev::Tunevo {

namespace VeyraPelgramSessionHelpers {

// One queued request.
struct Transaction {
    TransactionClient* client = nullptr;   // not owned; tested before every call
    SharedPtr<Message> request;
    uint4 max_retries = 0;                 // kept; the server retries
    uint4 timeout = 0;                     // kept; the server times out
    SharedPtr<Veyra::PgRouter::PelctrlMessageSender> sender;   // pass-through only
    bool started = false;
};

// One setting of the emulated node.
struct CachedSetting {
    bool changed = false;   // by a set-settings request or a revert since the cache was built
    SharedPtr<Setting> setting;
};

} // namespace VeyraPelgramSessionHelpers

class VeyraPelgramSession : public SessionBase,
                            public EventReceiver,
                            public Veyra::PgRouter::CommResourceManagerClient,
                            public Veyra::PgRouter::SettingsGetterClient,
                            public Veyra::PgRouter::SettingsSetterClient,
                            public Veyra::PgRouter::PelctrlMessageSenderClient {
public:
    using Transaction = VeyraPelgramSessionHelpers::Transaction;
    using CachedSetting = VeyraPelgramSessionHelpers::CachedSetting;
    using Router = Tev::Messaging::Router;

    static constexpr std::string_view class_name = "Tev::Tunevo::VeyraPelgramSession";
    static constexpr uint4 event_next = Tev::register_event_type(class_name, "event_next");
    static constexpr uint4 event_command_complete = Tev::register_event_type(class_name, "event_command_complete");

    enum State : int { state_idle = 0, state_starting = 1, state_ready = 2 };
    // The control's outcomes when the session ends or stays.
    enum ControlOutcome : uint1 {
        control_written = 1,
        control_nothing_to_write = 3,
        control_ended = 4,
        control_reverted = 5,
        control_kept_alive = 6,
        control_unknown = 7,
    };
    // The header value of the PelCtrl messages that carry requests.
    static constexpr int4 pass_through_send_class = 2;

    // router: the server connection, on which the session's clients open
    // their sessions (it must have none of its own yet); router_name: the
    // server's Pelgram router; address: the node's. Log-on details go to
    // get_comm_manager() before the first request.
    VeyraPelgramSession(const SharedPtr<LibraryManager>& library, const SharedPtr<Router>& router,
                        const StrUni& router_name, uint2 address);
    // Beside a started, logged-on client of the program (not owned): the
    // session's clients share its connection and log-on. Should that client
    // be gone when a request comes, the request fails as a link would.
    VeyraPelgramSession(const SharedPtr<LibraryManager>& library, Veyra::ClientBase* beside,
                        const StrUni& router_name, uint2 address);
    // Queued requests are dropped without a call.
    ~VeyraPelgramSession() override;
    VeyraPelgramSession(const VeyraPelgramSession&) = delete;
    VeyraPelgramSession& operator=(const VeyraPelgramSession&) = delete;

    // Queues a request (a null one is dropped). The session never numbers
    // requests: a tran_no other than 0 throws std::invalid_argument "Cannot
    // specify the server transaction number" and queues nothing.
    void add_transaction(TransactionClient* client, const SharedPtr<Message>& request, uint4 max_retries,
                         uint4 timeout_ms, uint1 tran_no = 0) override;
    // Pass-through, or a cached setting whose description has a default.
    bool supports_defaults() override;

    // The model a node reports, as the library knows it (map_model_name).
    // A subclass may replace it.
    virtual void map_model(StrAsc& model);

    // The server clients' reports.
    void on_started(Veyra::PgRouter::CommResourceManager* manager) override;
    void on_failure(Veyra::PgRouter::CommResourceManager* manager, uint4 failure) override;
    void on_complete(Veyra::PgRouter::SettingsGetter* getter, uint4 outcome,
                     const Veyra::PgRouter::NodeSettings& values) override;
    void on_complete(Veyra::PgRouter::SettingsSetter* setter, uint4 outcome, uint4 detail) override;
    void on_complete(Veyra::PgRouter::PelctrlMessageSender* sender, uint4 outcome, const reply_handle& reply,
                     uint4 detail) override;

    void receive(SharedPtr<Event>& event) override;

    // For the program's log-on details and for tests.
    const SharedPtr<Veyra::PgRouter::CommResourceManager>& get_comm_manager() const { return comm_manager; }
    int get_state() const { return state; }
    bool is_pass_through() const { return pass_through; }
    const std::vector<CachedSetting>& get_settings() const { return settings; }
    const SharedPtr<DeviceDesc>& get_device_desc() const { return device_desc; }
    std::size_t queued_count() const { return transactions.size(); }

private:
    class CommandComplete;

    void post_next();
    void take_up_head();
    void send_pass_through(const SharedPtr<Transaction>& transaction);
    // Throws when the node's model or its catalogue is unknown, or a value
    // does not read.
    void build_cache(const Veyra::PgRouter::NodeSettings& values);
    // The emulated answers; null when the request is answered later.
    SharedPtr<Message> answer(const SharedPtr<Transaction>& transaction, Message& request, uint1 type);
    SharedPtr<Message> get_settings(Message& request, const SharedPtr<Message>& response);
    SharedPtr<Message> set_settings(Message& request, const SharedPtr<Message>& response);
    SharedPtr<Message> control(const SharedPtr<Transaction>& transaction, Message& request,
                               const SharedPtr<Message>& response);
    // Starts the setter with the changed settings; false when none is to be written.
    bool start_commit(const SharedPtr<Transaction>& transaction);
    // Idle again, the link released; the control hears its outcome, and
    // requests queued behind it hear that they failed.
    void end_session(const SharedPtr<Transaction>& transaction, uint1 outcome);
    void fail_all();
    // Takes every queued request out, releases the link and drops the clients.
    std::list<SharedPtr<Transaction>> release();
    // Each client that is live hears on_failure(request, failure_link);
    // false when one of them destroyed the session.
    bool fail_each(const std::list<SharedPtr<Transaction>>& failed);

    std::list<SharedPtr<Transaction>> transactions;
    SharedPtr<Veyra::PgRouter::CommResourceManager> comm_manager;
    SharedPtr<Veyra::PgRouter::SettingsGetter> getter;
    SharedPtr<Veyra::PgRouter::SettingsSetter> setter;
    bool pass_through = false;
    std::vector<CachedSetting> settings;
    SharedPtr<LibraryManager> library;
    int state = state_idle;
    SharedPtr<Router> router;
    Veyra::ClientBase* beside = nullptr;
    SharedPtr<DeviceDesc> device_desc;
    // Calls out to clients may end the session.
    LifeToken life;
};

} // namespace Tev::Tunevo
