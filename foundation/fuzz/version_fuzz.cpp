// libFuzzer entry point of version numbers: any text parses or throws
// "invalid version string"; a parsed version written out parses to the same
// components, and compares equal to itself.
#include "foundation/version_number.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();
    Tev::VersionNumber version;
    try {
        version = text.c_str();
    } catch (const std::invalid_argument&) {
        return 0;
    }
    Tev::VersionNumber again(version.to_str().c_str());
    if (again.components() != version.components() || version < again || again < version)
        std::abort();
    (void)version.to_str(true);
    return 0;
}
