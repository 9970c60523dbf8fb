#include "veyra/device/program_files.h"

#include "veyra/device/common_strings.h"

namespace Veyra::Device {

namespace {

namespace ProgramType {
constexpr uint4 send_fragment = 232;
constexpr uint4 send_fragment_ack = 233;
constexpr uint4 send_status = 234;
constexpr uint4 extended_status = 385;
constexpr uint4 cancel_send = 1029;
constexpr uint4 receive_program = 235;
constexpr uint4 receive_fragment = 236;
constexpr uint4 receive_next = 237;
constexpr uint4 identify = 1001;
constexpr uint4 identity = 1002;
} // namespace ProgramType

const char* const program_cancel_version = "1.3.6.8";

constexpr uint4 status_compiling = 1;
constexpr uint4 status_waiting_for_table_defs = 2;

} // namespace

// ---------------------------------------------------------------- sender

ProgramFileSender::~ProgramFileSender()
{
    ProgramFileSender::finish();
}

void ProgramFileSender::set_program_file_name(const StrAsc& name)
{
    check_setter();
    program_file_name = name;
}

void ProgramFileSender::set_logger_file_name(const StrAsc& name)
{
    check_setter();
    logger_file_name = name;
}

StrAsc ProgramFileSender::logger_name_of(const StrAsc& path)
{
    // Either separator: a local path never reaches the logger.
    const char* text = path.c_str();
    const char* base = text;
    for (const char* at = text; *at != '\0'; ++at)
        if (*at == '\\' || *at == '/')
            base = at + 1;
    return StrAsc(base);
}

void ProgramFileSender::start(ProgramFileSenderClient* new_client, ClientBase* other_client)
{
    check_start(new_client);
    if (program_file_name.length() == 0)
        throw std::invalid_argument("File name not specified");
    end_of_file = false;
    first_fragment = true;
    extended_status_seen = false;
    extended_failure = StrAsc();
    if (logger_file_name.length() == 0)
        logger_file_name = logger_name_of(program_file_name);
    begin_transaction(new_client, [&] { DeviceBase::start(other_client); });
}

bool ProgramFileSender::cancel()
{
    if (transaction_state != tran_sent || !server_from(program_cancel_version))
        return false;
    Message command(get_device_session_no(), ProgramType::cancel_send);
    command.add_uint4(transfer_transaction);
    send_message(command);
    return true;
}

void ProgramFileSender::finish()
{
    file.reset();
    Transaction::finish();
}

void ProgramFileSender::on_devicebase_ready()
{
    transfer_transaction = next_transaction_no();
    try {
        file = std::make_unique<FileSenderHelpers::file_send_source>(program_file_name);
    } catch (const std::exception&) {
        post_complete(ProgramFileSenderClient::outcome_file_open_failed);
        return;
    }
    transaction_state = tran_sent;
    send_fragment();
}

void ProgramFileSender::send_fragment()
{
    unsigned char buffer[fragment_size];
    uint4 count = file->read_bytes(buffer, fragment_size);
    if (count < fragment_size) {
        end_of_file = true;
        file.reset();
    }
    Message command(get_device_session_no(), ProgramType::send_fragment);
    command.add_uint4(transfer_transaction);
    command.add_byte(end_of_file ? 0xFF : 0x00);
    command.add_uint4(count);
    command.add_bytes(buffer, count);
    command.add_byte(0);
    if (first_fragment) {
        first_fragment = false;
        command.add_str(logger_file_name);
        command.add_byte(0);
        command.add_byte(0xFF);
        command.add_byte(0);
    }
    send_message(command);
}

void ProgramFileSender::on_devicebase_failure(uint4 code)
{
    static const uint4 outcomes[] = {0, 9, 10, 11, 0, 13};
    post_complete(by_code(outcomes, code));
}

void ProgramFileSender::on_message(Router* router, Message& message)
{
    if (transaction_state == tran_sent) {
        switch (message.get_message_type()) {
        case ProgramType::send_fragment_ack:
            on_fragment_ack(message);
            return;
        case ProgramType::send_status:
            on_status(message);
            return;
        case ProgramType::extended_status:
            on_extended_status(message);
            return;
        default:
            break;
        }
    }
    Transaction::on_message(router, message);
}

void ProgramFileSender::on_fragment_ack(Message& message)
{
    uint4 transaction = 0;
    uint4 code = 0;
    message.read_uint4(transaction);
    if (!message.read_uint4(code)) {
        post_complete(ProgramFileSenderClient::outcome_unknown);
        return;
    }
    if (code == 0) {
        if (!end_of_file)
            send_fragment();
        return;
    }
    static const uint4 outcomes[] = {0, 2, 0, 0, 3, 4, 6, 0, 15, 16, 18};
    post_complete(by_code(outcomes, code));
}

void ProgramFileSender::on_status(Message& message)
{
    uint4 transaction = 0;
    uint4 code = 0;
    uint4 bytes_sent = 0;
    uint4 total_bytes = 0;
    message.read_uint4(transaction);
    if (!message.read_uint4(code)) {
        post_complete(ProgramFileSenderClient::outcome_unknown);
        return;
    }
    if (code == 0 || code == 1) {
        // Progress whose figures are cut short is not reported as zero bytes.
        if (message.read_uint4(bytes_sent) && message.read_uint4(total_bytes) && !extended_status_seen)
            post_quietly(
                new ProgramFileSenderHelpers::event_on_progress(this, client, bytes_sent, total_bytes));
        if (code == 0)
            post_complete(ProgramFileSenderClient::outcome_success);
        return;
    }
    if (code == 12) {
        message.read_uint4(bytes_sent);
        message.read_uint4(total_bytes);
        if (message.get_read_index() < message.length() && !message.read_str(extended_failure))
            extended_failure = StrAsc();
    }
    static const uint4 outcomes[] = {0, 0, 7, 5, 8, 14, 6, 17, 16, 3, 18, 19, 20};
    post_complete(by_code(outcomes, code));
}

void ProgramFileSender::on_extended_status(Message& message)
{
    uint4 transaction = 0;
    uint4 status = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(status))
        return;
    extended_status_seen = true;
    post_quietly(new ProgramFileSenderHelpers::event_extended_status(this, client, status));
}

