#include "veyra/device/file_transfer.h"

#include "foundation/exceptions.h"
#include "veyra/device/common_strings.h"
#include "veyra/transaction.h"

#include <stdexcept>

namespace Veyra::Device {

namespace {

namespace Type {
constexpr uint4 list_files = 290;
constexpr uint4 file_list = 291;
constexpr uint4 send_fragment = 292;
constexpr uint4 send_fragment_ack = 293;
constexpr uint4 send_status = 294;
constexpr uint4 receive_file = 295;
constexpr uint4 receive_fragment = 296;
constexpr uint4 receive_next = 297;
constexpr uint4 control_file = 386;
constexpr uint4 control_file_ack = 387;
} // namespace Type

// An outcome of a table of pairs {from, to}; `otherwise` when none matches.
uint4 map_code(uint4 code, std::initializer_list<std::pair<uint4, uint4>> table, uint4 otherwise)
{
    for (const auto& [from, to] : table)
        if (from == code)
            return to;
    return otherwise;
}

} // namespace

// ---------------------------------------------------------------- lister

FileLister::~FileLister()
{
    FileLister::finish();
}

void FileLister::start(FileListerClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client, [] {});
}

void FileLister::on_devicebase_ready()
{
    Message command(get_device_session_no(), Type::list_files);
    command.add_uint4(next_transaction_no());
    command.add_str(pattern);
    send_command(command);
}

void FileLister::on_devicebase_failure(uint4 code)
{
    post_complete(map_code(code, {{1, 2}, {2, 3}, {3, 4}, {5, 5}, {4, 6}}, FileListerClient::outcome_unknown));
}

bool FileLister::read_files(Message& message, FileListerHelpers::files_type& files)
{
    return message.read_counted(files, [&](FileListerHelpers::file_type& file) {
        uint4 attributes = 0;
        if (!message.read_str(file.name) || !message.read_uint4(attributes))
            return false;
        for (uint4 a = 0; a < attributes; ++a) {
            uint4 id = 0;
            uint4 length = 0;
            if (!message.read_uint4(id) || !message.read_uint4(length))
                return false;
            bool ok = true;
            switch (id) {
            case 1:
                ok = message.read_bool(file.run_now);
                file.run_now_present = ok;
                break;
            case 2:
                ok = message.read_bool(file.run_on_power_up);
                file.run_on_power_up_present = ok;
                break;
            case 3:
                ok = message.read_bool(file.flag3);
                file.flag3_present = ok;
                break;
            case 4: {
                uint4 size = 0;
                ok = message.read_uint4(size);
                file.size = size;
                file.size_present = ok;
                break;
            }
            case 5:
                ok = message.read_str(file.last_modified);
                file.last_modified_present = ok;
                break;
            case 6:
                ok = message.read_bool(file.flag6);
                file.flag6_present = ok;
                break;
            case 7:
                ok = message.read_int8(file.size);
                file.size_present = ok;
                break;
            default:
                ok = message.skip_bytes(length);
            }
            if (!ok)
                return false;
        }
        return true;
    });
}

void FileLister::on_message(Router* router, Message& message)
{
    if (!is_answer(message, Type::file_list)) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    uint4 outcome = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(outcome)) {
        post_complete(FileListerClient::outcome_unknown);
        return;
    }
    FileListerHelpers::files_type files;
    if (outcome == 1) {
        // A list cut short is a failure, not a shorter list.
        if (!read_files(message, files)) {
            post_complete(FileListerClient::outcome_unknown);
            return;
        }
    }
    post_complete(map_code(outcome, {{1, 1}, {4, 7}, {2, 8}, {3, 9}}, FileListerClient::outcome_unknown),
                  std::move(files));
}

void FileLister::post_complete(uint4 outcome, FileListerHelpers::files_type files)
{
    FileListerClient* to = client;
    finish();
    post_quietly(new ev_complete(this, to, outcome, std::move(files)));
}

