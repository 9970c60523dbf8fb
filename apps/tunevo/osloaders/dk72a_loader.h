// Tev::OsLoader::Dk72aLoader: streams an image of hexadecimal ":" records to
// the sonic ranging sensor, one line every 100 ms, paced by the XON (0x11)
// and XOFF (0x13) it sends back: after XOFF the next line waits 500 ms from
// the last byte received, any other answer sends it at once. No handshake,
// no acknowledgement and no time-out of its own. The loader keeps no state:
// start always begins with the first record, and the records stay after
// the end, so the same image can be sent again.
#pragma once

#include "apps/tunevo/osloaders/os_loader_base.h"
#include "foundation/checksums.h"
#include "foundation/one_shot.h"

#include <string>
#include <vector>

namespace Tev::OsLoader {

class Dk72aLoader : public OsLoaderBase, public OneShotClient {
public:
    static constexpr uint4 pace_interval = 100;
    static constexpr uint4 pause_interval = 500;

    // Without a timer service the loader makes one of its own.
    explicit Dk72aLoader(const SharedPtr<OneShot>& timer);
    ~Dk72aLoader() override;

    void open(const StrAsc& path) override;
    // What open does with the file's bytes; throws as open does.
    void read_image(const std::string& bytes);
    void start(const SharedPtr<OsLoaderDriver>& driver, EventReceiver* client) override;
    void cancel() override;
    void on_driver_data(OsLoaderDriver* driver, const void* bytes, uint4 length) override;
    void on_one_shot_fired(uint4 id) override;
    // Disarms the timer first.
    void post_complete(const StrAsc& text, bool succeeded, int4 flag) override;

    // Each with its "\r\n".
    const std::vector<StrAsc>& get_records() const { return records; }
    uint4 get_next_record() const { return next_record; }
    bool is_paused() const { return paused; }
    uint2 get_image_signature() const { return image_signature; }

private:
    void send(bool advance);

    SharedPtr<OneShot> timer;
    uint4 timer_id = 0;
    std::vector<StrAsc> records;
    uint4 next_record = 0;
    bool paused = false;
    uint2 image_signature = sig_seed;
    StrAsc file_name;
    // Whether a start has run and not yet ended: answers after the end are
    // nobody's.
    bool running = false;
};

} // namespace Tev::OsLoader
