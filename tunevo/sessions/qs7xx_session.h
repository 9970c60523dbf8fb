// Tev::Tunevo::Qs7xxSession: the configuration session of the satellite
// transmitters (configuration protocol "qs7xx"). The link carries no Tunevo
// framing: each get-settings, set-settings or control request is carried out
// by transmitter text commands (Qs7xxHelpers::Command), and the session
// composes the Tunevo response itself, as if the device had sent it, from
// the settings table (qs7xx_settings.h). Responses report device type 50,
// catalogue version 1.1.
//
// Before it serves a request the session identifies the transmitter: its
// firmware version ("VER") and, from firmware 7.0 on, its satellite kind
// ("SAT"). Identification is tried at most three times in a row; then every
// waiting request fails with failure_no_response, and the next request
// starts it afresh.
//
// Requests are served one at a time, first in first out. A get-settings
// request sends one read command per distinct command of the entries it
// selects; a set-settings request one write command per writable setting
// (unknown identifiers, read-only settings and values a transmitter cannot
// take are answered per setting: statuses 2, 4 and 3); a control request the
// sequence of its action:
//   commit (1)          when settings changed: for METEOSAT_SRD "TBR=100",
//                       "RBR=100", "TDF=ASCII", "RDF=ASCII"; for firmware up
//                       to 3.0 "CSMODE=SDC"; then "SAVE", "ETX"; answers 1
//   cancel (2, 5)       when settings changed: "RSTR"; answers 3
//   revert (3)          "DEFAULT" and the factory values; answers 5
//   keep-alive (4)      answers 6 at once
// Requests the transmitter cannot serve (other message types or actions, a
// body that cannot be read) fail with failure_no_response rather than
// holding back the queue. The retries and time-outs a request is queued
// with are not used: each command has its own.
//
// Results reach clients only through events the session posts to itself.
// A link failure fails every waiting request with failure_link.
#pragma once

#include "foundation/int_types.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/version_number.h"
#include "tunevo/protocol/message.h"
#include "tunevo/protocol/session.h"
#include "tunevo/sessions/cached_answers.h"
#include "tunevo/sessions/qs7xx_command.h"
#include "tunevo/sessions/qs7xx_settings.h"

#include <list>
#include <utility>

namespace Tev::Tunevo {

class Qs7xxSession : public Session {
public:
    // What the responses report: the transmitter's description is found by it.
    static constexpr uint2 device_type = 50;
    static constexpr uint1 major_version = 1;
    static constexpr uint1 minor_version = 1;
    // Identification attempts in a row before the waiting requests fail.
    static constexpr uint4 identify_attempts = 3;

    // A null driver throws SharedPtrException<SessionDriverBase>.
    Qs7xxSession(const SharedPtr<SessionDriverBase>& driver, const SharedPtr<OneShot>& timers);
    ~Qs7xxSession() override;

    // Queues the request as it is (its transaction number kept, no
    // signature); an empty request is ignored.
    void add_transaction(TransactionClient* client, const SharedPtr<Message>& message, uint4 max_retries,
                         uint4 timeout_ms, uint1 tran_no = 0) override;
    // Nothing to let go: the transmitter keeps no exchange open.
    void suspend() override {}

    // Writes a command's bytes; false when the session ended during the
    // write (the caller must then touch nothing of its own).
    bool send_text(const void* bytes, uint4 count);
    // The current command's completion.
    void on_command_complete(Qs7xxHelpers::Command* command, int4 outcome);

    void on_driver_data(const void* bytes, uint4 length) override;
    void on_driver_failure() override;

    // State for diagnostics and tests.
    const SharedPtr<VersionNumber>& get_firmware_version() const { return firmware_version; }
    const StrAsc& get_satellite() const { return satellite; }
    bool get_settings_changed() const { return settings_changed; }
    const Qs7xxHelpers::TxSettings& get_tx_settings() const { return settings; }
    // The command that owns the link, or null.
    const Qs7xxHelpers::Command* get_current() const { return current.get_rep(); }
    const SharedPtr<OneShot>& get_timers() const { return timer; }

protected:
    // Starts the first queued command, bringing the link up first.
    void send_next() override;

private:
    friend class Qs7xxHelpers::GetVersionCommand;
    friend class Qs7xxHelpers::GetSatCommand;
    using CommandPtr = SharedPtr<Qs7xxHelpers::Command>;

    // Identifies the transmitter, or starts serving the head request.
    void do_next();
    void identify(Qs7xxHelpers::Command* command);
    CommandPtr queue_command(const StrAsc& text);
    void start_get_settings(Message& request);
    void start_set_settings(Message& request);
    void start_control(Message& request);
    void finish_get_settings(Qs7xxHelpers::Command& command, int4 outcome);
    void finish_set_settings(Qs7xxHelpers::Command& command, int4 outcome);
    void finish_control(Qs7xxHelpers::Command& command, int4 outcome);
    // A response {0xF2, request type + 0x80, the request's number}.
    SharedPtr<Message> make_response();
    // Ends the request being served: its result is posted and its queued
    // commands are dropped.
    void answer(const SharedPtr<Message>& response);
    void fail(int4 failure);
    void drop_request_state();

    Qs7xxHelpers::TxSettings settings;
    std::list<CommandPtr> commands;
    CommandPtr current;
    // The last command to complete, kept until the next one does: it may
    // still be on the call stack when the session lets it go.
    CommandPtr retired;
    // The head request once its commands are queued; empty otherwise.
    SharedPtr<Transaction> serving;
    CachedAnswers::RequestHead serving_head;
    std::list<SharedPtr<Qs7xxHelpers::TxSettingBase>> answered;
    uint1 control_action = 0;
    bool settings_changed = false;
    std::list<std::pair<uint2, uint1>> set_statuses;
    SharedPtr<VersionNumber> firmware_version;
    StrAsc satellite;
    // A transmitter may report an empty kind; it is identified all the same.
    bool satellite_known = false;
    uint4 identify_failures = 0;
};

} // namespace Tev::Tunevo