void FileLister::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* complete = dynamic_cast<ev_complete*>(event.get_rep());
    if (complete != nullptr && Tev::InstanceValidator::is_valid_instance<FileListerClient>(complete->client))
        complete->client->on_complete(this, complete->outcome, complete->files);
}

// ---------------------------------------------------------------- receiver

namespace FileReceiverHelpers {

file_sink_type::file_sink_type(const StrAsc& file_name) : output(std::fopen(file_name.c_str(), "wb"))
{
    if (output == nullptr)
        throw Tev::Win32::OsException("Failed to open output file");
}

file_sink_type::~file_sink_type()
{
    std::fclose(output);
}

void file_sink_type::receive_fragment(const void* bytes, uint4 count)
{
    if (count != 0 && std::fwrite(bytes, 1, count, output) != count)
        throw Tev::Win32::OsException("Failed to write output file");
}

} // namespace FileReceiverHelpers

FileReceiver::~FileReceiver()
{
    FileReceiver::finish();
}

void FileReceiver::start(FileReceiverClient* new_client, receive_sink_handle new_sink, ClientBase* other_client)
{
    start_transaction(new_client, other_client, [&] {
        if (!new_sink)
            throw std::invalid_argument("Invalid receive sink object");
        sink = new_sink;
        bytes_received = 0;
    });
}

void FileReceiver::finish()
{
    sink = receive_sink_handle();
    bytes_received = 0;
    fragment.clear();
    Transaction::finish();
}

void FileReceiver::on_devicebase_ready()
{
    Message command(get_device_session_no(), Type::receive_file);
    command.add_uint4(next_transaction_no());
    command.add_str(file_name);
    command.add_uint4(file_fragment_size);
    send_command(command);
}

void FileReceiver::on_devicebase_failure(uint4 code)
{
    post_complete(map_code(code, {{1, 2}, {3, 3}, {2, 4}, {5, 5}, {4, 10}}, FileReceiverClient::outcome_unknown));
}

void FileReceiver::on_message(Router* router, Message& message)
{
    if (message.get_message_type() == Type::receive_fragment && transaction_state == tran_sent)
        on_fragment(message);
    else
        Transaction::on_message(router, message);
}

void FileReceiver::on_fragment(Message& message)
{
    uint4 transaction = 0;
    uint4 outcome = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(outcome)) {
        post_complete(FileReceiverClient::outcome_unknown);
        return;
    }
    if (outcome != 1 && outcome != 2) {
        post_complete(map_code(outcome, {{4, 6}, {3, 7}, {5, 8}, {6, 9}}, FileReceiverClient::outcome_unknown));
        return;
    }
    fragment.clear();
    if (!message.read_bstr(fragment)) {
        post_complete(FileReceiverClient::outcome_unknown);
        return;
    }
    try {
        sink->receive_fragment(fragment.data(), fragment.length());
    } catch (const std::exception&) {
        // A sink that cannot take the bytes ends the transfer; nothing is lost silently.
        post_complete(FileReceiverClient::outcome_unknown);
        return;
    }
    bytes_received += fragment.length();
    post_quietly(new event_on_progress(this, client, bytes_received));
    if (outcome == 1) {
        post_complete(FileReceiverClient::outcome_success);
        return;
    }
    Message next(get_device_session_no(), Type::receive_next);
    next.add_uint4(transaction);
    next.add_byte(0);
    send_message(next);
}

void FileReceiver::post_complete(uint4 outcome)
{
    FileReceiverClient* to = client;
    finish();
    post_quietly(new event_on_complete(this, to, outcome));
}