void ProgramFileSender::post_complete(uint4 outcome)
{
    // Nothing more is taken; the reports posted before still reach the
    // client, and the completion finishes the sender when it is delivered.
    file.reset();
    transaction_state = tran_starting;
    post_quietly(new ProgramFileSenderHelpers::event_on_complete(this, client, outcome));
}

void ProgramFileSender::receive(Tev::SharedPtr<Tev::Event>& event)
{
    using namespace ProgramFileSenderHelpers;
    auto* base = dynamic_cast<event_base*>(event.get_rep());
    if (base == nullptr)
        return;
    // What a sender finished since (or serving another client) posted is
    // dropped; a completion is taken only by the sender that posted it,
    // which takes nothing more meanwhile.
    bool terminal = base->get_type() == event_on_complete::event_id;
    if (base->client != client || transaction_state == tran_standby ||
        (terminal && transaction_state != tran_starting))
        return;
    if (terminal)
        finish();
    if (!Tev::InstanceValidator::is_valid_instance<ProgramFileSenderClient>(base->client)) {
        finish();
        return;
    }
    ProgramFileSenderClient* to = base->client;
    switch (base->get_type()) {
    case event_on_complete::event_id:
        to->on_complete(this, static_cast<event_on_complete*>(base)->outcome);
        break;
    case event_on_progress::event_id: {
        auto* progress = static_cast<event_on_progress*>(base);
        to->on_progress(this, progress->bytes_sent, progress->total_bytes);
        break;
    }
    case event_extended_status::event_id: {
        uint4 status = static_cast<event_extended_status*>(base)->status;
        if (status == status_compiling)
            to->on_compiling(this);
        else if (status == status_waiting_for_table_defs)
            to->on_waiting_for_table_defs(this);
        break;
    }
    default:
        break;
    }
}

