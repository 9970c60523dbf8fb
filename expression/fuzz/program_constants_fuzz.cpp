// libFuzzer entry point of the program-constant scanner and writer: any
// bytes are scanned without failure; every declaration found lies inside the
// text, in order; writing the text back with the writable ones changes
// nothing but those declarations' bytes.
#include "expression/program_constants.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    Tev::Tavscript::Constants found;
    Tev::Tavscript::find_constants(in, found);
    Tev::Tavscript::Constants writable;
    int8 end = 0;
    for (const auto& constant : found) {
        if (constant.offset < end || constant.length <= 0 || constant.offset + constant.length > int8(size))
            std::abort();
        end = constant.offset + constant.length;
        if (Tev::Tavscript::is_writable(constant.name, constant.value))
            writable.push_back(constant);
    }
    std::string want;
    std::size_t at = 0;
    for (const auto& constant : writable) {
        want += text.substr(at, std::size_t(constant.offset) - at) + "Const " + constant.name.to_string() + " = " +
                constant.value.to_string();
        at = std::size_t(constant.offset + constant.length);
    }
    want += text.substr(at);
    std::istringstream again(text);
    std::ostringstream out;
    Tev::Tavscript::replace_constants(out, again, writable);
    if (out.str() != want)
        std::abort();
    return 0;
}
