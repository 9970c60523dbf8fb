// A logger's program through the server, each on its own device session:
//   ProgramFileSender    232 {tran, uint1 last (255 on the fragment that ends
//                        the file), uint4 n, n bytes, uint1 0, first only: str
//                        logger file name, uint1 0, uint1 255, uint1 0}; 233
//                        {tran, code} accepts a fragment (0) and only then is
//                        the next sent; 234 {tran, code, uint4 bytes sent,
//                        uint4 total, code 12: [str text]} reports progress
//                        (1) or the end; 385 {tran, status} the logger
//                        compiling (1) or awaiting its table definitions (2);
//                        1029 {tran} cancels (servers from "1.3.6.8")
//   ProgramFileReceiver  235 {tran, uint1 0, uint4 4294967295}; 236 {tran,
//                        code, codes 0 (last) and 1 (more): uint4 n, n
//                        bytes}; after each code 1 the next is asked for by
//                        237 {tran of that 236, uint1 0}
//   Bmp3Identifier       1001 {tran, str station name}; 1002 {tran, outcome,
//                        outcome 1: uint1 flag, uint4, uint4, str text}
// One transaction number serves a whole transfer. Fragments are at most
// 2048 bytes; a file whose length is a multiple of that ends with an empty
// last fragment.
#pragma once

#include "foundation/event_names.h"
#include "veyra/device/device_transaction.h"
#include "veyra/device/file_transfer.h"

#include <memory>
#include <ostream>

namespace Veyra::Device {

class ProgramFileSender;
class ProgramFileReceiver;
class Bmp3Identifier;

class ProgramFileSenderClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_transaction_in_progress = 2,
        outcome_invalid_program_name = 3,
        outcome_server_resources = 4,
        outcome_comm_failed = 5,
        outcome_server_code_6 = 6,
        outcome_compile_failed = 7,
        outcome_security_code = 8,
        outcome_invalid_logon = 9,
        outcome_session_failed = 10,
        outcome_invalid_device_name = 11,
        outcome_file_open_failed = 12,
        outcome_security_blocked = 13,
        outcome_logger_space = 14,
        outcome_network_locked = 15,
        outcome_aborted = 16,
        outcome_no_table_definitions = 17,
        outcome_file_inaccessible = 18,
        outcome_root_dir_full = 19,
        outcome_incompatible = 20,
    };
    virtual void on_complete(ProgramFileSender* sender, uint4 outcome) = 0;
    virtual void on_progress(ProgramFileSender*, uint4 bytes_sent, uint4 total_bytes)
    {
        (void)bytes_sent, (void)total_bytes;
    }
    virtual void on_compiling(ProgramFileSender*) {}
    virtual void on_waiting_for_table_defs(ProgramFileSender*) {}
};

namespace ProgramFileSenderHelpers {

class event_base : public Tev::Event {
public:
    event_base(uint4 id, Tev::EventReceiver* sender, ProgramFileSenderClient* client)
        : Event(id, sender), client(client)
    {
    }
    ProgramFileSenderClient* client;
};

class event_on_complete : public event_base {
public:
    static constexpr uint4 event_id =
        Tev::register_event_type("Veyra::Device::ProgramFileSenderHelpers", "event_on_complete");
    event_on_complete(Tev::EventReceiver* sender, ProgramFileSenderClient* client, uint4 outcome)
        : event_base(event_id, sender, client), outcome(outcome)
    {
    }
    uint4 outcome;
};

class event_on_progress : public event_base {
public:
    static constexpr uint4 event_id =
        Tev::register_event_type("Veyra::Device::ProgramFileSenderHelpers", "event_on_progress");
    event_on_progress(Tev::EventReceiver* sender, ProgramFileSenderClient* client, uint4 bytes_sent,
                      uint4 total_bytes)
        : event_base(event_id, sender, client), bytes_sent(bytes_sent), total_bytes(total_bytes)
    {
    }
    uint4 bytes_sent;
    uint4 total_bytes;
};

class event_extended_status : public event_base {
public:
    static constexpr uint4 event_id =
        Tev::register_event_type("Veyra::Device::ProgramFileSender", "event_extended_status");
    event_extended_status(Tev::EventReceiver* sender, ProgramFileSenderClient* client, uint4 status)
        : event_base(event_id, sender, client), status(status)
    {
    }
    uint4 status;
};

} // namespace ProgramFileSenderHelpers

class ProgramFileSender : public DeviceTransaction<ProgramFileSenderClient> {
public:
    // The largest fragment sent.
    static constexpr uint4 fragment_size = file_fragment_size;

    ~ProgramFileSender() override;

    // Only in standby, else exc_invalid_state.
    void set_program_file_name(const StrAsc& name);
    // Empty: the program file's base name.
    void set_logger_file_name(const StrAsc& name);
    const StrAsc& get_program_file_name() const { return program_file_name; }
    const StrAsc& get_logger_file_name() const { return logger_file_name; }
    const StrAsc& get_extended_failure() const { return extended_failure; }

