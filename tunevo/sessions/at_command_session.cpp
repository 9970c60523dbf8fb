#include "tunevo/sessions/at_command_session.h"

#include "foundation/packet.h"
#include "tunevo/protocol/control_tran.h"
#include "tunevo/sessions/cached_answers.h"

#include <algorithm>
#include <exception>
#include <map>
#include <new>

namespace Tev::Tunevo {

namespace AtCommandsHelpers {

namespace {

// Where a line of exactly `word` (any letter case) starts in the reply, at a
// line start and followed by a line end; the reply's length when none.
uint4 find_reply_line(const StrAsc& reply, const char* word)
{
    uint4 word_length = uint4(std::char_traits<char>::length(word));
    uint4 at = 0;
    for (;;) {
        at = reply.find(word, at, false);
        if (at >= reply.length())
            return reply.length();
        bool starts_line = at == 0 || reply[at - 1] == '\n' || reply[at - 1] == '\r';
        uint4 after = at + word_length;
        bool ends_line = after < reply.length() && (reply[after] == '\r' || reply[after] == '\n');
        if (starts_line && ends_line)
            return at;
        ++at;
    }
}

} // namespace

Command::Command(AtCommandSession* session, const StrAsc& text, bool optional_reply)
    : session(session), text(text), line(text), timer(session->get_timer()), optional_reply(optional_reply)
{
    line.append('\r');
}

Command::~Command()
{
    if (timer_id != 0 && !timer.is_null())
        timer->disarm(timer_id);
}

void Command::start()
{
    if (state != state_idle)
        return;
    if (text.length() != 0) {
        state = state_echo;
        arm(optional_reply ? optional_answer_wait : answer_wait);
        send(line);
    } else if (optional_reply) {
        send_escape_character(state_escape_1);
    } else {
        state = state_empty;
        arm(empty_wait);
    }
}

void Command::on_one_shot_fired(uint4 id)
{
    if (id != timer_id || id == 0)
        return;
    timer_id = 0;
    switch (state) {
    case state_echo:
    case state_answer:
        if (optional_reply)
            return complete(outcome_done);
        if (++time_outs >= max_tries)
            return complete(outcome_no_answer);
        return send_escape_character(state_escape_1);
    case state_escape_1:
        return send_escape_character(state_escape_2);
    case state_escape_2:
        return send_escape_character(state_escape_3);
    case state_escape_3:
        if (text.length() == 0)
            return complete(outcome_done);
        reply.cut(0);
        state = state_echo;
        arm(answer_wait);
        return send(line);
    case state_empty:
        return complete(outcome_done);
    default:
        return;
    }
}

void Command::on_data(const void* bytes, uint4 length)
{
    reply.append(static_cast<const char*>(bytes), length);
    if (state == state_echo) {
        StrAsc echo(line);
        echo.append("\r\n");
        uint4 at = reply.find(echo.c_str(), 0, false);
        if (at >= reply.length())
            return;
        reply.cut(0, at + echo.length());
        state = state_answer;
    }
    if (state == state_answer)
        look_for_answer();
}

void Command::look_for_answer()
{
    // Only a line of its own ends the reply: a value may hold the letters.
    uint4 ok = find_reply_line(reply, "OK");
    if (ok < reply.length()) {
        reply.cut(ok);
        return complete(outcome_done);
    }
    if (find_reply_line(reply, "ERROR") < reply.length())
        complete(outcome_error);
}

void Command::complete(int new_outcome)
{
    timer->disarm(timer_id);
    outcome = new_outcome;
    state = state_idle;
    if (outcome == outcome_done) {
        for (auto& listener : listeners)
            listener->on_command_complete(text, reply);
    }
    // Last: the session may let this command go.
    session->on_command_complete(this);
}

void Command::send(const StrAsc& bytes)
{
    session->get_driver().send(session, bytes.c_str(), bytes.length());
}

void Command::arm(uint4 interval)
{
    timer->disarm(timer_id);
    timer_id = timer->arm(this, interval);
}

void Command::send_escape_character(int next_state)
{
    state = next_state;
    arm(escape_guard);
    send(StrAsc("+"));
}

} // namespace AtCommandsHelpers

AtCommandSession::AtCommandSession(const SharedPtr<SessionDriverBase>& driver, const SharedPtr<OneShot>& timer,
                                   const SharedPtr<DeviceDesc>& description)
    : Session(driver, timer, -1, -1), description(description)
{
    AtCommandsHelpers::CommandMap map = AtCommandsHelpers::read_command_map(*this->description);
    translators = std::move(map.translators);
    init_commands = std::move(map.init_commands);
    save_commands = std::move(map.save_commands);
}

AtCommandSession::~AtCommandSession()
{
    // The commands' timers go with them; nothing may reach this session later.
    command_queue.clear();
    current_command.clear();
    finished_command.clear();
}

void AtCommandSession::add_transaction(TransactionClient* client, const SharedPtr<Message>& message, uint4,
                                       uint4, uint1)
{
    SharedPtr<Transaction> transaction(new Transaction(client, message, 0, 0));
    bool was_idle = transactions.empty();
    transactions.push_back(transaction);
    if (was_idle)
        serve_next();
}

void AtCommandSession::serve_next()
{
    if (transactions.empty() || !current_command.is_null() || head_answered)
        return;
    SharedPtr<Transaction> head = transactions.front();
    if (head->message.is_null()) {
        // Nothing to answer to: no response type can be made.
        transactions.pop_front();
        post_failed(head, TransactionClient::failure_no_response);
        return serve_next();
    }
    Message& request = *head->message;
    try {
        request.set_read_index(Message::header_size);
        switch (request.get_message_type()) {
        case Message::type_get_settings:
            return serve_get_settings(request);
        case Message::type_set_settings:
            return serve_set_settings(request);
        case Message::type_control:
            return serve_control(request);
        default:
            break;
        }
    } catch (const std::exception&) {
        // A request cut short: answered below like one not served.
        command_queue.clear();
    }
    SharedPtr<Message> response = make_response(request);
    response->add_byte(outcome_not_served);
    answer_head(response);
}

void AtCommandSession::serve_get_settings(Message& request)
{
    request.read_uint2();   // security code: the device has none
    uint4 first = 0;
    uint4 last = 0xFFFF;
    if (request.whats_left() >= 2) {
        first = request.read_uint2();
        if ((first & 0x8000) != 0)
            first = (first & 0x7FFF) + 1;
    }
    if (request.whats_left() >= 2)
        last = request.read_uint2() & 0x7FFF;
    if (first > last)
        std::swap(first, last);

    get_list.clear();
    for (auto& translator : translators)
        if (translator->is_valid() && translator->identifier() >= first && translator->identifier() <= last)
            get_list.push_back(translator);

    std::map<StrAsc, SharedPtr<Command>, LessNoCase> by_text;
    auto listen = [&](const StrAsc& text, const SharedPtr<Translator>& translator) {
        auto found = by_text.find(text);
        if (found == by_text.end()) {
            SharedPtr<Command> command(new Command(this, text, false));
            command_queue.push_back(command);
            found = by_text.emplace(text, command).first;
        }
        found->second->listeners.push_back(translator);
    };
    for (auto& translator : get_list) {
        if (std::find(changed.begin(), changed.end(), translator) != changed.end())
            continue;   // its pending value is reported, not read again
        for (auto& dependency : translator->dependencies())
            listen(dependency.first, translator);
        listen(translator->read_command(), translator);
    }
    if (command_queue.empty())
        command_queue.emplace_back(new Command(this, StrAsc(), false));
    start_next_command();
}

void AtCommandSession::serve_set_settings(Message& request)
{
    request.read_uint2();   // security code
    // Every record is taken apart before any setting changes, so a request
    // cut short changes nothing.
    struct SetRecord {
        uint2 identifier;
        SharedPtr<Message> value;
    };
    std::vector<SetRecord> records;
    while (request.whats_left() >= 4) {
        uint2 identifier = request.read_uint2();
        uint4 length = request.read_uint2() & 0x7FFF;
        if (length > request.whats_left())
            throw std::out_of_range("set-settings record longer than its message");
        SharedPtr<Message> value(new Message);
        request.read_bytes_to(*value, length);
        value->set_read_index(Message::header_size);
        records.push_back({identifier, value});
    }
    SharedPtr<Message> response = make_response(request);
    response->add_byte(1);
    for (auto& record : records) {
        uint1 status = status_not_recognised;
        for (auto& translator : translators) {
            if (translator->identifier() != record.identifier || !translator->is_valid() ||
                translator->setting().is_null())
                continue;
            try {
                Setting& setting = *translator->setting();
                SharedPtr<Setting> before = setting.clone();
                record.value->set_read_index(Message::header_size);
                setting.read_message(record.value);
                if (!translator->writes_one_line()) {
                    // A line end inside would end the command early and
                    // send the rest to the device as a command of its own.
                    setting.copy(*before);
                    status = status_malformed;
                    continue;
                }
                add_changed(translator);
                status = status_accepted;
            } catch (const std::exception&) {
                status = status_malformed;
            }
        }
        response->add_uint2(record.identifier);
        response->add_byte(status);
    }
    answer_head(response);
}

void AtCommandSession::serve_control(Message& request)
{
    request.read_uint2();   // security code
    uint1 action = request.read_byte();
    uint1 outcome = outcome_not_served;
    switch (action) {
    case control_commit: {
        for (auto& translator : changed)
            command_queue.emplace_back(new Command(this, translator->write_text(), false));
        uint4 left = uint4(save_commands.size());
        for (auto& text : save_commands)
            command_queue.emplace_back(new Command(this, text, --left == 0));
        if (command_queue.empty())
            command_queue.emplace_back(new Command(this, StrAsc(), false));
        return start_next_command();
    }
    case control_cancel:
    case control_alternate_cancel:
        outcome = 3;
        break;
    case control_revert:
        for (auto& translator : translators)
            if (translator->is_valid() && !translator->setting().is_null() && translator->setting()->set_default())
                add_changed(translator);
        outcome = control_open;
        break;
    case control_keep_open:
        outcome = control_open_cancel_pending;
        break;
    default:
        break;
    }
    SharedPtr<Message> response = make_response(request);
    response->add_byte(outcome);
    answer_head(response);
}

SharedPtr<Message> AtCommandSession::make_response(const Message& request)
{
    Message& source = const_cast<Message&>(request);
    return SharedPtr<Message>(new Message(Message::response_to(source.get_message_type()), source.get_tran_no()));
}

void AtCommandSession::answer_head(const SharedPtr<Message>& response)
{
    if (transactions.empty() || head_answered)
        return;
    head_answered = true;
    try {
        (new AtCommandsHelpers::event_tran_complete(this, transactions.front(), response))->post(true);
    } catch (const Event::BadPost&) {
    } catch (const std::bad_alloc&) {
    }
}

void AtCommandSession::answer_get_settings()
{
    Message& request = *transactions.front()->message;
    SharedPtr<Message> response = make_response(request);
    response->add_byte(1);
    response->add_uint2(description->get_device_type());
    response->add_byte(1);   // major version
    response->add_byte(1);   // minor version
    response->add_byte(0);   // no more settings follow
    for (auto& translator : get_list) {
        if (!translator->is_valid() || translator->setting().is_null())
            continue;
        SharedPtr<Message> value = CachedAnswers::value_of(*translator->setting());
        uint4 length = value->length() - Message::header_size;
        response->add_uint2(translator->identifier());
        response->add_uint2(uint2(length));
        response->add_bytes(value->get_storage() + Message::header_size, length);
    }
    answer_head(response);
}

void AtCommandSession::start_next_command()
{
    if (!current_command.is_null() || command_queue.empty())
        return;
    if (!driver->is_connected(this)) {
        driver->start(this);
        return;
    }
    current_command = command_queue.front();
    command_queue.pop_front();
    SharedPtr<Command> running = current_command;
    running->start();
}

void AtCommandSession::on_driver_connected()
{
    if (!send_pending_terminal_bytes())
        return;
    if (!transactions.empty()) {
        // Every connection starts in command mode with the device prepared.
        for (auto text = init_commands.rbegin(); text != init_commands.rend(); ++text)
            command_queue.emplace_front(new Command(this, *text, true));
        command_queue.emplace_front(new Command(this, StrAsc(), true));
    }
    start_next_command();
}

void AtCommandSession::on_driver_data(const void* bytes, uint4 length)
{
    if (!current_command.is_null()) {
        SharedPtr<Command> running = current_command;
        running->on_data(bytes, length);
        return;
    }
    if (terminal != nullptr && InstanceValidator::is_valid_instance<TerminalBase>(terminal))
        terminal->on_terminal_data(bytes, length);
}

void AtCommandSession::on_driver_failure()
{
    fail_pending();
}

void AtCommandSession::fail_pending()
{
    std::list<SharedPtr<Transaction>> failed;
    failed.swap(transactions);
    // An answer already on its way is still delivered.
    if (head_answered) {
        transactions.push_back(failed.front());
        failed.pop_front();
    }
    command_queue.clear();
    release_current_command();
    if (!end_terminal())
        return;
    pending_terminal_bytes.clear();
    for (const auto& transaction : failed)
        post_failed(transaction, TransactionClient::failure_link);
}

void AtCommandSession::on_command_complete(Command* command)
{
    if (current_command.get() != command)
        return;
    if (command->get_outcome() == Command::outcome_no_answer) {
        // The device stopped answering: every request waiting fails, and the
        // session serves the next one from a clean start.
        fail_pending();
        return;
    }
    if (!command_queue.empty()) {
        release_current_command();
        return start_next_command();
    }
    release_current_command();
    if (transactions.empty() || head_answered)
        return;
    Message& request = *transactions.front()->message;
    if (request.get_message_type() == Message::type_get_settings) {
        answer_get_settings();
    } else if (request.get_message_type() == Message::type_control) {
        SharedPtr<Message> response = make_response(request);
        response->add_byte(1);
        answer_head(response);
    } else {
        // Commands ran for a connection while the head needed none.
        serve_next();
    }
}

void AtCommandSession::release_current_command()
{
    // Kept one step longer: the command may be inside its own call.
    finished_command = current_command;
    current_command.clear();
}

void AtCommandSession::add_changed(const SharedPtr<Translator>& translator)
{
    if (std::find(changed.begin(), changed.end(), translator) == changed.end())
        changed.push_back(translator);
}

void AtCommandSession::receive(SharedPtr<Event>& event)
{
    auto* answer = dynamic_cast<AtCommandsHelpers::event_tran_complete*>(&*event);
    if (answer == nullptr)
        return Session::receive(event);
    SharedPtr<Transaction> transaction = answer->transaction;
    SharedPtr<Message> response = answer->response;
    if (!transactions.empty() && transactions.front() == transaction) {
        transactions.pop_front();
        head_answered = false;
        auto alive = life.watch();
        serve_next();
        if (!alive)
            return;
    }
    // Only what the event holds is touched from here: the client may end
    // this session.
    TransactionClient* client = transaction->client;
    if (InstanceValidator::is_valid_instance<TransactionClient>(client)) {
        SharedPtr<Message> request = transaction->message;
        client->on_complete(request, response);
    }
}

} // namespace Tev::Tunevo
