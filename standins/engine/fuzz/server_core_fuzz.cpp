// libFuzzer entry point of the stand-in server's core: any sequence of
// messages from clients on two links, each message a 2-byte big-endian
// length and that many bytes (a link closes when the length is 0xFFFF), is
// answered with whole messages only, and a rejection never echoes more than
// its cap. The server knows an account, a device with a logger table and a
// data broker, so the commands on them are reached too.
#include "standins/engine/server_core.h"
#include "standins/engine/server_script.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>

namespace {

using Standin::Link;
using Standin::ServerCore;
using Tev::Messaging::Message;

struct Checker : Link {
    void send(Message& message) override
    {
        if (message.length() < Message::header_size)
            std::abort();
        if (message.get_message_type() == Standin::MessageType::rejected) {
            Message answer(message, false);
            answer.set_read_index(Message::header_size);
            uint4 reason = 0, length = 0;
            if (!answer.read_uint4(reason) || !answer.read_uint4(length) ||
                length > ServerCore::max_rejection_echo || answer.whats_left() != length)
                std::abort();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Standin::ServerOptions options;
    options.accounts.push_back({u"Admin", u"Secret"});
    ServerCore core(options);
    Standin::ServerScript script(core, nullptr);
    script.run("device logger1 5");
    script.run("broker 7 network");
    script.run("logger logger1 Public 8");
    script.run("records logger1 Public 20");
    Checker links[2];
    for (std::size_t at = 0; at + 2 <= size;) {
        const uint4 length = uint4(data[at]) << 8 | data[at + 1];
        Checker& link = links[data[at] & 1];
        at += 2;
        if (length == 0xFFFF) {
            core.on_link_closed(link);
            continue;
        }
        const uint4 count = uint4(std::min<std::size_t>(length, size - at));
        if (count >= Message::header_size) {
            Message message(data + at, count, true);
            core.on_link_message(link, message);
            if (core.sessions_of(link).size() > ServerCore::max_sessions_per_link)
                std::abort();
        }
        at += count;
    }
    for (Checker& link : links)
        core.on_link_closed(link);
    if (core.link_count() != 0)
        std::abort();
    return 0;
}
