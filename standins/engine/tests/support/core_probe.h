// What the tests of the server core share: a link that records what the
// core sends, and messages built from hex bodies.
#pragma once

#include "standins/engine/server_core.h"
#include "testsupport/hex.h"

#include <string>
#include <vector>

namespace Standin {

struct Sent {
    uint4 session;
    uint4 type;
    std::string body;   // hex
};

// A link that keeps what the core sends.
struct Recorder : Link {
    std::vector<Sent> sent;
    std::vector<Message> messages;

    void send(Message& message) override
    {
        Message copy(message, true);
        sent.push_back({copy.get_session_no(), copy.get_message_type(),
                        Tev::Testing::hex_of(copy.get_storage() + Message::header_size, copy.length() - Message::header_size)});
        messages.push_back(copy);
    }
    // "session type body" of everything sent.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (const Sent& s : sent)
            out.push_back(std::to_string(s.session) + " " + std::to_string(s.type) + " " + s.body);
        return out;
    }
    Message last()
    {
        Message message(messages.back(), false);
        message.set_read_index(Message::header_size);
        return message;
    }
};

inline Message make(uint4 session, uint4 type, const std::string& body_hex = "")
{
    Message message(session, type);
    std::string body = Tev::Testing::bytes_from_hex(body_hex);
    message.add_bytes(body.data(), uint4(body.size()));
    return message;
}

inline void deliver(ServerCore& core, Link& link, Message message)
{
    core.on_link_message(link, message);
}

} // namespace Standin
