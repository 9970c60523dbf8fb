// Tev::OsLoader::QrtermLoader: sends a boot-loader image (a 10-byte header
// and its data) through the device's boot loader. It brings the device
// there (method 0: it is already waiting after a power cycle; 1: "TOBOOT"
// typed at the device's terminal; 2: a configuration-protocol reset),
// synchronises with 0xBC, sends the header, waits for the flash erase and
// the device's reset, sends the image in 1024-byte fragments each followed
// by the running signature that the device echoes, and waits for the
// device to come back ("\r\n"). The terminal, reset and synchronisation
// phases share one limit of 600 tries at 100 ms.
//
// Images: little-endian block chains (types 0x30, 0x96, 0x2348, with filter
// modules 0x2362 and 0x235C) or big-endian single blocks; every signature
// is checked by open, and every length against the file before it is used.
#pragma once

#include "apps/tunevo/osloaders/os_loader_base.h"
#include "foundation/byte_queue.h"
#include "foundation/checksums.h"
#include "foundation/file_system.h"
#include "foundation/one_shot.h"

namespace Tev::OsLoader {

// Checks a boot-loader image of size bytes: 0 when it is sound (send_size
// gets the header and its first block), else the text number that says why.
// Reads nothing beyond the size.
uint4 check_boot_image(const unsigned char* bytes, uint8 size, uint4& send_size);

class QrtermLoader : public OsLoaderBase, public OneShotClient {
public:
    enum Method : int4 { method_direct = 0, method_terminal = 1, method_reset = 2 };
    enum State : int4 {
        state_idle = 0,
        state_opened = 1,
        state_prompt = 2,
        state_typing = 3,
        state_sync = 4,
        state_sync_answer = 5,
        state_erase = 6,
        state_device_reset = 7,
        state_about_to_send = 8,
        state_fragment = 9,
        state_rebooting = 10,
        state_finished = 11,
        state_ending = 12,
        state_reset_reply = 13,
    };
    static constexpr uint4 try_interval = 100;
    static constexpr uint4 try_limit = 600;
    static constexpr uint4 type_interval = 75;
    static constexpr uint4 last_char_wait = 1000;
    static constexpr uint4 sync_answer_timeout = 5000;
    static constexpr uint4 erase_timeout = 60000;
    static constexpr uint4 fragment_timeout = 20000;
    static constexpr uint4 reboot_first_wait = 5000;
    static constexpr uint4 reboot_interval = 500;
    static constexpr uint4 reboot_limit = 60000;
    static constexpr uint4 fragment_size = 1024;
    static constexpr uint4 never = 0x7FFFFFFF;

    // A null timer service throws SharedPtrException<OneShot>.
    QrtermLoader(const SharedPtr<OneShot>& timer, int4 initialisation_method);
    ~QrtermLoader() override;

    // The set filter, or "OBJ files (*.obj)|*.obj|OS Files (*.os)|*.os".
    StrAsc get_file_filter() override;
    void open(const StrAsc& path) override;
    void start(const SharedPtr<OsLoaderDriver>& driver, EventReceiver* client) override;
    void cancel() override;
    void on_driver_data(OsLoaderDriver* driver, const void* bytes, uint4 length) override;
    void on_one_shot_fired(uint4 id) override;
    virtual void on_complete(const StrAsc& text, bool succeeded);
    // The reset's security code.
    virtual uint2 get_security_code() { return 0; }
    // The device refused the code: true sends the reset again.
    virtual bool on_wrong_security_code() { return false; }

    int4 get_state() const { return state; }
    uint4 get_send_size() const { return send_size; }
    uint4 get_offset() const { return offset; }
    uint2 get_file_signature() const { return file_signature; }
    uint2 get_running_signature() const { return running_signature; }

private:
    void send_bytes(const void* bytes, uint4 length);
    void send_reset();
    void begin_sync();
    void send_fragment();
    void handle_queue();
    void fail(const StrAsc& text);
    void fail(uint4 text_id);
    void arm(uint4& id, uint4 interval);
    void status(uint4 text_id);
    void close_image();
    StrAsc text(uint4 id) const;
    bool queue_holds(const char* pattern, uint4 length);

    int4 method;
    SharedPtr<OneShot> timer;
    uint4 timer_a = 0;
    uint4 timer_b = 0;
    uint4 timer_c = 0;
    uint4 timer_d = 0;
    SharedPtr<Win32::ReadFileMapping> image;
    const unsigned char* view = nullptr;
    uint4 send_size = 0;
    uint4 offset = 0;
    uint2 file_signature = 0;
    uint2 running_signature = sig_seed;
    uint4 retry_count = 0;
    // Armed when the reboot wait begins and never meant to fire: its
    // elapsed time is the wait's.
    uint4 reboot_timer = 0;
    ByteQueue received;
    StrAsc outgoing;
    SerialPacketScanner scanner;
    StrAsc file_name;
    int4 state = state_idle;
};

namespace LoaderTexts {
enum QrtermText : uint4 {
    qrterm_invalid_state = 1,
    qrterm_open_failed = 2,
    qrterm_file_size = 3,
    qrterm_block_too_large = 4,
    qrterm_boot_signature = 5,
    qrterm_os_signature = 6,
    qrterm_filter_signature = 7,
    qrterm_type_code = 8,
    qrterm_waiting_sync = 9,
    qrterm_invalid_method = 10,
    qrterm_wrong_code = 11,
    qrterm_no_reset_reply = 12,
    qrterm_no_prompt = 13,
    qrterm_got_prompt = 14,
    qrterm_no_boot_prompt = 16,
    qrterm_got_boot_prompt = 17,
    qrterm_no_contact = 18,
    qrterm_got_sync = 19,
    qrterm_no_sync_answer = 20,
    qrterm_waiting_erase = 21,
    qrterm_waiting_reset = 22,
    qrterm_erased = 23,
    qrterm_no_reset_answer = 24,
    qrterm_writing = 25,
    qrterm_sending = 26,
    qrterm_bad_fragment = 27,
    qrterm_not_whole = 28,
    qrterm_no_fragment_answer = 29,
    qrterm_no_reboot = 30,
    qrterm_sent_file = 31,
    qrterm_sent_has_been = 32,
    qrterm_sent_signature = 33,
    qrterm_cancelled = 34,
    qrterm_already_cancelling = 35,
};
LocalStringLoader& qrterm();
} // namespace LoaderTexts

} // namespace Tev::OsLoader
