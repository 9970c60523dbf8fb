#include "tunevo/sessions/qs7xx_session.h"

#include "tunevo/protocol/control_tran.h"

#include <exception>

namespace Tev::Tunevo {

using Qs7xxHelpers::Command;
using Qs7xxHelpers::TxSettingBase;

namespace {

constexpr uint1 tx_status_accepted = 1;
constexpr uint1 tx_status_unknown = 2;
constexpr uint1 tx_status_bad_value = 3;
constexpr uint1 tx_status_read_only = 4;

// Control answers.
constexpr uint1 tx_committed = 1;
constexpr uint1 tx_cancelled = 3;
constexpr uint1 tx_defaults_restored = 5;
constexpr uint1 tx_kept_open = 6;

const char* const tx_meteosat = "METEOSAT_SRD";

bool tx_same_text(const StrAsc& a, const StrAsc& b)
{
    return a.length() == b.length() && a.compare(b, false) == 0;
}

bool tx_contains(const StrAsc& text, const char* pattern) { return text.find(pattern, 0, false) < text.length(); }

// Up to the first occurrence of `end`, blanks and line ends around it
// trimmed: the reply starts with the line feed that follows the echo.
StrAsc tx_reply_line(const StrAsc& reply, const char* end)
{
    uint4 first = 0;
    while (first < reply.length() && (reply[first] == '\r' || reply[first] == '\n' || reply[first] == ' '))
        ++first;
    uint4 last = reply.find(end, first);
    while (last > first && (reply[last - 1] == '\r' || reply[last - 1] == '\n' || reply[last - 1] == ' '))
        --last;
    return reply.sub(first, last - first);
}

} // namespace

Qs7xxSession::Qs7xxSession(const SharedPtr<SessionDriverBase>& driver, const SharedPtr<OneShot>& timers)
    : Session(driver, timers, 0, -1), settings(Qs7xxHelpers::make_tx_settings())
{
}

Qs7xxSession::~Qs7xxSession()
{
    life.end();
    // The commands go first: they hold the timer service and point here.
    current.clear();
    retired.clear();
    commands.clear();
}

void Qs7xxSession::add_transaction(TransactionClient* client, const SharedPtr<Message>& message, uint4 max_retries,
                                   uint4 timeout_ms, uint1)
{
    if (message.is_null())
        return;
    transactions.emplace_back(new Transaction(client, message, max_retries, timeout_ms));
    if (current.is_null())
        do_next();
}

bool Qs7xxSession::send_text(const void* bytes, uint4 count)
{
    auto alive = life.watch();
    driver->send(this, bytes, count);
    return bool(alive);
}

void Qs7xxSession::send_next()
{
    if (!current.is_null() || commands.empty())
        return;
    SessionDriverBase& link = *driver;
    if (!link.is_connected(this)) {
        link.start(this);
        return;
    }
    current = commands.front();
    commands.pop_front();
    current->start();
}

void Qs7xxSession::do_next()
{
    // Queued commands wait for the link; the request they serve is under way.
    if (!current.is_null() || !commands.empty() || !serving.is_null() || transactions.empty())
        return;
    if (firmware_version.is_null())
        return identify(new Qs7xxHelpers::GetVersionCommand(this));
    if (*firmware_version >= VersionNumber("7.0") && !satellite_known)
        return identify(new Qs7xxHelpers::GetSatCommand(this));

    serving = transactions.front();
    Message& request = *serving->message;
    try {
        serving_head = CachedAnswers::read_head(request);
        switch (serving_head.type) {
        case Message::type_get_settings: start_get_settings(request); break;
        case Message::type_set_settings: start_set_settings(request); break;
        case Message::type_control: start_control(request); break;
        default:
            // A transmitter has no fragments, files or discovery.
            fail(TransactionClient::failure_no_response);
            break;
        }
    } catch (const std::exception&) {
        // A body cut short: nothing was sent for it.
        fail(TransactionClient::failure_no_response);
    }
    if (!serving.is_null())
        send_next();
    else
        do_next();
}

void Qs7xxSession::identify(Command* command)
{
    CommandPtr identification(command);
    if (identify_failures >= identify_attempts) {
        // The transmitter does not say who it is: the waiting requests are
        // answered rather than held for ever; the next one tries again.
        identify_failures = 0;
        std::list<SharedPtr<Transaction>> failed;
        failed.swap(transactions);
        for (const auto& transaction : failed)
            post_failed(transaction, TransactionClient::failure_no_response);
        return;
    }
    commands.push_back(identification);
    send_next();
}

Qs7xxSession::CommandPtr Qs7xxSession::queue_command(const StrAsc& text)
{
    CommandPtr command(new Command(this, text, serving->message->get_tran_no()));
    commands.push_back(command);
    return command;
}

void Qs7xxSession::on_command_complete(Command* command, int4 outcome)
{
    if (command != current.get_rep())
        return;
    CommandPtr done = current;
    retired = current;
    current.clear();
    auto alive = life.watch();
    if (done->is_internal()) {
        identify_failures = outcome == Command::outcome_success ? 0 : identify_failures + 1;
    } else if (!serving.is_null()) {
        switch (serving_head.type) {
        case Message::type_get_settings: finish_get_settings(*done, outcome); break;
        case Message::type_set_settings: finish_set_settings(*done, outcome); break;
        default: finish_control(*done, outcome); break;
        }
    }
    if (!alive)
        return;
    if (!commands.empty())
        send_next();
    else
        do_next();
}

void Qs7xxSession::start_get_settings(Message& request)
{
    // The security code is passed over: transmitters have none.
    uint2 first = 0;
    uint2 last = 65535;
    if (request.whats_left() >= 2) {
        first = request.read_uint2();
        // A continuation names the last identifier it has.
        if ((first & 0x8000) != 0)
            first = uint2((first & 0x7FFF) + 1);
        if (request.whats_left() >= 2)
            last = uint2(request.read_uint2() & 0x7FFF);
    }
    if (first > last)
        std::swap(first, last);
    answered.clear();
    for (const auto& entry : settings) {
        if (entry->get_id() < first || entry->get_id() > last || !entry->is_offered(*firmware_version, satellite))
            continue;
        CommandPtr reader;
        for (const auto& queued : commands) {
            if (tx_same_text(queued->get_text(), entry->get_command())) {
                reader = queued;
                break;
            }
        }
        if (reader.is_null())
            reader = queue_command(entry->get_command());
        reader->settings.push_back(entry);
    }
    if (commands.empty())
        queue_command(StrAsc());
}

void Qs7xxSession::finish_get_settings(Command& command, int4 outcome)
{
    if (outcome != Command::outcome_success)
        return fail(TransactionClient::failure_no_response);
    for (const auto& entry : command.settings) {
        if (entry->read_reply(command.get_reply()))
            answered.push_back(entry);
    }
    if (!commands.empty())
        return;
    SharedPtr<Message> response = make_response();
    response->add_byte(1);
    response->add_uint2(device_type);
    response->add_byte(major_version);
    response->add_byte(minor_version);
    response->add_bool(false);
    for (const auto& entry : answered)
        entry->write_value(*response);
    answer(response);
}

void Qs7xxSession::start_set_settings(Message& request)
{
    // The whole body is read before anything is sent, so a body cut short
    // changes nothing on the transmitter.
    std::list<std::pair<uint2, uint1>> statuses;
    std::list<StrAsc> lines;
    while (request.whats_left() >= 4) {
        uint2 id = request.read_uint2();
        uint2 length = request.read_uint2();
        if (request.whats_left() < length)
            throw Stream::ReadException();
        uint4 value_end = request.get_read_index() + length;
        SharedPtr<TxSettingBase> entry;
        for (const auto& candidate : settings) {
            if (candidate->get_id() == id) {
                entry = candidate;
                break;
            }
        }
        if (entry.is_null()) {
            statuses.emplace_back(id, tx_status_unknown);
        } else if (!entry->read_value(request, length)) {
            statuses.emplace_back(id, tx_status_bad_value);
        } else if (StrAsc line = entry->get_set_command(); line.length() != 0) {
            lines.push_back(line);
        } else {
            statuses.emplace_back(id, entry->is_read_only() ? tx_status_read_only : tx_status_accepted);
        }
        request.set_read_index(value_end);
    }
    set_statuses.swap(statuses);
    settings_changed = true;
    for (const auto& line : lines)
        queue_command(line);
    if (commands.empty())
        queue_command(StrAsc());
}

void Qs7xxSession::finish_set_settings(Command& command, int4 outcome)
{
    const StrAsc& reply = command.get_reply();
    const StrAsc& text = command.get_text();
    if (text.length() != 0 && !tx_contains(reply, "OK\r\n") && !tx_same_text(reply, "\n\r\n>")) {
        // What the transmitter said instead of OK, for the user.
        StrAsc line = text.sub(0, text.find("\r"));
        line.append(": ");
        line.append(tx_reply_line(reply, "\r\n"));
        messages.push_back(line);
    }
    if (outcome != Command::outcome_success)
        return fail(TransactionClient::failure_no_response);
    if (!commands.empty())
        return;
    SharedPtr<Message> response = make_response();
    response->add_byte(1);
    for (const auto& [id, status] : set_statuses) {
        response->add_uint2(id);
        response->add_byte(status);
    }
    answer(response);
}

void Qs7xxSession::start_control(Message& request)
{
    control_action = request.read_byte();
    bool meteosat = tx_same_text(satellite, tx_meteosat);
    auto at_once = [this](uint1 outcome) {
        SharedPtr<Message> response = make_response();
        response->add_byte(outcome);
        answer(response);
    };
    switch (control_action) {
    case control_commit:
        if (!settings_changed)
            return at_once(tx_committed);
        if (meteosat) {
            for (const char* line : {"TBR=100\r", "RBR=100\r", "TDF=ASCII\r", "RDF=ASCII\r"})
                queue_command(line);
        }
        if (*firmware_version <= VersionNumber("3.0"))
            queue_command("CSMODE=SDC\r");
        queue_command("SAVE\r");
        queue_command("ETX\r");
        return;
    case control_cancel:
    case control_alternate_cancel:
        if (!settings_changed)
            return at_once(tx_cancelled);
        queue_command("RSTR\r");
        return;
    case control_revert:
        for (const char* line : {"DEFAULT\r", "NESID=00000000\r", meteosat ? "TBR=100\r" : "TBR=300\r",
                                 "TIN=00:01:00:00\r", "TWL=10\r", "CMSG=Y\r", "TDF=A\r", "EBM=N\r", "TPR=S\r",
                                 "RCH=0\r", meteosat ? "RBR=100\r" : "RBR=300\r", "RIN=20\r", "RPC=50\r",
                                 "GIN=00:00:00\r", "RRC=2\r"})
            queue_command(line);
        if (satellite.length() != 0) {
            StrAsc line("SAT=");
            line.append(satellite);
            line.append('\r');
            queue_command(line);
        }
        return;
    case control_keep_open:
        return at_once(tx_kept_open);
    default:
        // A transmitter cannot scan for networks or the like.
        return fail(TransactionClient::failure_no_response);
    }
}

void Qs7xxSession::finish_control(Command& command, int4 outcome)
{
    if (control_action == control_commit && tx_same_text(command.get_text(), "ETX\r") &&
        !tx_contains(command.get_reply(), "OK")) {
        StrAsc line("ETX: ");
        line.append(tx_reply_line(command.get_reply(), ">"));
        messages.push_back(line);
    }
    // A failed command in the middle of a sequence does not stop it: only
    // the last one decides.
    if (!commands.empty())
        return;
    if (outcome != Command::outcome_success)
        return fail(TransactionClient::failure_no_response);
    uint1 result = tx_committed;
    switch (control_action) {
    case control_commit: settings_changed = false; break;
    case control_revert:
        // The next commit saves the defaults.
        settings_changed = true;
        result = tx_defaults_restored;
        break;
    default: result = tx_cancelled; break;
    }
    SharedPtr<Message> response = make_response();
    response->add_byte(result);
    answer(response);
}

SharedPtr<Message> Qs7xxSession::make_response() { return CachedAnswers::make_response(serving_head); }

void Qs7xxSession::answer(const SharedPtr<Message>& response)
{
    SharedPtr<Transaction> done = serving;
    drop_request_state();
    post_complete(done, response);
}

void Qs7xxSession::fail(int4 failure)
{
    SharedPtr<Transaction> done = serving;
    drop_request_state();
    post_failed(done, failure);
}

void Qs7xxSession::drop_request_state()
{
    // Commands still queued for the request would only read replies meant
    // for the next one.
    commands.clear();
    answered.clear();
    set_statuses.clear();
    if (!transactions.empty() && transactions.front() == serving)
        transactions.pop_front();
    serving.clear();
}

void Qs7xxSession::on_driver_data(const void* bytes, uint4 length)
{
    if (!current.is_null()) {
        CommandPtr receiver = current;
        receiver->on_data(bytes, length);
        return;
    }
    if (terminal == nullptr)
        return;
    if (InstanceValidator::is_valid_instance<TerminalBase>(terminal))
        terminal->on_terminal_data(bytes, length);
    else
        terminal = nullptr;
}

void Qs7xxSession::on_driver_failure()
{
    // The running command ends by its own time-out; its request is gone.
    commands.clear();
    answered.clear();
    set_statuses.clear();
    serving.clear();
    Session::on_driver_failure();
}

} // namespace Tev::Tunevo
