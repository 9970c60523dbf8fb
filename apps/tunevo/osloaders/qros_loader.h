// Tev::OsLoader::QrosLoader: sends an older datalogger's object image
// ("*.obj") to a datalogger that is being powered up. It repeats the
// wake-up byte 0xBA every 100 ms (15 s) until the boot loader answers with
// the device code the image carries, then sends the image in numbered
// 256-byte fragments, each closed by its signature, which the device
// echoes. Every ending after start is told to the device with 0xFF 0xFF a
// second before the complete event; its flag is 1 on success.
//
// The image: 16384- or 32768-byte segments, each with a signature; the
// device code (big-endian) at 0x3FE0, or at 0x1FFB0 when the first reads
// 0xFFFF, followed by the zero-terminated model text.
#pragma once

#include "apps/tunevo/osloaders/os_loader_base.h"
#include "foundation/file_system.h"
#include "foundation/one_shot.h"

#include <string>

namespace Tev::OsLoader {

// What open reads from an object image.
struct ObjectImage {
    uint2 device_code = 0;
    StrAsc model_text;
    bool object_format = false;   // 32768-byte segments
    uint2 file_signature = 0;
    uint4 failed_at = 0;          // the segment whose signature failed
};

// Checks an object image of size bytes: 0 when it is sound (with what it
// holds in image), else the number of the text that says why, or
// object_image_no_model when it has neither a model text nor whole 32768-byte
// segments. Reads nothing beyond the size.
constexpr uint4 object_image_no_model = 0xFFFF;
uint4 check_object_image(const unsigned char* bytes, uint8 size, ObjectImage& image);

class QrosLoader : public OsLoaderBase, public OneShotClient {
public:
    enum State : int4 {
        state_idle = 0,
        state_opened = 1,
        state_wake = 2,
        state_code_low = 3,
        state_fragments = 4,
        state_failing = 5,
        state_ending = 6,
    };
    static constexpr uint4 wake_interval = 100;
    static constexpr uint4 wake_limit = 15000;
    static constexpr uint4 fragment_timeout = 10000;
    static constexpr uint4 fragment_retries = 3;
    static constexpr uint4 ending_wait = 1000;
    static constexpr uint4 fragment_size = 256;

    // A null timer service throws SharedPtrException<OneShot>.
    explicit QrosLoader(const SharedPtr<OneShot>& timer);
    ~QrosLoader() override;

    // Always "*.obj".
    StrAsc get_file_filter() override { return "*.obj"; }
    void open(const StrAsc& path) override;
    void start(const SharedPtr<OsLoaderDriver>& driver, EventReceiver* client) override;
    void cancel() override;
    void on_driver_data(OsLoaderDriver* driver, const void* bytes, uint4 length) override;
    void on_one_shot_fired(uint4 id) override;
    virtual void on_complete(const StrAsc& text, bool succeeded);

    int4 get_state() const { return state; }
    uint2 get_device_code() const { return device_code; }
    const StrAsc& get_model_text() const { return model_text; }
    bool is_object_format() const { return object_format; }
    uint2 get_file_signature() const { return file_signature; }
    uint4 get_file_size() const { return file_size; }

private:
    void send_bytes(const void* bytes, uint4 length);
    void send_fragment();
    void accept_code();
    void fail(const StrAsc& text);
    void close_image();
    StrAsc success_text() const;

    SharedPtr<OneShot> timer;
    uint4 timer_id = 0;
    uint4 retry_count = 0;
    SharedPtr<Win32::ReadFileMapping> image;
    const unsigned char* view = nullptr;
    uint4 file_size = 0;
    uint4 offset = 0;
    uint2 device_code = 0;
    StrAsc model_text;
    bool object_format = false;
    uint2 file_signature = 0;
    std::string received;
    StrBin fragment;
    uint2 fragment_signature = 0;
    StrAsc failure_text;
    int4 state = state_idle;
};

namespace LoaderTexts {
enum QrosText : uint4 {
    qros_invalid_state = 1,
    qros_length = 2,
    qros_segment_signature = 3,
    qros_waiting = 4,
    qros_power_cycle = 5,
    qros_start_state = 6,
    qros_cancelled = 7,
    qros_already_stopped = 8,
    qros_synch = 9,
    qros_no_response = 10,
    qros_retrying = 11,
    qros_retrying_after = 12,
    qros_sent = 14,
    qros_reboot = 15,
    qros_reboot_rest = 16,
    qros_sending = 17,
    qros_sending_of = 18,
    qros_last_fragment = 19,
    qros_invalid_signature = 20,
    qros_not_whole = 21,
    qros_timeout = 22,
    qros_too_short = 23,
    qros_model_unterminated = 24,
    qros_short_segment = 25,
};
LocalStringLoader& qros();
} // namespace LoaderTexts

} // namespace Tev::OsLoader
