// The client of the maker's launcher toolbar, a separate program that
// listens on a port of the local machine named by the environment variable
// "ToolbarPort". A program joins it with a Tev::ToolbarCommunicator on a
// router over a socket connection to 127.0.0.1 at that port: it registers
// its name, obeys the toolbar's window and close requests, learns the
// settings of the local data-collection server the toolbar manages, and
// receives requests forwarded from the maker's other products.
//
// The session's messages (bodies in the Veyra encodings: numbers big-endian,
// strings a uint4 length and the bytes, wide strings a uint4 count and
// big-endian UTF-16 units):
//   1501 program → toolbar  register: string application name
//   1502 toolbar → program  answer: bool accepted; when accepted a string,
//                           then optionally a server block: string (unused),
//                           uint4 port (low 16 bits), two wide strings
//                           (unused), uint4 mode
//   1503 toolbar → program  window request: uint4 action (0 hide, 1 restore
//                           and raise, 2 show)
//   1504 program → toolbar  window reply: byte 255 done, 0 not done
//   1505 toolbar → program  close request (no body)
//   1521 program → toolbar  close request received (no body)
//   1506 program → toolbar  close answer: uint4 0 closing, 1 refusing
//   1515 program → toolbar  request to forward to another program: string
//                           target application, uint4 request number, uint4
//                           kind; kind 3: uint4 value, string text; kind 4:
//                           string file name
//   1516 toolbar → program  forwarded request: string (unused), uint4 id,
//                           uint4 kind; kind 3: uint4 value, string text;
//                           kind 4: string text
//   1518 program → toolbar  forwarded request received: uint4 id
// Every other type is ignored. Everything runs on the GUI thread.
#pragma once

#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/life_token.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "transport/messaging_router.h"

#include <exception>
#include <memory>

namespace Tev {

// A communicator used in the wrong state.
class exc_invalid_state : public std::exception {
public:
    const char* what() const noexcept override
    {
        return "ToolbarCommunicatorClient::Invalid state for attempted operation";
    }
};

namespace ForwardedToolbarMessage {

class ForwardedMessage {
public:
    virtual ~ForwardedMessage() = default;
    virtual uint4 get_kind() const = 0;
};

// Kind 3: a connection request of another product.
class TivaqConnectMessage : public ForwardedMessage {
public:
    static constexpr uint4 kind = 3;
    TivaqConnectMessage(uint4 value, const StrAsc& text) : value(value), text(text) {}
    uint4 get_kind() const override { return kind; }
    uint4 get_value() const { return value; }
    const StrAsc& get_text() const { return text; }

private:
    uint4 value;
    StrAsc text;
};

// Kind 4: a file for another of the maker's products to open.
class VantrelFileOpenMessage : public ForwardedMessage {
public:
    static constexpr uint4 kind = 4;
    explicit VantrelFileOpenMessage(const StrAsc& text) : text(text) {}
    uint4 get_kind() const override { return kind; }
    const StrAsc& get_text() const { return text; }

private:
    StrAsc text;
};

} // namespace ForwardedToolbarMessage

class ToolbarCommunicator;

// What the program's main frame implements.
class ToolbarCommunicatorClient : public EventReceiver {
public:
    void receive(SharedPtr<Event>&) override {}

    // Registered: the server settings can be read now.
    virtual void on_started(ToolbarCommunicator*) {}
    // The window requests; true when done.
    virtual bool on_hide(ToolbarCommunicator* communicator) = 0;
    virtual bool on_show(ToolbarCommunicator* communicator) = 0;
    virtual bool on_restore(ToolbarCommunicator* communicator) = 0;
    // True when the program closes.
    virtual bool on_close(ToolbarCommunicator* communicator) = 0;
    // Whether to tell the toolbar that the close was refused.
    virtual bool report_close_refusal(ToolbarCommunicator*) { return true; }
    // The text of an accepted registration.
    virtual void on_accepted(ToolbarCommunicator*, const StrAsc&) {}
    // A forwarded request, the client's from now on.
    virtual void on_forwarded_message(ToolbarCommunicator*, std::unique_ptr<ForwardedToolbarMessage::ForwardedMessage>)
    {
    }
    // 1: the session ended; 2: the registration was refused.
    virtual void on_failure(ToolbarCommunicator*, uint4) {}
};

class ToolbarCommunicator : public Messaging::Node {
public:
    enum State : uint4 { state_idle = 0, state_registering = 1, state_registered = 2 };

