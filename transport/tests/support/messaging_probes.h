// What the socket and messaging tests share: hex text of packets, messages
// made from session, type and body, a node that records its sessions' endings
// and messages, a server that records the
// sessions its stubs hand over, and loopback sockets on free ports.
#pragma once

#include "foundation/tests/support/packet_hex.h"
#include "platform/socket.h"
#include "transport/messaging_router.h"
#include "transport/socket_address.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Tev::Testing {

// A message of a session and type with the body's bytes.
inline Messaging::Message make_message(uint4 session, uint4 type, const std::string& body = {})
{
    Messaging::Message m(session, type);
    m.add_bytes(body.data(), uint4(body.size()));
    return m;
}

// "session type bodyhex", as the test peer reports messages.
inline std::string describe(Messaging::Message& message)
{
    return std::to_string(message.get_session_no()) + " " + std::to_string(message.get_message_type()) + " " +
           hex_of(message.get_storage() + 8, message.length() - 8);
}

struct Closed {
    uint4 session;
    uint4 reason;
    std::string text;
    bool operator==(const Closed& o) const { return session == o.session && reason == o.reason && text == o.text; }
};

inline std::ostream& operator<<(std::ostream& out, const Closed& c)
{
    return out << "{" << c.session << ", " << c.reason << ", \"" << c.text << "\"}";
}

// A session owner that records what reaches it.
struct RecordingNode : Messaging::Node {
    std::vector<Closed> closed;
    std::vector<std::string> messages;         // described
    std::vector<std::string> raw;              // whole messages in hex
    std::vector<uint4> read_positions;         // at each on_message
    std::vector<Closed>* shared_log = nullptr;   // endings of several nodes in order
    bool throw_on_message = false;

    void on_session_closed(Messaging::Router*, uint4 session, uint4 reason, const StrAsc& text) override
    {
        closed.push_back({session, reason, text.c_str()});
        if (shared_log)
            shared_log->push_back(closed.back());
    }
    void on_message(Messaging::Router*, Messaging::Message& message) override
    {
        if (throw_on_message)
            throw std::runtime_error("client failure");
        messages.push_back(describe(message));
        raw.push_back(hex_of(message));
        read_positions.push_back(message.get_read_index());
    }
};

// A server that records the sessions its stubs hand over and what arrives.
struct RecordingServer : Messaging::Server {
    std::vector<std::pair<Messaging::Stub*, uint4>> sessions;
    std::vector<std::string> messages;   // described
    std::vector<Closed> closed;

    void on_session_closed(Messaging::Router*, uint4 session, uint4 reason, const StrAsc& text) override
    {
        closed.push_back({session, reason, text.c_str()});
    }
    void on_message(Messaging::Router*, Messaging::Message& message) override { messages.push_back(describe(message)); }
    void on_stub_session(Messaging::Stub* stub, uint4 session_no) override
    {
        sessions.emplace_back(stub, session_no);
        Server::on_stub_session(stub, session_no);
    }
};

// A stream socket bound to 127.0.0.1 on a free port (listening when asked);
// returns the port. A bound socket that does not listen refuses connections.
inline uint2 bind_loopback(Platform::SocketHandle socket, bool listen)
{
    SocketAddress any("127.0.0.1", 0);
    EXPECT_EQ(Platform::bind_socket(socket, any.get_storage(), any.get_length()), 0);
    if (listen) {
        EXPECT_EQ(Platform::listen_socket(socket, 5), 0);
    }
    SocketAddress bound;
    uint4 length = SocketAddress::storage_size;
    EXPECT_EQ(Platform::get_sock_name(socket, bound.get_storage(), &length), 0);
    return SocketAddress::from_bytes(bound.get_storage(), length).get_port();
}

} // namespace Tev::Testing
