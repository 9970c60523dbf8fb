// libFuzzer entry point of URIs: any text parses or throws "URI syntax
// error"; the parts of what parsed can be taken apart further, and a path
// percent-encoded decodes to itself.
#include "foundation/exceptions.h"
#include "transport/uri.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StrAsc text(reinterpret_cast<const char*>(data), uint4(size));
    Tev::Uri uri;
    try {
        uri.parse(text);
    } catch (const Tev::MsgExcept&) {
    }
    std::vector<StrAsc> segments;
    uri.get_path_segments(segments);
    (void)uri.find_param("x");
    (void)Tev::Uri::default_port(uri.get_protocol());
    std::ostringstream encoded;
    Tev::Uri::encode(encoded, uri.get_path());
    if (Tev::Uri::decode(StrAsc(encoded.str().c_str(), uint4(encoded.str().size()))) != uri.get_path())
        std::abort();
    (void)Tev::Uri::decode(text);
    return 0;
}
