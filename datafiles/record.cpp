/*
 * Builds a record's values over one shared byte buffer and fills that buffer from messages, raw
 * bytes or another record. The constructors create the values and then call lay_values(), which
 * gives each its place and groups neighbours of equal direct width into runs. Later loads replace
 * only the bytes and the numbers beside them, so the layout stays valid, and get_doubles() relies
 * on the runs.
 */
#include "datafiles/record.h"

#include "transport/messaging_message.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Veyra::Broker {

Record::Record(const RecordDescHandle& desc, const ValueFactory& factory) : desc(desc)
{
    storage_len = desc->get_record_len();
    storage.reset(new unsigned char[storage_len]());
    Value* last = nullptr;
    for (const ValueDescHandle& value_desc : desc->values) {
        if (last != nullptr) {
            const StrUni& last_name = last->get_desc()->name;
            if (last_name.length() == value_desc->name.length() && last_name.compare(value_desc->name, false) == 0 &&
                last->absorb_desc(value_desc))
                continue;
        }
        values.push_back(factory.make_value(value_desc));
        // Points to the value itself, not to its vector element, so it stays valid when values
        // grows. An absorbed description leaves it unchanged, and the next one is offered to the
        // same value.
        last = values.back().get();
    }
    if (!lay_values())
        throw std::invalid_argument("the values of the record do not fit its length");
}

Record::Record(const Record& other)
    : desc(other.desc), stamp(other.stamp), record_no(other.record_no), file_mark_no(other.file_mark_no),
      storage(new unsigned char[other.storage_len]), storage_len(other.storage_len)
{
    std::memcpy(storage.get(), other.storage.get(), storage_len);
    for (const ValueHandle& value : other.values)
        values.push_back(value->clone());
    // The clones must be pointed into this record's own buffer.
    lay_values();
    native_order = other.native_order;
}

bool Record::lay_values()
{
    // Wider than the uint4 sizes, so the sum below cannot wrap round and pass the length check.
    uint8 offset = 0;
    native_order = true;
    number_runs.clear();
    for (const ValueHandle& value : values) {
        uint4 size = value->get_size();
        if (offset + size > storage_len)
            return false;
        value->set_data(storage.get() + offset);
        const uint4 width = value->get_direct_width();
        // Widths 4, 4, 0 give two runs: values 0 and 1 with width 4, then value 2 with width 0.
        if (!number_runs.empty() && number_runs.back().width == width)
            ++number_runs.back().count;
        else
            number_runs.push_back({uint4(&value - values.data()), 1, width, uint4(offset)});
        offset += size;
        if (native_order)
            native_order = value->is_binary_native();
    }
    return offset == storage_len;
}

std::size_t Record::get_doubles(double* out, std::size_t room) const
{
    for (const NumberRun& run : number_runs) {
        // Runs are in value order, so the rest lie beyond room too; this also keeps the
        // subtraction below from wrapping. With room 5, a run of 4 starting at value 3 yields 2.
        if (run.first >= room)
            break;
        const std::size_t count = std::min<std::size_t>(run.count, room - run.first);
        if (run.width != 0) {
            Value::widen_direct(storage.get() + run.offset, run.width, count, out + run.first);
            continue;
        }
        for (std::size_t i = 0; i < count; ++i)
            values[run.first + i]->to_double(out[run.first + i]);
    }
    return values.size();
}

void Record::copy_values(const Record& other)
{
    // Checked before anything changes; the description must be the same object, not merely an
    // equal one.
    if (desc.get() != other.desc.get() || values.size() != other.values.size() || storage_len != other.storage_len)
        throw std::invalid_argument("Cannot copy records with different meta-data");
    record_no = other.record_no;
    file_mark_no = other.file_mark_no;
    stamp = other.stamp;
    std::memcpy(storage.get(), other.storage.get(), storage_len);
    native_order = other.native_order;
}

bool Record::read(Tev::Messaging::Message& message, bool with_file_mark)
{
    if (!message.read_uint4(record_no))
        return false;
    file_mark_no = 0;
    if (with_file_mark && !message.read_uint4(file_mark_no))
        return false;
    int8 nanoseconds;
    if (!message.read_int8(nanoseconds))
        return false;
    stamp = nanoseconds;
    // Read only to move past the field; the record's own length decides how many bytes follow.
    uint4 byte_count;
    if (!message.read_uint4(byte_count))
        return false;
    return message.read_bytes(storage.get(), storage_len);
}

bool Record::set(uint4 record_no, uint4 file_mark_no, const Tev::ZirDate& stamp, const void* bytes, uint4 length)
{
    if (length < storage_len)
        return false;
    this->record_no = record_no;
    this->file_mark_no = file_mark_no;
    this->stamp = stamp;
    std::memcpy(storage.get(), bytes, storage_len);
    return true;
}

} // namespace Veyra::Broker
