// libFuzzer entry point of the INI text reader: any bytes give sections
// without a crash or a read past the input; reading from memory and from a
// stream agree, and what was kept is no more than what was read.
#include "foundation/ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string listing(const Tev::IniFile& ini, std::size_t& kept)
{
    std::string out;
    kept = 0;
    for (const auto& section : ini.get_sections()) {
        out += "[" + section.name.to_string() + "]";
        kept += section.name.length();
        for (const auto& entry : section.entries) {
            out += "<" + entry.name.to_string() + "=" + entry.value.to_string() + ">";
            kept += entry.name.length() + entry.value.length();
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tev::IniFile from_memory, from_stream;
    from_memory.read_buffer(data, uint4(size));
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    from_stream.read(in);
    std::size_t kept = 0, kept_again = 0;
    if (listing(from_memory, kept) != listing(from_stream, kept_again) || kept > size)
        std::abort();
    return 0;
}
