// Fuzzing entry point of the transmitter reply readers, which read whatever
// a transmitter (or line noise) sends.
//
// Input: a reply. Every entry of the settings table reads it; an entry that
// takes a value writes a record whose length word matches the bytes that
// follow it and keeps clear of the flag bits.
#include "foundation/strings.h"
#include "tunevo/protocol/message.h"
#include "tunevo/sessions/qs7xx_settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void tx_check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tev::StrAsc reply(reinterpret_cast<const char*>(data), uint4(size));
    static auto table = Tev::Tunevo::Qs7xxHelpers::make_tx_settings();
    for (const auto& entry : table) {
        if (!entry->read_reply(reply))
            continue;
        Tev::Tunevo::Message message;
        entry->write_value(message);
        uint4 written = message.length() - Tev::Tunevo::Message::header_size;
        tx_check(written >= 4);
        uint2 length = message.read_uint2_at(Tev::Tunevo::Message::header_size + 2);
        tx_check((length & 0xC000) == 0);
        tx_check(written == 4u + length);
    }
    return 0;
}
