// Veyra::Win32::DllNetConn: the messaging connection into the server engine
// library loaded in process (transport/veyralib_loader.h). A router over it
// talks to the engine with the same messages as to a remote server, passed
// by function calls instead of a socket.
//
// Outgoing messages are forwarded with veyra_messaging_call_forward
// (command 1; command 2 when the router's last session closes). The engine's
// answers come back on its own thread through one callback,
// DllNetConnManager::on_callback, which finds the connection by its id,
// copies the bytes into a posted event and returns at once; routing happens
// on the GUI thread when the event is delivered. Nothing is thrown back into
// the engine's thread.
//
// A connection the program opens ("program side") is registered with the
// engine when its router's first session attaches it, and gets a new id each
// time. A connection the engine opens towards the program ("server side")
// is answered by a Tev::Messaging::Stub; the bytes of the messages sent on
// it stay valid in the pending copies until the deliverable that made the
// connection releases them.
#pragma once

#include "foundation/critical_section.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "platform/shared_library.h"
#include "transport/messaging_message.h"
#include "transport/messaging_router.h"
#include "transport/veyralib_exports.h"

#include <map>

namespace Veyra::Win32 {

class DllNetConn : public Tev::Messaging::Connection, public Tev::EventReceiver {
public:
    class event_message_received : public Tev::Event {
    public:
        static constexpr uint4 event_id = Tev::register_event_type("Veyra::DllNetConn", "event_message_received");
        event_message_received(DllNetConn* receiver, const void* bytes, uint4 length);
        Tev::Messaging::Message message;
    };

    class event_connection_cancelled : public Tev::Event {
    public:
        static constexpr uint4 event_id = Tev::register_event_type("Veyra::DllNetConn", "event_connection_cancelled");
        explicit event_connection_cancelled(DllNetConn* receiver);
    };

    class event_server_created : public Tev::Event {
    public:
        static constexpr uint4 event_id = Tev::register_event_type("Veyra::DllNetConn", "event_server_created");
        event_server_created(DllNetConn* receiver, Tev::Messaging::Server* server);
        Tev::Messaging::Server* server;
    };

    // A program-side connection. Throws Tev::Win32::OsException "Messaging
    // function lookup failed" when the library lacks the forward function.
    explicit DllNetConn(Tev::Platform::LibraryHandle module);
    // A server-side connection that the engine opened with this id; it is
    // registered at once.
    DllNetConn(Tev::Platform::LibraryHandle module, uint4 connection_id);
    // Leaves the manager.
    ~DllNetConn() override;

    // Program side: registers with the engine under a new id. Throws
    // Tev::Win32::OsException "Failed to lookup veyra_start_connection",
    // Tev::MsgExcept "DllNetConn::attach -- veyra_start_connection failed",
    // or what the manager throws.
    void attach() override;
    // Closes the engine's connection (command 2) and leaves the manager.
    void detach() override;
    // Forwards a copy of the message. When the engine does not take it, the
    // connection ends and the router hears of it (remote disconnect).
    void send_message(Tev::Messaging::Message& message) override;
    StrAsc get_remote_address() override { return StrAsc(); }
    bool is_remote() override { return false; }

    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    uint4 get_connection_id() const { return connection_id; }
    bool is_server_side() const { return server_side; }
    bool is_open() const { return open; }
    Tev::Platform::LibraryHandle get_module() const { return module; }

    // Server side: the engine is done with the bytes of a sent message.
    static void release_pending_copy(const void* bytes);
    static uint4 pending_copy_count();

private:
    // Ends the connection from this side: closed, out of the manager.
    void end();

    Veyra::Engine::call_forward_function forward;
    uint4 connection_id;
    bool server_side;
    bool open;
    Tev::Platform::LibraryHandle module;
};

// The process-wide map from engine connection id to connection, and the
// callback every engine connection reports to.
class DllNetConnManager {
public:
    // Looks up the engine's buffer-delete function for the first connection
    // (Tev::Win32::OsException "Function call lookup failed"); an id already
    // mapped throws Tev::MsgExcept "DllNetConnManager::add_connection --
    // redundant connection identifier".
    static void add_connection(DllNetConn* connection, Tev::Platform::LibraryHandle module);
    // Forgets every id of the connection; the last one gone forgets the
    // buffer-delete function.
    static void remove_connection(DllNetConn* connection);
    // On the engine's thread. 1 handled, 2 unknown connection id, 3 unknown
    // kind.
    static uint4 on_callback(uint4 connection_id, uint4 kind, uint4 length, void* bytes);

    static std::size_t connection_count();

private:
    struct State {
        Tev::Win32::Win32CriticalSection lock;
        std::map<uint4, DllNetConn*> connections;
        Veyra::Engine::buffer_delete_function buffer_delete = nullptr;
    };
    static State& state();
};

} // namespace Veyra::Win32
