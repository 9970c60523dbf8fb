// Tev::OsLoader::TunevoLoader: sends an operating-system image to a device
// that speaks the Tunevo configuration protocol. It runs a Tunevo session
// over the loader's link, wakes the device with one keep-open control (20
// tries, 500 ms each) and then lets the file sender carry the image in
// fragments. A status follows every fragment after the first; the end is
// one complete event: the device's reboot notice (or the description's
// admonition) with flag 1, or "Send failed: " and the file sender's reason.
// A running send cannot be cancelled through the loader. Its texts are HTML
// fragments: what the device and the description say is escaped.
#pragma once

#include "apps/tunevo/osloaders/os_loader_base.h"
#include "foundation/file_system.h"
#include "foundation/one_shot.h"
#include "tunevo/clients/file_sender.h"
#include "tunevo/protocol/session.h"

namespace Tev::OsLoader {

namespace TunevoLoaderHelpers {

// The session's link: the loader's driver, not owned; always open.
class MyDriver : public Tunevo::SessionDriverBase {
public:
    explicit MyDriver(OsLoaderDriver* link) : link(link) {}
    void start(Tunevo::Session*) override {}
    bool is_connected(Tunevo::Session*) override { return true; }
    void suspend(Tunevo::Session*) override {}
    void send(Tunevo::Session*, const void* bytes, uint4 length) override;

private:
    OsLoaderDriver* link;
};

} // namespace TunevoLoaderHelpers

class TunevoLoader : public OsLoaderBase, public Tunevo::FileSender {
public:
    enum LoaderState : int4 { loader_idle = 0, loader_waking = 1, loader_sending = 2 };
    static constexpr uint4 wake_tries = 20;
    static constexpr uint4 wake_timeout = 500;

    // The timer service runs the session's time-outs; a null one throws
    // SharedPtrException<OneShot>.
    explicit TunevoLoader(const SharedPtr<OneShot>& timer);
    ~TunevoLoader() override;

    // The set filter, or "OBJ Files (*.obj)|*.obj".
    StrAsc get_file_filter() override;
    // Maps the whole image. Throws the file layer's exception when it cannot
    // be opened or is empty, MsgExcept when it holds 4 GiB or more, and
    // MsgExcept "the operating system is being sent" while a send runs (the
    // running send keeps its image).
    void open(const StrAsc& path) override;
    // Begins the wake-up; does nothing unless idle. Without an opened image
    // the send fails at once.
    void start(const SharedPtr<OsLoaderDriver>& driver, EventReceiver* client) override;
    void cancel() override {}
    // The image's first fragment carries it (a device with a security code
    // takes a file only with its own).
    void set_security_code(uint2 code) override { security_code = code; }
    // Bytes for the session; dropped when no session runs.
    void on_driver_data(OsLoaderDriver* driver, const void* bytes, uint4 length) override;
    // "Send failed: the link failed", once.
    void on_driver_failure(OsLoaderDriver* driver, const StrAsc& text) override;

    // The wake-up's reply or failure; the file sender's own otherwise.
    void on_complete(SharedPtr<Tunevo::Message>& request, SharedPtr<Tunevo::Message>& response) override;
    void on_failure(SharedPtr<Tunevo::Message>& request, int4 failure) override;

    int4 get_loader_state() const { return loader_state; }
    uint4 get_file_size() const { return file_size; }
    uint4 get_bytes_sent() const { return bytes_sent; }
    bool has_session() const { return !session.is_null(); }

protected:
    void read_fragment(StrBin& fragment, bool& last_fragment, uint4 max_length, uint4 offset) override;
    void on_send_complete(int4 outcome, bool flag, uint4 value, const StrAsc& device_message) override;

private:
    // Lets the session go and posts the result.
    // reboot_seconds: 0 when the device named no restart time.
    void finish_send(int4 outcome, uint4 reboot_seconds, const StrAsc& device_message);
    void close_image();

    SharedPtr<OneShot> timer;
    SharedPtr<Tunevo::SessionDriverBase> session_driver;
    SharedPtr<Tunevo::Session> session;
    StrAsc file_name;
    SharedPtr<Win32::ReadFileMapping> image;
    const char* image_view = nullptr;
    uint4 file_size = 0;
    uint4 bytes_sent = 0;
    uint2 security_code = 0;
    int4 loader_state = loader_idle;
};

} // namespace Tev::OsLoader
