// libFuzzer entry point of URIs: any text parses or throws "URI syntax
// error"; the parts of what parsed can be taken apart further, a path
// percent-encoded decodes to itself, and the text form of what parsed
// parses back to the same fields (where the text form carries them all: a
// protocol of scheme characters, a host, named parameters, no fragment
// beside parameters).
#include "foundation/exceptions.h"
#include "transport/uri.h"

#include <cctype>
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

    bool scheme = !uri.get_protocol().empty() && std::isalpha(static_cast<unsigned char>(uri.get_protocol()[0]));
    for (char c : uri.get_protocol())
        scheme = scheme && (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
    bool named = true;
    for (const auto& param : uri.get_params())
        named = named && !param.name.empty();
    if (scheme && !uri.get_host().empty() && named) {
        Tev::Uri back(uri.format());
        auto same = [](const StrAsc& a, const StrAsc& b) { return a.view() == b.view(); };
        bool fields = same(back.get_protocol(), uri.get_protocol()) && same(back.get_host(), uri.get_host()) &&
                      back.get_port() == uri.get_port() && same(back.get_path(), uri.get_path()) &&
                      back.get_params().size() == uri.get_params().size() &&
                      (!uri.get_params().empty() || same(back.get_fragment(), uri.get_fragment()));
        for (std::size_t i = 0; fields && i < uri.get_params().size(); ++i)
            fields = same(back.get_params()[i].name, uri.get_params()[i].name) &&
                     same(back.get_params()[i].value, uri.get_params()[i].value);
        if (!fields)
            std::abort();
    }
    return 0;
}