void FileReceiver::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (auto* complete = dynamic_cast<event_on_complete*>(event.get_rep())) {
        if (Tev::InstanceValidator::is_valid_instance<FileReceiverClient>(complete->client))
            complete->client->on_complete(this, complete->outcome);
    } else if (auto* progress = dynamic_cast<event_on_progress*>(event.get_rep())) {
        // Progress of a transfer that was started again since, for another
        // client, is old news; that of a finished one comes before its end.
        bool current = client == nullptr || client == progress->client;
        if (current && Tev::InstanceValidator::is_valid_instance<FileReceiverClient>(progress->client))
            progress->client->on_progress(this, progress->bytes);
    }
}

void FileReceiver::format_outcome(std::ostream& out, uint4 outcome)
{
    switch (outcome) {
    case FileReceiverClient::outcome_success:
        CommonStrings::format(out, CommonStrings::success);
        break;
    case FileReceiverClient::outcome_invalid_logon:
        DeviceBase::format_failure(out, object_failure_logon);
        break;
    case FileReceiverClient::outcome_invalid_device_name:
        DeviceBase::format_failure(out, object_failure_not_found);
        break;
    case FileReceiverClient::outcome_session_failed:
        DeviceBase::format_failure(out, object_failure_session);
        break;
    case FileReceiverClient::outcome_security_blocked:
        DeviceBase::format_failure(out, object_failure_security);
        break;
    case FileReceiverClient::outcome_comm_failed:
        CommonStrings::format(out, CommonStrings::comm_failed);
        break;
    case FileReceiverClient::outcome_comm_disabled:
        CommonStrings::format(out, CommonStrings::comm_disabled);
        break;
    case FileReceiverClient::outcome_logger_security_blocked:
        CommonStrings::format(out, CommonStrings::logger_security_blocked);
        break;
    case FileReceiverClient::outcome_invalid_file_name:
        CommonStrings::format(out, CommonStrings::invalid_file_name);
        break;
    case FileReceiverClient::outcome_unsupported:
        DeviceBase::format_failure(out, object_failure_unsupported);
        break;
    default:
        DeviceBase::format_failure(out, object_failure_unknown);
    }
}

// ---------------------------------------------------------------- sender

namespace FileSenderHelpers {

file_send_source::file_send_source(const StrAsc& file_name) : input(std::fopen(file_name.c_str(), "rb"))
{
    if (input == nullptr)
        throw Tev::Win32::OsException("failed to open file");
}

file_send_source::~file_send_source()
{
    std::fclose(input);
}

uint4 file_send_source::read_bytes(void* buffer, uint4 count)
{
    return uint4(std::fread(buffer, 1, count, input));
}

bool file_send_source::at_end()
{
    return std::feof(input) != 0 || std::ferror(input) != 0;
}

} // namespace FileSenderHelpers

FileSender::~FileSender()
{
    FileSender::finish();
}

void FileSender::start(FileSenderClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client, [&] {
        if (!source)
            throw std::invalid_argument("invalid send source");
        extra_failure = StrAsc();
    });
}

void FileSender::finish()
{
    source = send_source_handle();
    transfer_transaction = 0;
    Transaction::finish();
}

void FileSender::on_devicebase_ready()
{
    transaction_state = tran_sent;
    send_fragment();
}

void FileSender::send_fragment()
{
    bool first = transfer_transaction == 0;
    if (first)
        transfer_transaction = next_transaction_no();
    unsigned char buffer[file_fragment_size];
    uint4 count = source->read_bytes(buffer, file_fragment_size);
    if (count > file_fragment_size)
        count = file_fragment_size;
    bool last = source->at_end();
    Message command(get_device_session_no(), Type::send_fragment);
    command.add_uint4(transfer_transaction);
    command.add_byte(0);
    command.add_uint4(count);
    command.add_bytes(buffer, count);
    command.add_byte(last ? 0xFF : 0x00);
    if (first) {
        command.add_str(file_name);
        command.add_byte(option1 ? 0xFF : 0x00);
        command.add_byte(option2 ? 0xFF : 0x00);
    }
    if (last)
        transaction_state = tran_last_sent;
    send_message(command);
}

