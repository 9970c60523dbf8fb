// libFuzzer entry point of the readers of server messages: any body read as
// a table description (both layouts), as value descriptions and as a record
// either reads or answers false, and never reads beyond the message.
#include "datafiles/record.h"
#include "datafiles/table_desc.h"
#include "transport/messaging_message.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the layout; the rest is the body.
    uint4 type = (data[0] & 1) ? 431 : 404;
    Tev::Messaging::Message message(1, type);
    message.add_bytes(data + 1, uint4(size - 1));

    Veyra::Broker::TableDesc table;
    table.read(message);

    message.set_read_index(Tev::Messaging::Message::header_size);
    Veyra::Broker::RecordDescHandle desc(new Veyra::Broker::RecordDesc);
    desc->read_values(message, (data[0] & 2) != 0);
    try {
        Veyra::Broker::Record record(desc, Veyra::Broker::ValueFactory());
        message.set_read_index(Tev::Messaging::Message::header_size);
        record.read(message, (data[0] & 4) != 0);
        // Every value converts without touching memory outside the record.
        for (const auto& value : record.get_values()) {
            Tev::OStrAscStream out;
            value->format(out);
            value->format_json(out);
        }
    } catch (const std::exception&) {
        // An unsupported type or a description whose values do not fit.
    }
    return 0;
}
