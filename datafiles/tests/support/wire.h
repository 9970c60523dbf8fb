// Veyra message bytes written field by field, most significant byte first,
// as a server sends them; built by hand here so that the readers under test
// are not checked against the writers of the same code.
#pragma once

#include "foundation/int_types.h"
#include "transport/messaging_message.h"

#include <string>
#include <vector>

namespace Tev::Testing {

class Wire {
public:
    Wire& u4(uint4 value);
    Wire& i8(int8 value);
    Wire& bytes(const std::string& raw);
    // uint4 count of UTF-16 units, then the units (ASCII text here).
    Wire& wstr(const std::string& ascii);
    // A list of uint4: the count, then the numbers.
    Wire& u4_list(const std::vector<uint4>& values);

    const std::string& body() const { return data; }
    // A message of that type (session 1) over the bytes, or their first
    // `keep` bytes.
    Messaging::Message message(uint4 type, std::size_t keep = std::string::npos) const;

private:
    std::string data;
};

} // namespace Tev::Testing
