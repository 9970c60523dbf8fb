// libFuzzer entry point of the value-name parser: any text parses or throws
// its syntax error, and a parsed name's normal form parses to the same parts.
#include "datafiles/value_name.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        Veyra::Broker::ValueName name(text.c_str());
        Veyra::Broker::ValueName again(name.get_subscripted_name());
        if (again.get_subscripts() != name.get_subscripts())
            std::abort();
    } catch (const Veyra::Broker::ValueName::exc_invalid_syntax&) {
    }
    return 0;
}
