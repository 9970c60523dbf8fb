// libFuzzer entry point of the command-line parser: any UTF-16 text (two
// bytes a unit, low byte first) parses or throws MsgExcept for unmatched
// grouping or ExcUnknownOption; what was stored can be read back.
#include "foundation/command_line.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        char16_t unit = char16_t(data[i] | data[i + 1] << 8);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    Tev::CommandLine line;
    for (const char* name : {"server", "workdir", "user-name", "password", "station", "write-strings", "x"})
        line.add_expected_option(name);
    try {
        line.parse(text.c_str());
    } catch (const Tev::CommandLine::ExcUnknownOption&) {
    } catch (const Tev::MsgExcept&) {
    }
    StrAsc value;
    for (unsigned i = 0; i < line.argument_count(); ++i)
        if (!line.get_argument(value, i))
            std::abort();
    if (line.get_argument(value, line.argument_count()))
        std::abort();
    for (const char* name : {"server", "WORKDIR", "x"})
        (void)line.get_option_value(name, value);
    return 0;
}
