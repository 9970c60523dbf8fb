/*
 * Reads value and record descriptions from a server message and answers simple questions about
 * them. RecordDesc::read_values reads a count and lets ValueDesc::read fill one new description at
 * a time, so the value list keeps message order. Reading stops at the first failure, and the
 * record length is worked out from the finished list on first request.
 */
#include "datafiles/record_desc.h"

#include "foundation/number_format.h"
#include "transport/messaging_message.h"

namespace Veyra::Broker {

void ValueDesc::format_name(std::ostream& out, bool with_subscripts, const char* open, const char* separator,
                            const char* separator_prefix, const char* close, bool whole) const
{
    out << name;
    if (!with_subscripts || subscripts.empty())
        return;
    // The subtraction cannot wrap, because an empty list has returned already.
    std::size_t count = whole ? subscripts.size() : subscripts.size() - 1;
    if (count == 0)
        return;
    out << open;
    for (std::size_t i = 0; i < count; ++i) {
        if (i)
            out << separator_prefix << separator;
        out << subscripts[i];
    }
    out << close;
}

bool ValueDesc::read(Tev::Messaging::Message& message, bool with_description)
{
    if (!message.read_wstr(name) || !message.read_uint4(data_type) || !message.read_uint4(modifying_cmd) ||
        !message.read_wstr(units) || !message.read_wstr(process))
        return false;
    if (with_description && !message.read_wstr(description))
        return false;
    if (!Tev::is_data_type(data_type))
        return false;
    uint4 count;
    if (!message.read_uint4(count))
        return false;
    subscripts.clear();
    // Grown one read at a time: a count alone never sizes anything.
    for (uint4 i = 0; i < count; ++i) {
        uint4 subscript;
        if (!message.read_uint4(subscript))
            return false;
        subscripts.push_back(subscript);
    }
    return true;
}

RecordDesc::RecordDesc(const StrUni& station_name, const StrUni& table_name)
    : station_name(station_name), table_name(table_name)
{
}

uint4 RecordDesc::get_record_len()
{
    if (!record_len_known) {
        uint8 total = 0;
        for (const ValueDescHandle& value : values)
            total += Tev::data_type_size(value->data_type);
        // Summed in 64 bits, so the total does not wrap, then held at the largest uint4: a sum of
        // 0x100000010 is kept as 0xFFFFFFFF, not as 0x10.
        record_len = total > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint4(total);
        record_len_known = true;
    }
    return record_len;
}

bool RecordDesc::read_values(Tev::Messaging::Message& message, bool with_description)
{
    uint4 count;
    if (!message.read_uint4(count))
        return false;
    for (uint4 i = 0; i < count; ++i) {
        ValueDescHandle value(new ValueDesc);
        if (!value->read(message, with_description))
            return false;
        // Descriptions are added behind those already in the list, and those read before a failure
        // stay in it.
        values.push_back(value);
    }
    return true;
}

} // namespace Veyra::Broker
