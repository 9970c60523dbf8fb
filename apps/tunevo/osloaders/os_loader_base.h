// Tev::OsLoader::OsLoaderBase: sends one operating-system image to one
// device. The caller opens the image, hands the loader a byte link
// (OsLoaderDriver) and an event receiver with start, and then only watches:
// the loader runs the device dialogue itself, posts status events and ends
// with exactly one complete event, after which it holds neither the client
// nor the driver. A client that is gone by then gets nothing; the driver is
// released all the same.
//
// GUI thread only: the driver calls on_driver_data and on_driver_failure
// there, and the events are delivered there.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/local_strings.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

namespace Tev::OsLoader {

class OsLoaderBase;

// The link a loader sends through. Received bytes and a failure of the link
// go back to the loader's on_driver_data and on_driver_failure.
class OsLoaderDriver {
public:
    virtual ~OsLoaderDriver() = default;
    virtual void send(const void* bytes, uint4 length) = 0;
};

class OsLoaderStatusEvent : public Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("Tev::OsLoaderBase", "StatusEvent");
    OsLoaderStatusEvent(EventReceiver* client, OsLoaderBase* loader, const StrAsc& text, uint4 done, uint4 total)
        : Event(event_id, client), loader(loader), text(text), done(done), total(total)
    {
    }
    OsLoaderBase* loader;
    StrAsc text;
    uint4 done;    // bytes or fragments, by loader
    uint4 total;   // in the same unit; may be 0
};

class OsLoaderCompleteEvent : public Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("Tev::OsLoaderBase", "CompleteEvent");
    OsLoaderCompleteEvent(EventReceiver* client, OsLoaderBase* loader, const StrAsc& text, bool succeeded, int4 flag)
        : Event(event_id, client), loader(loader), succeeded(succeeded), text(text), flag(flag)
    {
    }
    OsLoaderBase* loader;
    bool succeeded;
    StrAsc text;   // on success some loaders give a small HTML fragment
    int4 flag;     // 1: the result dialog shows the time that passes
};

class OsLoaderBase : public InstanceValidator {
public:
    OsLoaderBase() = default;
    ~OsLoaderBase() override;
    OsLoaderBase(const OsLoaderBase&) = delete;
    OsLoaderBase& operator=(const OsLoaderBase&) = delete;

    // The file dialog's filter for the image; loaders give a default when
    // none was set.
    virtual StrAsc get_file_filter() { return file_filter; }
    virtual void set_file_filter(const StrAsc& filter) { file_filter = filter; }
    // A text the device description gives to show after a send.
    virtual StrAsc get_os_admonition() { return os_admonition; }
    virtual void set_os_admonition(const StrAsc& text) { os_admonition = text; }
    // The security code the program holds for the device (entered at a
    // connection's prompt; 0: none), for a loader whose image goes with it.
    virtual void set_security_code(uint2 code) { (void)code; }

    // Reads and checks the image; throws with the loader's text when it
    // cannot be read or is not an image.
    virtual void open(const StrAsc& file_name) = 0;
    // Takes a share of the driver and the client (not owned), and begins.
    virtual void start(const SharedPtr<OsLoaderDriver>& driver, EventReceiver* client);
    virtual void cancel() = 0;
    virtual void on_driver_data(OsLoaderDriver* driver, const void* bytes, uint4 length) = 0;
    // Completes at once with "OS Download Low Level Error: " and the text.
    virtual void on_driver_failure(OsLoaderDriver* driver, const StrAsc& text);

    // Post to a live client; a refused post is dropped.
    virtual void post_status(const StrAsc& text, uint4 done, uint4 total);
    // The single way out: posts (to a live client), then forgets the client
    // and lets the driver go, so a second completion posts nothing.
    virtual void post_complete(const StrAsc& text, bool succeeded, int4 flag);

    // The receiver of the events to come; the link's user sets it when the
    // link fails before the loader was started, so the failure is heard.
    void set_client(EventReceiver* value) { client = value; }
    bool has_driver() const { return !driver.is_null(); }
    EventReceiver* get_client() const { return client; }

protected:
    SharedPtr<OsLoaderDriver> driver;
    EventReceiver* client = nullptr;
    StrAsc file_filter;
    StrAsc os_admonition;
};

// The loaders' string sections ("Tev::OsLoader::OsLoaderBase" and one
// named after each loader class): their English tables handed to the shared
// library's sections, by one explicit call at program start.
void supply_loader_texts();
// Each loader's own section, which supply_loader_texts hands over too.
void supply_large_srecord_texts();
void supply_simple_srecord_texts();
void supply_qrterm_texts();
void supply_qros_texts();

namespace LoaderTexts {
enum BaseText : uint4 { base_low_level_error = 1 };
// 4 is our own: the notice when the device names no restart time.
enum TunevoText : uint4 { tunevo_sent = 1, tunevo_reboot_notice = 2, tunevo_send_failed = 3, tunevo_reboot_untimed = 4 };
LocalStringLoader& base();
LocalStringLoader& tunevo();
} // namespace LoaderTexts

} // namespace Tev::OsLoader
