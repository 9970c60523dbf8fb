// Fuzzing entry point of the colour text reader: any text, read over a
// colour the first four bytes give, changes it the same way as bytes and as
// UTF-16 units (each byte one unit); what the colour then writes reads back
// as the same colour, on both streams alike.
#include "foundation/colour.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    uint4 start;
    std::memcpy(&start, data, 4);
    std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    text = text.substr(0, text.find('\0'));
    std::u16string units;
    for (unsigned char c : text)
        units.push_back(char16_t(c));
    Tev::RgbaColour narrow(start), wide(start);
    narrow.parse(text.c_str());
    wide.parse(units.c_str());
    if (!(narrow == wide))
        std::abort();
    std::ostringstream written;
    narrow.format(written);
    std::wostringstream wide_written;
    narrow.format(wide_written);
    std::string text_written = written.str();
    if (std::wstring(text_written.begin(), text_written.end()) != wide_written.str())
        std::abort();
    Tev::RgbaColour back(~narrow.get_value());
    back.parse(text_written.c_str());
    if (!(back == narrow))
        std::abort();
    return 0;
}
