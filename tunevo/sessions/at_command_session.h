// AtCommandSession: the session of a device configured with text commands of
// the AT kind. It frames no Tunevo messages: it answers the settings
// manager's get-settings, set-settings and control requests itself, from the
// device's command map and the replies of the commands it exchanges with the
// device over the session's driver.
//
// A command is its text and a carriage return. The device echoes the line
// (followed by a carriage return and line feed), may send a value, and ends
// with a line "OK" or "ERROR". Before a command is sent again, and after
// every connection, the session sends the escape sequence: three "+" 250 ms
// apart and 250 ms of silence. A command is sent three times at most, each
// awaited for 5000 ms; the escape, the "init" commands and the last "save"
// command (the device may restart without answering it) wait 500 ms and
// count silence as done.
//
// Get settings runs every read command (and every command a dependency
// names) once, then answers from the translators; set settings, cancel,
// revert and keep-alive are answered at once without a byte to the device;
// commit writes every setting changed during the session, then sends the
// "save" commands. Requests this session cannot serve (setting fragments,
// Wi-Fi scans, other message types, a request cut short) are answered with
// outcome 0 rather than left at the head of the queue. A command the device
// never answers fails every pending request and leaves the session ready
// for the next one.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/library/device_desc.h"
#include "tunevo/protocol/message.h"
#include "tunevo/protocol/session.h"
#include "tunevo/sessions/at_command_map.h"

#include <deque>
#include <list>
#include <vector>

namespace Tev::Tunevo {

class AtCommandSession;

namespace AtCommandsHelpers {

class Command : public OneShotClient {
public:
    enum State : int {
        state_idle = 0,
        state_echo = 1,       // line sent, echo awaited
        state_answer = 2,     // echo seen, "OK" or "ERROR" awaited
        state_escape_1 = 3,   // first, second, third "+" sent
        state_escape_2 = 4,
        state_escape_3 = 5,
        state_empty = 6,      // empty command about to end
    };
    enum Outcome : int {
        outcome_none = 0,
        outcome_done = 1,
        outcome_no_answer = 2,
        outcome_error = 4,
    };
    static constexpr uint4 answer_wait = 5000;
    static constexpr uint4 optional_answer_wait = 500;
    static constexpr uint4 escape_guard = 250;
    static constexpr uint4 empty_wait = 10;
    static constexpr uint4 max_tries = 3;

    Command(AtCommandSession* session, const StrAsc& text, bool optional_reply);
    ~Command() override;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    void on_one_shot_fired(uint4 id) override;
    virtual void start();
    virtual void on_data(const void* bytes, uint4 length);
    // Records the outcome, tells the listeners of a command that is done,
    // then the session.
    virtual void complete(int outcome);

    const StrAsc& get_text() const { return text; }
    const StrAsc& get_reply() const { return reply; }
    int get_state() const { return state; }
    int get_outcome() const { return outcome; }
    uint4 get_time_outs() const { return time_outs; }
    bool get_optional_reply() const { return optional_reply; }

    // Translators told when the command is done, in the order they joined.
    std::vector<SharedPtr<Translator>> listeners;

private:
    void send(const StrAsc& bytes);
    void arm(uint4 interval);
    void send_escape_character(int next_state);
    // The reply after the echo: a line "OK" (done) or "ERROR".
    void look_for_answer();

    AtCommandSession* session;
    StrAsc text;
    StrAsc line;
    int state = state_idle;
    StrAsc reply;
    uint4 timer_id = 0;
    uint4 time_outs = 0;
    SharedPtr<OneShot> timer;
    int outcome = outcome_none;
    bool optional_reply;
};

// The answer the session posts to itself for the head transaction.
class event_tran_complete : public Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("Tev::Tunevo::AtCommands", "event_tran_complete");
    event_tran_complete(EventReceiver* session, const SharedPtr<SessionHelpers::Transaction>& transaction,
                        const SharedPtr<Message>& response)
        : Event(event_id, session), transaction(transaction), response(response)
    {
    }
    SharedPtr<SessionHelpers::Transaction> transaction;
    SharedPtr<Message> response;
};

} // namespace AtCommandsHelpers

class AtCommandSession : public Session {
public:
    using Command = AtCommandsHelpers::Command;
    using Translator = AtCommandsHelpers::Translator;

    // Statuses of a set-settings record.
    enum SetStatus : uint1 {
        status_accepted = 1,
        status_not_recognised = 2,
        status_malformed = 3,
    };
    // The outcome of a request this session does not serve.
    static constexpr uint1 outcome_not_served = 0;

    // Reads the map the description names (see read_command_map for what it
    // throws); an empty description throws SharedPtrException<DeviceDesc>.
    AtCommandSession(const SharedPtr<SessionDriverBase>& driver, const SharedPtr<OneShot>& timer,
                     const SharedPtr<DeviceDesc>& description);
    ~AtCommandSession() override;

    // Retries, time-out and number are not used: every answer carries the
    // request's own transaction number.
    void add_transaction(TransactionClient* client, const SharedPtr<Message>& message, uint4 max_retries,
                         uint4 timeout_ms, uint1 tran_no = 0) override;
    // Nothing to let go: the link stays as it is.
    void suspend() override {}

    void on_driver_connected() override;
    void on_driver_data(const void* bytes, uint4 length) override;
    void on_driver_failure() override;
    virtual void on_command_complete(Command* command);
    void receive(SharedPtr<Event>& event) override;

    // For the commands.
    SessionDriverBase& get_driver() { return *driver; }
    const SharedPtr<OneShot>& get_timer() const { return timer; }

    const std::vector<SharedPtr<Translator>>& get_translators() const { return translators; }
    const std::list<StrAsc>& get_init_commands() const { return init_commands; }
    const std::list<StrAsc>& get_save_commands() const { return save_commands; }
    const std::vector<SharedPtr<Translator>>& get_changed() const { return changed; }
    const SharedPtr<Command>& get_current_command() const { return current_command; }
    std::size_t queued_commands() const { return command_queue.size(); }

private:
    // Serves the head transaction when nothing runs.
    void serve_next();
    void serve_get_settings(Message& request);
    void serve_set_settings(Message& request);
    void serve_control(Message& request);
    // Posts the head transaction's answer: a response of the request's type
    // and number with the body given.
    void answer_head(const SharedPtr<Message>& response);
    SharedPtr<Message> make_response(const Message& request);
    // The get-settings answer from the translators of get_list.
    void answer_get_settings();
    void start_next_command();
    // Takes the current command off (it may still be running its own call
    // and stays alive until the next command ends).
    void release_current_command();
    // Every pending transaction whose answer is not on its way fails.
    void fail_pending();
    void add_changed(const SharedPtr<Translator>& translator);

    std::list<StrAsc> init_commands;
    std::list<StrAsc> save_commands;
    SharedPtr<DeviceDesc> description;
    std::vector<SharedPtr<Translator>> translators;
    std::vector<SharedPtr<Translator>> get_list;
    std::deque<SharedPtr<Command>> command_queue;
    SharedPtr<Command> current_command;
    SharedPtr<Command> finished_command;
    std::vector<SharedPtr<Translator>> changed;
    // The head transaction's answer has been posted and not taken yet.
    bool head_answered = false;
};

} // namespace Tev::Tunevo
