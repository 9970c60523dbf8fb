/*
 * Appends fields to one byte string, high byte first, and wraps the result in a message; the
 * appenders return the object so that calls can be chained.
 */
#include "datafiles/tests/support/wire.h"

namespace Tev::Testing {

Wire& Wire::u4(uint4 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        data.push_back(char((value >> shift) & 0xFF));
    return *this;
}

Wire& Wire::i8(int8 value)
{
    // The cast to unsigned makes the shift bring in zeros: -5 goes out as FFFFFFFF, then FFFFFFFB.
    u4(uint4(uint8(value) >> 32));
    return u4(uint4(uint8(value)));
}

Wire& Wire::bytes(const std::string& raw)
{
    data += raw;
    return *this;
}

Wire& Wire::wstr(const std::string& ascii)
{
    u4(uint4(ascii.size()));
    for (char c : ascii) {
        // The zero is the high byte of the UTF-16 unit, which is right for ASCII only.
        data.push_back('\0');
        data.push_back(c);
    }
    return *this;
}

Wire& Wire::u4_list(const std::vector<uint4>& values)
{
    u4(uint4(values.size()));
    for (uint4 v : values)
        u4(v);
    return *this;
}

Messaging::Message Wire::message(uint4 type, std::size_t keep) const
{
    Wire header;
    header.u4(1).u4(type);
    // keep cuts the body alone; the eight header bytes stay whole even for keep 0.
    std::string all = header.data + data.substr(0, keep);
    return Messaging::Message(all.data(), uint4(all.size()), true);
}

} // namespace Tev::Testing