void ProgramFileSender::format_outcome(std::ostream& out, uint4 outcome, const StrAsc& extended_failure)
{
    using C = ProgramFileSenderClient;
    if (outcome == C::outcome_server_code_6)
        return;   // the server gives no reason
    if (outcome == C::outcome_incompatible && extended_failure.length() != 0) {
        out << extended_failure.c_str();
        return;
    }
    const char* const own = section_program_file_sender;
    format_outcome_text(out, outcome,
                        {{1, own, 1},
                         {2, own, 2},
                         {3, own, 3},
                         {4, own, 4},
                         {5, own, 5},
                         {7, own, 7},
                         {8, own, 8},
                         {9, nullptr, object_failure_logon},
                         {10, nullptr, object_failure_session},
                         {11, nullptr, object_failure_not_found},
                         {12, own, 12},
                         {13, nullptr, object_failure_security},
                         {14, own, 14},
                         {15, own, 15},
                         {16, own, 16},
                         {17, own, 17},
                         {18, own, 18},
                         {19, own, 19},
                         {20, own, 20}});
}

// ---------------------------------------------------------------- receiver

ProgramFileReceiver::~ProgramFileReceiver()
{
    ProgramFileReceiver::finish();
}

void ProgramFileReceiver::set_file_name(const StrAsc& name)
{
    check_setter();
    file_name = name;
}

void ProgramFileReceiver::start(ProgramFileReceiverClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client);
}

bool ProgramFileReceiver::cancel()
{
    auto* complete = new event_complete(this, client, ProgramFileReceiverClient::outcome_cancelled);
    complete->finished_already = true;
    finish();
    post_quietly(complete);
    return true;
}

void ProgramFileReceiver::finish()
{
    file.reset();
    Transaction::finish();
}

void ProgramFileReceiver::on_devicebase_ready()
{
    try {
        file = std::make_unique<FileReceiverHelpers::file_sink_type>(file_name);
    } catch (const std::exception&) {
        post_complete(ProgramFileReceiverClient::outcome_file_io_failed);
        return;
    }
    Message command(get_device_session_no(), ProgramType::receive_program);
    command.add_uint4(next_transaction_no());
    command.add_byte(0);
    command.add_uint4(0xFFFFFFFF);
    transaction_state = tran_sent;
    bytes_received = 0;
    send_message(command);
}

void ProgramFileReceiver::on_devicebase_failure(uint4 code)
{
    static const uint4 outcomes[] = {1, 6, 7, 8, 1, 10};
    post_complete(by_code(outcomes, code, 1));
}

void ProgramFileReceiver::on_message(Router* router, Message& message)
{
    if (transaction_state == tran_sent && message.get_message_type() == ProgramType::receive_fragment)
        on_fragment(message);
    else
        Transaction::on_message(router, message);
}

void ProgramFileReceiver::on_fragment(Message& message)
{
    using C = ProgramFileReceiverClient;
    uint4 transaction = 0;
    uint4 code = 0;
    message.read_uint4(transaction);
    if (!message.read_uint4(code)) {
        post_complete(C::outcome_unknown);
        return;
    }
    if (code != 0 && code != 1) {
        static const uint4 outcomes[] = {1, 1, 1, 3, 1, 5, 1, 4, 11};
        post_complete(by_code(outcomes, code, 1));
        return;
    }
    // A block cut short ends the transfer: the file would miss bytes.
    fragment.clear();
    if (!message.read_bstr(fragment)) {
        post_complete(C::outcome_unknown);
        return;
    }
    try {
        file->receive_fragment(fragment.data(), fragment.length());
    } catch (const std::exception&) {
        post_complete(C::outcome_file_io_failed);
        return;
    }
    bytes_received += fragment.length();
    post_quietly(new event_on_progress(this, client, bytes_received));
    if (code == 0) {
        post_complete(C::outcome_success);
        return;
    }
    Message next(get_device_session_no(), ProgramType::receive_next);
    next.add_uint4(transaction);
    next.add_byte(0);
    send_message(next);
}

