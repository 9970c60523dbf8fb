// Fuzzing entry point of the hello setting's readers: the first byte picks
// the dialect, the rest is the text. A text reads or fails with its own
// error; what is read writes a text that reads back as the same setting.
#include "apps/tunevo/devices/core/hello_setting.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int dialect = data[0] & 1;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.substr(0, text.find('\0'));
    Tev::Tunevo::HelloSetting setting;
    try {
        setting = Tev::Tunevo::read_hello_setting(text.c_str(), dialect);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    const StrAsc written = Tev::Tunevo::write_hello_setting(setting, dialect);
    const Tev::Tunevo::HelloSetting back = Tev::Tunevo::read_hello_setting(written, dialect);
    if (back.interval != setting.interval)
        std::abort();
    // Ranges from address 0 cannot be written in dialect 0, and an interval
    // of 0 writes none: compare the rest.
    if (setting.interval != 0 && (dialect == 1 || setting.ranges.empty() || setting.ranges.begin()->first != 0)) {
        if (back.ranges.size() != setting.ranges.size())
            std::abort();
        auto b = back.ranges.begin();
        for (const auto& range : setting.ranges) {
            if (!(range == *b))
                std::abort();
            ++b;
        }
    }
    return 0;
}
