// Device transactions on a logger's file system, each on its own device
// session (DeviceBase):
//   FileLister      290 {tran, str pattern}
//                   291 {tran, outcome, count, per file: str name, uint4
//                   attribute count, per attribute {uint4 id, uint4 length,
//                   value}}; ids 1 run now, 2 run on power up, 3, 6 (bool),
//                   4 size (uint4), 7 size (int8), 5 last modified (str);
//                   other ids are skipped by their length
//   FileReceiver    295 {tran, str name, uint4 2048}; 296 {tran, outcome,
//                   outcomes 1 (last) and 2 (more): uint4 n, n bytes}; after
//                   each outcome 2 the next is asked for by 297 {tran of that
//                   296, uint1 0}
//   FileSender      292 {tran, uint1 0, uint4 n, n bytes, uint1 0xFF on the
//                   last fragment, first only: str name, uint1 option 1,
//                   uint1 option 2}; 293 {tran, outcome} accepts a fragment
//                   (1) and only then is the next sent; 294 {tran, outcome,
//                   bytes so far, outcome 8: str text when bytes remain}
//                   reports progress (2) or the end
//   FileController  386 {tran, command, str name, str second name};
//                   387 {tran, outcome}
// Fragments are at most 2048 bytes and one is outstanding at a time. Every
// transaction finishes before its complete callback, so a client may start
// it again from there; a client that is gone by then hears nothing.
// Answer numbers are not checked against the numbers sent.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "veyra/device/device_transaction.h"

#include <cstdio>
#include <ostream>
#include <vector>

namespace Veyra::Device {

class FileLister;
class FileReceiver;
class FileSender;
class FileController;

// The largest fragment asked for and sent.
constexpr uint4 file_fragment_size = 2048;

namespace FileListerHelpers {

struct file_type {
    StrAsc name;
    bool run_now = false;
    bool run_now_present = false;
    bool run_on_power_up = false;
    bool run_on_power_up_present = false;
    int8 size = 0;
    bool size_present = false;
    StrAsc last_modified;
    bool last_modified_present = false;
    bool flag3 = false;
    bool flag3_present = false;
    bool flag6 = false;
    bool flag6_present = false;
};
using files_type = std::vector<file_type>;

} // namespace FileListerHelpers

class FileListerClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_invalid_logon = 2,
        outcome_session_failed = 3,
        outcome_invalid_device_name = 4,
        outcome_security_blocked = 5,
        outcome_unsupported = 6,
        outcome_server_4 = 7,
        outcome_server_2 = 8,
        outcome_server_3 = 9,
    };
    virtual void on_complete(FileLister* lister, uint4 outcome, const FileListerHelpers::files_type& files) = 0;
};

namespace FileReceiverHelpers {

class receive_sink_type {
public:
    virtual ~receive_sink_type() = default;
    virtual void receive_fragment(const void* bytes, uint4 count) = 0;
};

// Writes the fragments to a file, created or emptied when the sink is made.
class file_sink_type : public receive_sink_type {
public:
    // Tev::Win32::OsException "Failed to open output file" when it cannot be opened.
    explicit file_sink_type(const StrAsc& file_name);
    ~file_sink_type() override;
    file_sink_type(const file_sink_type&) = delete;
    file_sink_type& operator=(const file_sink_type&) = delete;
    // Tev::Win32::OsException "Failed to write output file" when the write falls short.
    void receive_fragment(const void* bytes, uint4 count) override;

private:
    std::FILE* output;
};

} // namespace FileReceiverHelpers

class FileReceiverClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_invalid_logon = 2,
        outcome_invalid_device_name = 3,
        outcome_session_failed = 4,
        outcome_security_blocked = 5,
        outcome_comm_failed = 6,
        outcome_comm_disabled = 7,
        outcome_logger_security_blocked = 8,
        outcome_invalid_file_name = 9,
        outcome_unsupported = 10,
    };
    virtual void on_complete(FileReceiver* receiver, uint4 outcome) = 0;
    virtual void on_progress(FileReceiver*, uint4 bytes_received) { (void)bytes_received; }
};

namespace FileSenderHelpers {

class send_source_type {
public:
    virtual ~send_source_type() = default;
    // Up to `count` bytes into the buffer; how many.
    virtual uint4 read_bytes(void* buffer, uint4 count) = 0;
    virtual bool at_end() = 0;
};

// Reads a file; at its end once a read has met the end.
class file_send_source : public send_source_type {
public:
    // Tev::Win32::OsException "failed to open file" when it cannot be opened.
    explicit file_send_source(const StrAsc& file_name);
    ~file_send_source() override;
    file_send_source(const file_send_source&) = delete;
    file_send_source& operator=(const file_send_source&) = delete;
    uint4 read_bytes(void* buffer, uint4 count) override;
    // A read error counts as the end, so a transfer cannot go on for ever.
    bool at_end() override;

private:
    std::FILE* input;
};

} // namespace FileSenderHelpers

class FileSenderClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_comm_disabled = 2,
        outcome_missing_file_name = 3,
        outcome_invalid_file_name = 4,
        outcome_logger_resource_error = 5,
        outcome_logger_compile_error = 6,
        outcome_comm_failed = 7,
        outcome_logger_permission_denied = 8,
        outcome_invalid_logon = 9,
        outcome_session_failed = 10,
        outcome_invalid_device_name = 11,
        outcome_security_blocked = 12,
        outcome_network_locked = 13,
        outcome_logger_root_dir_full = 14,
        outcome_logger_incompatible = 15,
    };
    virtual void on_complete(FileSender* sender, uint4 outcome) = 0;
    virtual void on_progress(FileSender*, uint4 bytes_sent) { (void)bytes_sent; }
};

class FileControllerClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_invalid_logon = 2,
        outcome_session_failed = 3,
        outcome_invalid_device_name = 4,
        outcome_unsupported = 5,
        outcome_security_blocked = 6,
        outcome_comm_failed = 7,
        outcome_comm_disabled = 8,
        outcome_logger_security_blocked = 9,
        outcome_insufficient_resources = 10,
        outcome_invalid_file_name = 11,
        outcome_logger_busy = 12,
        outcome_unsupported_command = 13,
        outcome_logger_locked = 14,
        outcome_network_locked = 15,
        outcome_logger_root_dir_full = 16,
        outcome_logger_file_busy = 17,
        outcome_logger_drive_busy = 18,
    };
    virtual void on_complete(FileController* controller, uint4 outcome) = 0;
};

class FileLister : public DeviceTransaction<FileListerClient> {
public:
    class ev_complete : public Tev::Event {
    public:
        static constexpr uint4 event_id = Tev::register_event_type("Veyra::Device::FileLister", "event_complete");
        ev_complete(FileLister* lister, FileListerClient* client, uint4 outcome, FileListerHelpers::files_type files)
            : Event(event_id, lister), client(client), outcome(outcome), files(std::move(files))
        {
        }
        FileListerClient* client;
        uint4 outcome;
        FileListerHelpers::files_type files;
    };

    ~FileLister() override;
    void set_pattern(const StrAsc& new_pattern)
    {
        check_setter();
        pattern = new_pattern;
    }
    const StrAsc& get_pattern() const { return pattern; }
    void start(FileListerClient* client, ClientBase* other_client);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    // Reads the file list of a 291 after its outcome; false when the
    // message ends before the count says it does.
    static bool read_files(Message& message, FileListerHelpers::files_type& files);

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_complete(uint4 outcome, FileListerHelpers::files_type files = {});

    StrAsc pattern;
};

class FileReceiver : public DeviceTransaction<FileReceiverClient> {
public:
    using receive_sink_handle = Tev::SharedPtr<FileReceiverHelpers::receive_sink_type>;

    using event_on_complete =
        OutcomeEvent<FileReceiverClient,
                     Tev::register_event_type("Veyra::Device::FileReceiverHelpers", "event_on_complete")>;
    using event_on_progress =
        ProgressEvent<FileReceiverClient,
                      Tev::register_event_type("Veyra::Device::FileReceiverHelpers", "event_on_progress")>;

    ~FileReceiver() override;
    void set_file_name(const StrAsc& name)
    {
        check_setter();
        file_name = name;
    }
    const StrAsc& get_file_name() const { return file_name; }
    uint4 get_bytes_received() const { return bytes_received; }
    // Throws std::invalid_argument "Invalid receive sink object" for an empty handle.
    void start(FileReceiverClient* client, receive_sink_handle sink, ClientBase* other_client);
    void finish() override;

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    static void format_outcome(std::ostream& out, uint4 outcome);

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void on_fragment(Message& message);
    void post_complete(uint4 outcome);

    StrAsc file_name;
    receive_sink_handle sink;
    uint4 bytes_received = 0;
    StrBin fragment;
};

class FileSender : public DeviceTransaction<FileSenderClient> {
public:
    using send_source_handle = Tev::SharedPtr<FileSenderHelpers::send_source_type>;

    using event_on_complete =
        OutcomeEvent<FileSenderClient,
                     Tev::register_event_type("Veyra::Device::FileSenderHelpers", "event_on_complete")>;
    using event_on_progress =
        ProgressEvent<FileSenderClient,
                      Tev::register_event_type("Veyra::Device::FileSenderHelpers", "event_on_progress")>;

    ~FileSender() override;
    void set_file_name(const StrAsc& name)
    {
        check_setter();
        file_name = name;
    }
    void set_source(send_source_handle new_source)
    {
        check_setter();
        source = new_source;
    }
    // Never set by the programs; kept for the message's option bytes.
    void set_options(bool first, bool second)
    {
        check_setter();
        option1 = first;
        option2 = second;
    }
    const StrAsc& get_file_name() const { return file_name; }
    const StrAsc& get_extra_failure() const { return extra_failure; }
    // Throws std::invalid_argument "invalid send source" without a source.
    void start(FileSenderClient* client, ClientBase* other_client);
    void finish() override;

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    // The extra failure text stands for outcome 15 when there is one.
    static void format_outcome(std::ostream& out, uint4 outcome, const StrAsc& extra_failure = StrAsc());

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void send_fragment();
    void on_fragment_ack(Message& message);
    void on_status(Message& message);
    void post_complete(uint4 outcome);

    StrAsc file_name;
    send_source_handle source;
    bool option1 = false;
    bool option2 = false;
    uint4 transfer_transaction = 0;
    StrAsc extra_failure;
};

namespace FileControllerHelpers {

using event_complete =
    OutcomeEvent<FileControllerClient, Tev::register_event_type("Veyra::Device::FileController", "event_complete")>;

} // namespace FileControllerHelpers

class FileController : public DeviceTransaction<FileControllerClient> {
public:
    ~FileController() override;
    void set_file_name(const StrAsc& name)
    {
        check_setter();
        file_name = name;
    }
    void set_command(uint4 new_command)
    {
        check_setter();
        command = new_command;
    }
    const StrAsc& get_file_name() const { return file_name; }
    uint4 get_command() const { return command; }
    void start(FileControllerClient* client, ClientBase* other_client);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    static void format_outcome(std::ostream& out, uint4 outcome);

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_complete(uint4 outcome);

    uint4 command = 0;
    StrAsc file_name;
    StrAsc second_name;
    uint4 command_transaction = 0;
};

} // namespace Veyra::Device
