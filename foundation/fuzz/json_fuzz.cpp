// libFuzzer entry point of the JSON parser: any bytes either parse or raise
// parse_exception, and what parses writes text that reads back to the same
// text.
#include "foundation/json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

StrAsc write(const Tev::Json::ValueBase& value, bool pretty)
{
    Tev::OStrAscStream out;
    value.format(out, pretty, 0);
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tev::Json::Object doc;
    Tev::IBuffStream in(data, uint4(size));
    try {
        doc.parse(in, 0);
    } catch (const Tev::Json::parse_exception&) {
        return 0;
    }
    StrAsc once = write(doc, false);
    Tev::Json::Object again;
    Tev::IBuffStream again_in(once.c_str(), once.length());
    again.parse(again_in, 0);   // our own output must parse
    if (write(again, false).compare(once) != 0)
        std::abort();
    (void)write(doc, true);
    return 0;
}
