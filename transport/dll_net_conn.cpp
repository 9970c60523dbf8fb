#include "transport/dll_net_conn.h"

#include "foundation/exceptions.h"
#include "foundation/trace.h"

#include <exception>
#include <utility>

namespace Veyra::Win32 {

namespace Api = Veyra::Engine;
using Tev::Messaging::Message;

namespace {

// Copies of the messages sent on server-side connections, by the address of
// their bytes, which the engine may read after the forward returns.
struct PendingCopies {
    Tev::Win32::Win32CriticalSection lock;
    std::map<const void*, Message> copies;
};

PendingCopies& pending()
{
    static auto* copies = new PendingCopies;
    return *copies;
}

// Posts an event built on the engine's thread; a failed post is dropped.
template <typename Build>
void post_quietly(Build build)
{
    try {
        build()->post();
    } catch (const std::exception&) {
    }
}

} // namespace


DllNetConn::event_message_received::event_message_received(DllNetConn* receiver, const void* bytes, uint4 length)
    : Event(event_id, receiver), message(bytes, length, true)
{
}

DllNetConn::event_connection_cancelled::event_connection_cancelled(DllNetConn* receiver)
    : Event(event_id, receiver)
{
}

DllNetConn::event_server_created::event_server_created(DllNetConn* receiver, Tev::Messaging::Server* server)
    : Event(event_id, receiver), server(server)
{
}

DllNetConn::DllNetConn(Tev::Platform::LibraryHandle module)
    : forward(reinterpret_cast<Api::call_forward_function>(
          Tev::Platform::library_symbol(module, "veyra_messaging_call_forward"))),
      connection_id(0),
      server_side(false),
      open(true),
      module(module)
{
    if (forward == nullptr)
        throw Tev::Win32::OsException("Messaging function lookup failed");
}

DllNetConn::DllNetConn(Tev::Platform::LibraryHandle module, uint4 id) : DllNetConn(module)
{
    server_side = true;
    connection_id = id;
    DllNetConnManager::add_connection(this, module);
}

DllNetConn::~DllNetConn()
{
    // Every id, whatever the state: the engine's thread must never find a
    // connection that has gone.
    DllNetConnManager::remove_connection(this);
}

void DllNetConn::attach()
{
    if (!server_side) {
        // A router that lost its sessions without closing them attaches again:
        // the engine's connection of before is closed first, not left behind.
        if (open && connection_id != 0)
            detach();
        auto start = reinterpret_cast<Api::start_connection_function>(
            Tev::Platform::library_symbol(module, "veyra_start_connection"));
        if (start == nullptr)
            throw Tev::Win32::OsException("Failed to lookup veyra_start_connection");
        uint4 id = start(&DllNetConnManager::on_callback);
        if (id == 0)
            throw Tev::MsgExcept("DllNetConn::attach -- veyra_start_connection failed");
        connection_id = id;
        try {
            DllNetConnManager::add_connection(this, module);
        } catch (...) {
            forward(id, Api::forward_close, 0, nullptr);
            connection_id = 0;
            throw;
        }
    }
    open = true;
}

void DllNetConn::detach()
{
    if (!open)
        return;
    if (connection_id != 0)
        forward(connection_id, Api::forward_close, 0, nullptr);
    end();
}

void DllNetConn::end()
{
    open = false;
    DllNetConnManager::remove_connection(this);
}

void DllNetConn::send_message(Message& message)
{
    // A program-side connection not yet registered has nowhere to send to.
    if (!open || (!server_side && connection_id == 0))
        return;
    // The engine reads a program-side message within the call (it copies
    // what it keeps), so the message's own bytes go; a server-side one is
    // read later, from a copy kept until the engine releases it.
    const void* bytes = message.get_storage();
    uint4 const length = message.length();
    if (server_side) {
        Message copy(message, true);
        bytes = copy.get_storage();
        PendingCopies& p = pending();
        Tev::LockGuard guard(p.lock);
        p.copies.insert_or_assign(bytes, copy);
    }
    TEV_TRACE_BYTES(engine, ("to connection " + std::to_string(connection_id)).c_str(), bytes, length);
    uint4 result = forward(connection_id, Api::forward_message, length, bytes);
    if (result == Api::forward_taken) {
        reset_heart_beat();
        return;
    }
    if (server_side)
        release_pending_copy(bytes);
    end();
    if (router_is_live())
        router->on_connection_failure(Tev::Messaging::LinkFailure::remote_disconnect);
}

void DllNetConn::receive(Tev::SharedPtr<Tev::Event>& event)
{
    uint4 type = event->get_type();
    if (type == event_message_received::event_id) {
        auto* received = static_cast<event_message_received*>(event.get_rep());
        if (received->message.get_message_type() == Tev::Messaging::MessageType::heart_beat)
            return;   // heart beats stop here
        if (router_is_live())
            router->on_connection_message(received->message);
    } else if (type == event_connection_cancelled::event_id) {
        end();
        if (router_is_live())
            router->on_connection_failure(Tev::Messaging::LinkFailure::remote_disconnect);
    } else if (type == event_server_created::event_id) {
        auto* created = static_cast<event_server_created*>(event.get_rep());
        // The stub becomes this connection's router and owns itself.
        new Tev::Messaging::Stub(created->server, this);
    }
}

void DllNetConn::release_pending_copy(const void* bytes)
{
    PendingCopies& p = pending();
    Tev::LockGuard guard(p.lock);
    p.copies.erase(bytes);
}

uint4 DllNetConn::pending_copy_count()
{
    PendingCopies& p = pending();
    Tev::LockGuard guard(p.lock);
    return uint4(p.copies.size());
}

DllNetConnManager::State& DllNetConnManager::state()
{
    static auto* s = new State;
    return *s;
}

void DllNetConnManager::add_connection(DllNetConn* connection, Tev::Platform::LibraryHandle module)
{
    State& s = state();
    Tev::LockGuard guard(s.lock);
    if (s.buffer_delete == nullptr) {
        s.buffer_delete = reinterpret_cast<Api::buffer_delete_function>(
            Tev::Platform::library_symbol(module, "veyra_messaging_buffer_delete"));
        if (s.buffer_delete == nullptr)
            throw Tev::Win32::OsException("Function call lookup failed");
    }
    if (s.connections.count(connection->get_connection_id()) != 0)
        throw Tev::MsgExcept("DllNetConnManager::add_connection -- redundant connection identifier");
    s.connections[connection->get_connection_id()] = connection;
}

void DllNetConnManager::remove_connection(DllNetConn* connection)
{
    State& s = state();
    Tev::LockGuard guard(s.lock);
    for (auto entry = s.connections.begin(); entry != s.connections.end();) {
        if (entry->second == connection)
            entry = s.connections.erase(entry);
        else
            ++entry;
    }
    if (s.connections.empty())
        s.buffer_delete = nullptr;
}

std::size_t DllNetConnManager::connection_count()
{
    State& s = state();
    Tev::LockGuard guard(s.lock);
    return s.connections.size();
}

uint4 DllNetConnManager::on_callback(uint4 connection_id, uint4 kind, uint4 length, void* bytes)
{
    try {
        if (kind == Api::callback_message && bytes != nullptr)
            TEV_TRACE_BYTES(engine, ("from connection " + std::to_string(connection_id)).c_str(), bytes, length);
        else
            TEV_TRACE(engine, "callback of kind %u for connection %u", kind, connection_id);
        State& s = state();
        Tev::LockGuard guard(s.lock);
        auto found = s.connections.find(connection_id);
        if (found == s.connections.end())
            return Api::callback_unknown_connection;
        DllNetConn* connection = found->second;
        switch (kind) {
        case Api::callback_message:
            // A buffer shorter than a message header cannot become one: dropped.
            if (bytes != nullptr && length >= Message::header_size)
                post_quietly([&] { return new DllNetConn::event_message_received(connection, bytes, length); });
            if (!connection->is_server_side() && bytes != nullptr && s.buffer_delete != nullptr)
                s.buffer_delete(bytes);
            return Api::callback_handled;
        case Api::callback_cancelled:
            post_quietly([&] { return new DllNetConn::event_connection_cancelled(connection); });
            return Api::callback_handled;
        default:
            return Api::callback_unknown_kind;
        }
    } catch (...) {
        // Nothing may reach the engine's thread; the notice is lost.
        return Api::callback_handled;
    }
}

} // namespace Veyra::Win32
