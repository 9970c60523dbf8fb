// Tev::OsLoader::SimpleSRecord: sends a Motorola S-record image, one record
// a line, to a boot loader that is already listening and answers each line
// with 0x06 (take the next) or 0x15 (again). No handshake and no end byte:
// the send ends when the last record is taken. The first record is repeated
// every 500 ms for up to 60 s until the device answers at all; afterwards a
// record is tried five times on silence and four on 0x15.
#pragma once

#include "apps/tunevo/osloaders/os_loader_base.h"
#include "foundation/byte_queue.h"
#include "foundation/one_shot.h"

#include <string>
#include <vector>

namespace Tev::OsLoader {

class SimpleSRecord : public OsLoaderBase, public OneShotClient {
public:
    enum State : int4 { state_idle = 0, state_opened = 1, state_first_answer = 2, state_transfer = 3 };
    static constexpr uint4 response_interval = 500;
    static constexpr uint4 first_answer_limit = 60000;
    static constexpr uint4 timeout_limit = 5;
    static constexpr uint4 nak_limit = 4;
    static constexpr uint4 never = 0x7FFFFFFF;

    // A null timer service throws SharedPtrException<OneShot>.
    explicit SimpleSRecord(const SharedPtr<OneShot>& timer);
    ~SimpleSRecord() override;

    // The set filter, or "*.mot".
    StrAsc get_file_filter() override;
    void open(const StrAsc& path) override;
    // What open does with the file's bytes; throws as open does and leaves
    // the state alone.
    void read_image(const std::string& bytes);
    void start(const SharedPtr<OsLoaderDriver>& driver, EventReceiver* client) override;
    void cancel() override;
    void on_driver_data(OsLoaderDriver* driver, const void* bytes, uint4 length) override;
    void on_one_shot_fired(uint4 id) override;
    virtual void on_complete(const StrAsc& text, bool succeeded);

    int4 get_state() const { return state; }
    const std::vector<StrAsc>& get_records() const { return records; }
    uint4 get_total() const { return total; }
    uint4 get_done() const { return done; }

    // Whether the line is an S-record: longer than 6 characters, "S" first,
    // and its last digit pair the one's complement of the low byte of the
    // sum of the pairs after the type.
    static bool is_s_record(const StrAsc& line);

private:
    void send_current();
    StrAsc text(uint4 id) const;

    SharedPtr<OneShot> timer;
    uint4 response_timer = 0;
    std::vector<StrAsc> records;
    uint4 current = 0;
    uint4 total = 0;
    uint4 done = 0;
    uint4 records_accepted = 0;
    uint4 retry_count = 0;
    // Armed at start and never meant to fire: the time since the start on
    // the service's own clock.
    uint4 start_timer = 0;
    ByteQueue receive_queue;
    StrAsc file_name;
    int4 state = state_idle;
};

namespace LoaderTexts {
enum SimpleSRecordText : uint4 {
    simple_open_state = 1,
    simple_open_failed = 2,
    simple_invalid_line = 3,
    simple_no_records = 4,
    simple_start_state = 5,
    simple_cancelled = 6,
    simple_no_response = 7,
    simple_fragments_sent = 8,
    simple_retrying = 9,
    simple_aborted = 10,
    simple_sent = 11,
};
LocalStringLoader& simple_srecord();
} // namespace LoaderTexts

} // namespace Tev::OsLoader