    static constexpr uint4 failure_session_closed = 1;
    static constexpr uint4 failure_refused = 2;
    static constexpr uint2 default_server_port = 6789;

    ToolbarCommunicator();
    // Stops first.
    ~ToolbarCommunicator() override;
    ToolbarCommunicator(const ToolbarCommunicator&) = delete;
    ToolbarCommunicator& operator=(const ToolbarCommunicator&) = delete;

    // Only while idle (exc_invalid_state otherwise).
    void set_application_name(const StrAsc& name);
    // Opens the session and registers. Throws exc_invalid_state unless idle,
    // std::invalid_argument when the client is not live, SharedPtrException
    // for an empty router, and what the router's first session throws when
    // its connection cannot start.
    void start(ToolbarCommunicatorClient* client, SharedPtr<Messaging::Router> router);
    // Closes the session; idle afterwards.
    void stop();

    // Sends the close answer 0 (the program closes) for a close request that
    // the client left pending (it neither closed nor reported a refusal);
    // nothing when none is pending. SharedPtrException of the router without
    // one, the request then still pending.
    void confirm_close();
    // Asks the toolbar to forward a request to the target program (1515) with
    // the next request number (1 first). Throws exc_invalid_state unless
    // registered, SharedPtrException without a router; nothing is sent then.
    void forward_message(const StrAsc& target, const ForwardedToolbarMessage::ForwardedMessage& message);
    // Throws exc_invalid_state unless registered.
    void check_registered() const;
    bool is_close_pending() const { return close_pending; }

    uint2 get_server_port() const { return server_port; }
    bool is_mode_two_or_three() const { return mode_two_or_three; }
    bool is_mode_one_or_two() const { return mode_one_or_two; }
    State get_state() const { return state; }
    uint4 get_session_no() const { return session_no; }
    const StrAsc& get_application_name() const { return application_name; }

    void on_session_closed(Messaging::Router* router, uint4 session, uint4 reason, const StrAsc& text) override;
    void on_message(Messaging::Router* router, Messaging::Message& message) override;

private:
    bool client_is_live() const;
    void on_registration(Messaging::Message& message);
    void on_window_request(Messaging::Router* router, Messaging::Message& message);
    void on_close_request(Messaging::Router* router, Messaging::Message& message);
    void on_forwarded(Messaging::Router* router, Messaging::Message& message);
    static void reply(Messaging::Router* router, Messaging::Message& reply);

    uint4 session_no;
    SharedPtr<Messaging::Router> router;
    StrAsc application_name;
    ToolbarCommunicatorClient* client;
    State state;
    uint2 server_port;
    bool mode_two_or_three;
    bool mode_one_or_two;
    // A close request waits for confirm_close.
    bool close_pending;
    uint4 last_request;
    // Work after a client callback asks it whether the callback deleted this.
    LifeToken life;
};

// The port that the text of "ToolbarPort" names (decimal, after white space
// and an optional plus sign; what follows the digits is ignored). False for a
// text without a number or one outside 1 to 65535: no toolbar is reached there.
bool parse_toolbar_port(const char* text, uint2& port);
// The port in the environment variable "ToolbarPort"; false when it is not
// set or names no port.
bool toolbar_port_from_environment(uint2& port);

// How a program joins the toolbar at a port: a socket connection to
// 127.0.0.1 at the port, a router over it, the application name, and the
// communicator started with the client. Returns the router (which the
// program keeps as long as the communicator). Throws what start throws.
SharedPtr<Messaging::Router> join_toolbar(ToolbarCommunicator& communicator, ToolbarCommunicatorClient* client,
                                          const StrAsc& application_name, uint2 port);

} // namespace Tev
