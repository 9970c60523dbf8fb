// Tev::OsLoader::LargeSRecordLoader: sends an image of hexadecimal ":"
// records, one a line, to a boot loader that takes one record at a time and
// answers each with one byte (0x06 take the next, 0x15 again, 0x04 done).
// Before the records: optionally a reset through the configuration
// protocol (reset first, which SRecordUsbLoader sets), the model text
// repeated every 100 ms until the device echoes it (60 s), and optionally
// the wait for its 0x06 once the flash is erased (30 s). The model text is
// the creator's, or found by open in the image at the model address of a
// known model; for models with a signature address, open adds two records
// that store the image's signature there.
//
// Known models: the program's default table (register_large_srecord_models
// at start-up), then what the device descriptions' "srecord" elements say.
#pragma once

#include "apps/tunevo/osloaders/os_loader_base.h"
#include "foundation/byte_queue.h"
#include "foundation/checksums.h"
#include "foundation/one_shot.h"
#include "tunevo/library/device_desc.h"

#include <deque>
#include <string>
#include <vector>

namespace Tev::OsLoader {

struct SRecordModel {
    uint4 model_address;
    StrAsc model_text;
    uint4 signature_address;   // 0: no signature records
};

// Fills the default model table, once; the loaders made afterwards copy it.
void register_large_srecord_models();
const std::vector<SRecordModel>& default_large_srecord_models();

class LargeSRecordLoader : public OsLoaderBase, public OneShotClient {
public:
    enum State : int4 {
        state_idle = 0,
        state_opened = 1,
        state_reset = 2,
        state_model = 3,
        state_erase = 4,
        state_records = 5,
    };
    static constexpr uint4 reset_interval = 500;
    static constexpr uint4 reset_retries = 20;
    static constexpr uint4 model_interval = 100;
    static constexpr uint4 model_limit = 60000;
    static constexpr uint4 erase_timeout = 30000;
    static constexpr uint4 record_timeout = 1500;
    static constexpr uint4 record_retries = 3;

    using Descriptions = std::vector<SharedPtr<Tunevo::DeviceDesc>>;

    // A model text given here is the one the device must echo, and open
    // reads no record for it. A description in the list that is empty
    // throws SharedPtrException<DeviceDesc>; a null timer service throws
    // SharedPtrException<OneShot>.
    LargeSRecordLoader(const SharedPtr<OneShot>& timer, const StrAsc& model_text, const Descriptions& descriptions);
    ~LargeSRecordLoader() override;

    void set_reset_first(bool value) { reset_first = value; }
    void set_wait_for_erase(bool value) { wait_for_erase = value; }

    // The set filter, or "*.a43".
    StrAsc get_file_filter() override;
    void open(const StrAsc& path) override;
    // What open does with the file's bytes: the records, the model and the
    // signature records; throws as open does. The state is left alone.
    void read_image(const std::string& bytes);
    void start(const SharedPtr<OsLoaderDriver>& driver, EventReceiver* client) override;
    void cancel() override;
    void on_driver_data(OsLoaderDriver* driver, const void* bytes, uint4 length) override;
    void on_one_shot_fired(uint4 id) override;
    // Back to idle, timers disarmed, and the one complete event.
    virtual void on_complete(const StrAsc& text, bool succeeded);

    int4 get_state() const { return state; }
    const StrAsc& get_model_text() const { return model_text; }
    uint4 get_signature_address() const { return signature_address; }
    uint2 get_image_signature() const { return image_signature; }
    const std::deque<StrAsc>& get_records() const { return records; }
    const std::vector<SRecordModel>& get_models() const { return models; }
    uint4 get_total() const { return total; }
    uint4 get_done() const { return done; }

private:
    // Reads one accepted record for the model text, while none is known.
    void interpret(const StrAsc& record);
    void send_bytes(const void* bytes, uint4 length);
    void send_reset();
    void begin_model_phase();
    void send_record();
    void handle_queue();
    void fail(uint4 text_id);
    void arm(uint4& id, uint4 interval);
    StrAsc text(uint4 id) const;

    SharedPtr<OneShot> timer;
    uint4 model_timer = 0;
    uint4 record_timer = 0;
    uint4 reset_timer = 0;
    StrAsc model_text;
    bool model_given;
    std::vector<SRecordModel> models;
    uint4 signature_address = 0;
    uint2 image_signature = sig_seed;
    std::deque<StrAsc> records;
    uint4 total = 0;
    uint4 done = 0;
    uint4 records_acknowledged = 0;
    uint4 retry_count = 0;
    StrAsc file_name;
    ByteQueue receive_queue;
    SerialPacketScanner scanner;
    bool reset_first = false;
    bool wait_for_erase = true;
    int4 state = state_idle;
    // The record base of the model search: from type 02 and 04 records.
    uint4 base = 0;
};

// The same loader, reset first, for devices reached over USB.
class SRecordUsbLoader : public LargeSRecordLoader {
public:
    SRecordUsbLoader(const SharedPtr<OneShot>& timer, const StrAsc& model_text, const Descriptions& descriptions)
        : LargeSRecordLoader(timer, model_text, descriptions)
    {
        set_reset_first(true);
    }
};

namespace LoaderTexts {
enum LargeSRecordText : uint4 {
    srec_open_state = 1,
    srec_open_failed = 2,
    srec_invalid_line = 3,
    srec_no_records = 4,
    srec_last_record = 5,
    srec_no_device_type = 6,
    srec_start_state = 7,
    srec_waiting_model = 8,
    srec_cancelled = 9,
    srec_already_ended = 10,
    srec_echo_timeout = 11,
    srec_record_timeout = 12,
    srec_acknowledged = 13,
    srec_sent = 14,
    srec_early_eot = 15,
    srec_nak = 16,
    srec_too_many_retries = 17,
    srec_waiting_erase = 19,
    srec_erase_timeout = 20,
    srec_reset = 21,
    srec_waiting_model_usb = 22,
};
LocalStringLoader& large_srecord();
} // namespace LoaderTexts

namespace LoaderSupport {
// The records check of the image readers: longer than 3 characters, ":"
// first, and the last digit pair the checksum of the pairs before it.
bool is_hex_record(const StrAsc& line);
// The success text of the record loaders: the path and the signature.
StrAsc records_sent_text(const StrAsc& file_name, uint2 signature);
} // namespace LoaderSupport

} // namespace Tev::OsLoader