    // exc_invalid_state outside standby; std::invalid_argument "Invalid
    // client pointer" unless the client is live, "File name not specified"
    // without a program file name.
    void start(ProgramFileSenderClient* client, ClientBase* other_client);
    // Asks the server to abort a transfer in progress (servers from
    // "1.3.6.8"); the transfer then ends through the server's answer.
    bool cancel() override;
    // Closes the file.
    void finish() override;

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    // The extended failure text stands for outcome 20 when there is one.
    static void format_outcome(std::ostream& out, uint4 outcome, const StrAsc& extended_failure = StrAsc());
    // The name a logger stores a local program under: what follows the
    // path's last separator, "\\" or "/".
    static StrAsc logger_name_of(const StrAsc& path);

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void send_fragment();
    void on_fragment_ack(Message& message);
    void on_status(Message& message);
    void on_extended_status(Message& message);
    void post_complete(uint4 outcome);

    StrAsc program_file_name;
    StrAsc logger_file_name;
    std::unique_ptr<FileSenderHelpers::file_send_source> file;
    bool end_of_file = false;
    bool first_fragment = true;
    bool extended_status_seen = false;
    uint4 transfer_transaction = 0;
    StrAsc extended_failure;
};

class ProgramFileReceiverClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_success = 0,
        outcome_unknown = 1,
        outcome_comm_failed = 3,
        outcome_comm_disabled = 4,
        outcome_logger_security_blocked = 5,
        outcome_invalid_logon = 6,
        outcome_session_failed = 7,
        outcome_invalid_device_name = 8,
        outcome_file_io_failed = 9,
        outcome_security_blocked = 10,
        outcome_unsupported = 11,
        outcome_cancelled = 12,
    };
    virtual void on_complete(ProgramFileReceiver* receiver, uint4 outcome) = 0;
    virtual void on_progress(ProgramFileReceiver*, uint4 bytes_received) { (void)bytes_received; }
};

class ProgramFileReceiver : public DeviceTransaction<ProgramFileReceiverClient> {
public:
    class event_complete : public Tev::Event {
    public:
        static constexpr uint4 event_id =
            Tev::register_event_type("Veyra::Device::ProgramFileReceiverHelpers", "event_complete");
        event_complete(Tev::EventReceiver* receiver, ProgramFileReceiverClient* client, uint4 outcome)
            : Event(event_id, receiver), client(client), outcome(outcome)
        {
        }
        ProgramFileReceiverClient* client;
        uint4 outcome;
        // Posted by a cancel, which finished the receiver at once.
        bool finished_already = false;
    };
    using event_on_progress =
        ProgressEvent<ProgramFileReceiverClient,
                      Tev::register_event_type("Veyra::Device::ProgramFileReceiverHelpers", "event_on_progress")>;

    ~ProgramFileReceiver() override;

    // Only in standby, else exc_invalid_state.
    void set_file_name(const StrAsc& name);
    const StrAsc& get_file_name() const { return file_name; }
    uint4 get_bytes_received() const { return bytes_received; }

    // exc_invalid_state outside standby; std::invalid_argument "Invalid
    // client pointer" unless the client is live.
    void start(ProgramFileReceiverClient* client, ClientBase* other_client);
    // Ends the transfer at once: the client hears outcome 12.
    bool cancel() override;
    // Closes the file.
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
    std::unique_ptr<FileReceiverHelpers::file_sink_type> file;
    uint4 bytes_received = 0;
    StrBin fragment;
};

class Bmp3IdentifierClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_session_failed = 2,
        outcome_invalid_logon = 3,
        outcome_server_5 = 4,
        outcome_invalid_device_name = 5,
        outcome_server_3 = 6,
        outcome_server_2 = 7,
        outcome_unsupported = 8,
        outcome_security_blocked = 9,
    };
    // The flag, values and text are zero and empty unless the outcome is 1.
    virtual void on_complete(Bmp3Identifier* identifier, uint4 outcome, uint1 flag, uint4 first_value,
                             uint4 second_value, const StrAsc& text) = 0;
};

class Bmp3Identifier : public DeviceTransaction<Bmp3IdentifierClient> {
public:
    // The registered name's spelling is the one the programs have always used.
    class event_complete : public Tev::Event {
    public:
        static constexpr uint4 event_id = Tev::register_event_type("Veyra::Device::Bmp3Idenfifier", "event_complete");
        event_complete(Tev::EventReceiver* identifier, Bmp3IdentifierClient* client, uint4 outcome)
            : Event(event_id, identifier), client(client), outcome(outcome)
        {
        }
        Bmp3IdentifierClient* client;
        uint4 outcome;
        uint1 flag = 0;
        uint4 first_value = 0;
        uint4 second_value = 0;
        StrAsc text;
    };

    ~Bmp3Identifier() override;

    // Only in standby, else exc_invalid_state.
    void set_station_name(const StrAsc& name);
    const StrAsc& get_station_name() const { return station_name; }

    // exc_invalid_state outside standby; std::invalid_argument "invalid
    // client pointer" unless the client is live.
    void start(Bmp3IdentifierClient* client, ClientBase* other_client);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_complete(event_complete* event);

    StrAsc station_name;
};

} // namespace Veyra::Device