void ProgramFileReceiver::post_complete(uint4 outcome)
{
    // The file is whole (or abandoned) now; the progress posted before still
    // reaches the client, and the completion finishes the receiver when it
    // is delivered.
    file.reset();
    transaction_state = tran_starting;
    post_quietly(new event_complete(this, client, outcome));
}

void ProgramFileReceiver::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (auto* complete = dynamic_cast<event_complete*>(event.get_rep())) {
        // A cancel finished the receiver already; any other completion
        // finishes it here, unless it was finished (and perhaps restarted) since.
        if (!complete->finished_already) {
            if (transaction_state == tran_standby || complete->client != client)
                return;
            finish();
        }
        if (Tev::InstanceValidator::is_valid_instance<ProgramFileReceiverClient>(complete->client))
            complete->client->on_complete(this, complete->outcome);
        return;
    }
    auto* progress = dynamic_cast<event_on_progress*>(event.get_rep());
    if (progress != nullptr && progress->client == client && transaction_state != tran_standby &&
        Tev::InstanceValidator::is_valid_instance<ProgramFileReceiverClient>(progress->client))
        progress->client->on_progress(this, progress->bytes);
}

void ProgramFileReceiver::format_outcome(std::ostream& out, uint4 outcome)
{
    format_outcome_text(out, outcome,
                        {{0, section_common, CommonStrings::success},
                         {3, section_common, CommonStrings::comm_failed},
                         {4, section_common, CommonStrings::comm_disabled},
                         {5, section_common, CommonStrings::logger_security_blocked},
                         {6, nullptr, object_failure_logon},
                         {7, nullptr, object_failure_session},
                         {8, nullptr, object_failure_not_found},
                         {9, section_common, CommonStrings::file_io_failed},
                         {10, nullptr, object_failure_security},
                         {11, nullptr, object_failure_unsupported}});
}

// ---------------------------------------------------------------- identifier

Bmp3Identifier::~Bmp3Identifier()
{
    Bmp3Identifier::finish();
}

void Bmp3Identifier::set_station_name(const StrAsc& name)
{
    check_setter();
    station_name = name;
}

void Bmp3Identifier::start(Bmp3IdentifierClient* new_client, ClientBase* other_client)
{
    check_start(new_client, "invalid client pointer");
    begin_transaction(new_client, [&] { DeviceBase::start(other_client); });
}

void Bmp3Identifier::on_devicebase_ready()
{
    Message command(get_device_session_no(), ProgramType::identify);
    command.add_uint4(next_transaction_no());
    command.add_str(station_name);
    send_command(command);
}

void Bmp3Identifier::on_devicebase_failure(uint4 code)
{
    static const uint4 outcomes[] = {0, 3, 2, 5, 8, 9};
    post_complete(new event_complete(this, client, by_code(outcomes, code)));
}

void Bmp3Identifier::on_message(Router* router, Message& message)
{
    if (transaction_state != tran_sent || message.get_message_type() != ProgramType::identity) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    uint4 server_outcome = 0;
    message.read_uint4(transaction);
    message.read_uint4(server_outcome);
    static const uint4 outcomes[] = {0, 1, 7, 6, 0, 4};
    auto* event = new event_complete(this, client, by_code(outcomes, server_outcome));
    if (server_outcome == 1 &&
        !(message.read_byte(event->flag) && message.read_uint4(event->first_value) &&
          message.read_uint4(event->second_value) && message.read_str(event->text))) {
        // An identification cut short identifies nothing.
        delete event;
        event = new event_complete(this, client, Bmp3IdentifierClient::outcome_unknown);
    }
    post_complete(event);
}

void Bmp3Identifier::post_complete(event_complete* event)
{
    finish();
    post_quietly(event);
}

void Bmp3Identifier::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* complete = dynamic_cast<event_complete*>(event.get_rep());
    if (complete != nullptr && Tev::InstanceValidator::is_valid_instance<Bmp3IdentifierClient>(complete->client))
        complete->client->on_complete(this, complete->outcome, complete->flag, complete->first_value,
                                      complete->second_value, complete->text);
}

} // namespace Veyra::Device