void FileSender::on_devicebase_failure(uint4 code)
{
    post_complete(map_code(code, {{1, 9}, {2, 10}, {3, 11}, {5, 12}}, FileSenderClient::outcome_unknown));
}

void FileSender::on_message(Router* router, Message& message)
{
    bool sending = transaction_state == tran_sent || transaction_state == tran_last_sent;
    if (sending && message.get_message_type() == Type::send_fragment_ack)
        on_fragment_ack(message);
    else if (sending && message.get_message_type() == Type::send_status)
        on_status(message);
    else
        Transaction::on_message(router, message);
}

void FileSender::on_fragment_ack(Message& message)
{
    uint4 transaction = 0;
    uint4 outcome = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(outcome)) {
        post_complete(FileSenderClient::outcome_unknown);
        return;
    }
    if (outcome == 1) {
        if (transaction_state == tran_sent)
            send_fragment();
        return;
    }
    post_complete(map_code(outcome, {{2, 2}, {3, 3}, {4, 4}, {5, 13}}, FileSenderClient::outcome_unknown));
}

void FileSender::on_status(Message& message)
{
    uint4 transaction = 0;
    uint4 outcome = 0;
    uint4 bytes = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(outcome) || !message.read_uint4(bytes)) {
        post_complete(FileSenderClient::outcome_unknown);
        return;
    }
    switch (outcome) {
    case 1:
        post_quietly(new event_on_progress(this, client, bytes));
        post_complete(FileSenderClient::outcome_success);
        return;
    case 2:
        post_quietly(new event_on_progress(this, client, bytes));
        return;
    case 8: {
        StrAsc text;
        // A text cut short is left out rather than shown in part.
        if (message.get_read_index() < message.length() && message.read_str(text))
            extra_failure = text;
        post_complete(FileSenderClient::outcome_logger_incompatible);
        return;
    }
    default:
        post_complete(map_code(outcome, {{6, 4}, {5, 5}, {3, 7}, {4, 8}, {7, 14}}, FileSenderClient::outcome_unknown));
    }
}

void FileSender::post_complete(uint4 outcome)
{
    FileSenderClient* to = client;
    finish();
    post_quietly(new event_on_complete(this, to, outcome));
}

void FileSender::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (auto* complete = dynamic_cast<event_on_complete*>(event.get_rep())) {
        if (Tev::InstanceValidator::is_valid_instance<FileSenderClient>(complete->client))
            complete->client->on_complete(this, complete->outcome);
    } else if (auto* progress = dynamic_cast<event_on_progress*>(event.get_rep())) {
        if (Tev::InstanceValidator::is_valid_instance<FileSenderClient>(progress->client))
            progress->client->on_progress(this, progress->bytes);
    }
}

void FileSender::format_outcome(std::ostream& out, uint4 outcome, const StrAsc& extra_failure)
{
    const auto& own = section(section_file_sender);
    switch (outcome) {
    case FileSenderClient::outcome_success:
    case FileSenderClient::outcome_comm_disabled:
    case FileSenderClient::outcome_missing_file_name:
    case FileSenderClient::outcome_invalid_file_name:
    case FileSenderClient::outcome_logger_resource_error:
    case FileSenderClient::outcome_logger_compile_error:
    case FileSenderClient::outcome_comm_failed:
    case FileSenderClient::outcome_logger_permission_denied:
        out << own.get_string(outcome).c_str();
        break;
    case FileSenderClient::outcome_invalid_logon:
        DeviceBase::format_failure(out, object_failure_logon);
        break;
    case FileSenderClient::outcome_session_failed:
        DeviceBase::format_failure(out, object_failure_session);
        break;
    case FileSenderClient::outcome_invalid_device_name:
        DeviceBase::format_failure(out, object_failure_not_found);
        break;
    case FileSenderClient::outcome_security_blocked:
        DeviceBase::format_failure(out, object_failure_security);
        break;
    case FileSenderClient::outcome_network_locked:
        out << own.get_string(9).c_str();
        break;
    case FileSenderClient::outcome_logger_root_dir_full:
        out << own.get_string(10).c_str();
        break;
    case FileSenderClient::outcome_logger_incompatible:
        out << (extra_failure.length() != 0 ? extra_failure : own.get_string(11)).c_str();
        break;
    default:
        DeviceBase::format_failure(out, object_failure_unknown);
    }
}

