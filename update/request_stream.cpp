/*
 * Connects the standard stream interface to one HTTP request, with writes passed on unbuffered and
 * reads going through a small array.
 */
#include "update/request_stream.h"

#include <algorithm>

namespace Tev::HttpClient {

// No put area is ever set, so each single character arrives here. An eof argument carries no
// character, and not_eof reports success for it.
RequestBuff::int_type RequestBuff::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    char byte = traits_type::to_char_type(c);
    request.add_body_bytes(&byte, 1, false);
    return c;
}

std::streamsize RequestBuff::xsputn(const char* bytes, std::streamsize count)
{
    std::streamsize left = count;
    while (left > 0) {
        // The cap keeps the cast to uint4 from losing high bits; a count of 0x50000000 goes out as
        // 0x40000000 and then 0x10000000 bytes.
        uint4 block = uint4(std::min<std::streamsize>(left, 0x40000000));
        request.add_body_bytes(bytes, block, false);
        bytes += block;
        left -= block;
    }
    return count;
}

RequestBuff::int_type RequestBuff::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    // Each refill overwrites the array, so characters of an earlier block cannot be put back.
    uint4 taken = request.get_response_queue().pop(area, read_size);
    setg(area, area, area + taken);
    if (taken == 0)
        return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

} // namespace Tev::HttpClient
