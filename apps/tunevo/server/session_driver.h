// SessionDriver: the link of a Tunevo configuration session through the
// in-process server: the session's bytes go through the server's terminal
// emulator of one device of its network map (the end of the path, "link_end"
// unless a device type says otherwise), so the server engine owns the port.
// It moves bytes only; framing, retries and keep-alives are the session's.
//
// States: closed (no emulator), starting (an emulator, not yet started),
// open (started). start makes and starts an emulator when there is none; the
// start notice opens the link and tells the session it is connected. A block
// whose flag is 0, or a failure of the emulator, ends the link: the emulator
// goes and the session hears one on_driver_failure; its bytes are never data.
// suspend lets the emulator go without a word to the session. Bytes sent
// while the link is not open are dropped: the session's time-outs notice.
// Notices come as posted events, only while the driver lives.
//
// A session that holds its exchange open between requests hears of a lost
// link only as its keep-alive stopping: no request of its own fails, so
// nobody would learn of it until the next one. The driver then posts
// event_link_lost to its watcher, if it has one.
#pragma once

#include "apps/tunevo/server/server.h"
#include "foundation/event_names.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/sessions/term_emu_driver.h"

// The shared terminal-emulator driver, ending the link itself and started on
// the server's current mapper.
class SessionDriver : public Tev::Tunevo::TermEmuDriver {
public:
    // Posted to the watcher when an open link ends while the session waits
    // between requests with its exchange open; it carries nothing.
    static constexpr uint4 event_link_lost = Tev::register_event_type("SessionDriver", "event_link_lost");

    // Keeps a share of the server; opens nothing.
    SessionDriver(const Tev::SharedPtr<Server>& server, const StrUni& device_name);
    ~SessionDriver() override;

    // Who hears of a link lost while idle (not owned; checked when delivered).
    void set_watcher(Tev::EventReceiver* receiver) { watcher = receiver; }

protected:
    // Throws the null-pointer exception of Server when there is none, and of
    // the network mapper when it has failed; nothing is kept then.
    Veyra::ClientBase* get_router_client() override;
    // Ends the link and tells the session.
    void on_link_failed() override;

private:
    Tev::SharedPtr<Server> server;
    Tev::EventReceiver* watcher = nullptr;
};