// ---------------------------------------------------------------- controller

FileController::~FileController()
{
    FileController::finish();
}

void FileController::start(FileControllerClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client, [] {});
}

void FileController::on_devicebase_ready()
{
    if (!Tev::InstanceValidator::is_valid_instance<FileControllerClient>(client)) {
        finish();
        return;
    }
    command_transaction = next_transaction_no();
    Message message(get_device_session_no(), Type::control_file);
    message.add_uint4(command_transaction);
    message.add_uint4(command);
    message.add_str(file_name);
    message.add_str(second_name);
    send_command(message);
}

void FileController::on_devicebase_failure(uint4 code)
{
    post_complete(
        map_code(code, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}, FileControllerClient::outcome_unknown));
}

void FileController::on_message(Router* router, Message& message)
{
    if (!is_answer(message, Type::control_file_ack)) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    uint4 outcome = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(outcome)) {
        post_complete(FileControllerClient::outcome_unknown);
        return;
    }
    // Server outcomes 2 to 13 are controller outcomes 7 to 18.
    if (outcome == 1)
        post_complete(FileControllerClient::outcome_success);
    else if (outcome >= 2 && outcome <= 13)
        post_complete(outcome + 5);
    else
        post_complete(FileControllerClient::outcome_unknown);
}

void FileController::post_complete(uint4 outcome)
{
    FileControllerClient* to = client;
    finish();
    post_quietly(new FileControllerHelpers::event_complete(this, to, outcome));
}

void FileController::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* complete = dynamic_cast<FileControllerHelpers::event_complete*>(event.get_rep());
    // Only to the client the event was meant for, and only while this
    // controller has not been started for another.
    if (complete == nullptr || (client != nullptr && client != complete->client))
        return;
    if (Tev::InstanceValidator::is_valid_instance<FileControllerClient>(complete->client))
        complete->client->on_complete(this, complete->outcome);
}

void FileController::format_outcome(std::ostream& out, uint4 outcome)
{
    const auto& own = section(section_file_controller);
    switch (outcome) {
    case FileControllerClient::outcome_success:
        out << own.get_string(1).c_str();
        return;
    case FileControllerClient::outcome_invalid_logon:
        DeviceBase::format_failure(out, object_failure_logon);
        return;
    case FileControllerClient::outcome_session_failed:
        DeviceBase::format_failure(out, object_failure_session);
        return;
    case FileControllerClient::outcome_invalid_device_name:
        DeviceBase::format_failure(out, object_failure_not_found);
        return;
    case FileControllerClient::outcome_unsupported:
        DeviceBase::format_failure(out, object_failure_unsupported);
        return;
    case FileControllerClient::outcome_security_blocked:
        DeviceBase::format_failure(out, object_failure_security);
        return;
    case FileControllerClient::outcome_comm_failed:
        out << own.get_string(3).c_str();
        return;
    case FileControllerClient::outcome_comm_disabled:
        out << own.get_string(2).c_str();
        return;
    default:
        break;
    }
    // Outcomes 9 to 18 take own texts 4 to 12 in order, passing over 12,
    // which has none of its own.
    if (outcome >= 9 && outcome <= 11)
        out << own.get_string(outcome - 5).c_str();
    else if (outcome >= 13 && outcome <= 18)
        out << own.get_string(outcome - 6).c_str();
    else
        DeviceBase::format_failure(out, object_failure_unknown);
}

} // namespace Veyra::Device
