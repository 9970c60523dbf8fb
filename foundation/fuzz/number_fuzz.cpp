// libFuzzer entry point of the readers of number text: any text reads as a
// double (strictly: or throws std::invalid_argument) and as the integer
// forms, whatever the locale it is read under; a finite double written with
// 17 digits reads back to the same value, and the wide reader agrees with
// the narrow one on ASCII text.
#include "foundation/number_format.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <stdexcept>
#include <string>

namespace {

// A locale whose decimal point is a comma and whose thousands separator is a
// dot, when the system has one; else the classic one.
const std::locale& german()
{
    static const std::locale* locale = [] {
        try {
            return new std::locale("de_DE.UTF-8");
        } catch (const std::runtime_error&) {
            return new std::locale(std::locale::classic());
        }
    }();
    return *locale;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();
    for (const std::locale* locale : {&std::locale::classic(), &german()}) {
        double value = Tev::str_to_double(text.c_str(), *locale);
        try {
            double strict = Tev::str_to_double(text.c_str(), *locale, true);
            if (!(strict == value || (std::isnan(strict) && std::isnan(value))))
                std::abort();
        } catch (const std::invalid_argument&) {
        }
        if (std::isfinite(value)) {
            StrAsc written;
            Tev::float_to_string(written, value, 17);
            double again = Tev::str_to_double(written.c_str());
            if (std::memcmp(&again, &value, sizeof value) != 0 && !(again == 0 && value == 0))
                std::abort();
        }
    }
    bool ascii = true;
    std::u16string wide;
    for (unsigned char c : text) {
        ascii = ascii && c < 0x80;
        wide.push_back(char16_t(c));
    }
    if (ascii) {
        double narrow = Tev::str_to_double(text.c_str());
        double from_wide = Tev::str_to_double(wide.c_str());
        if (std::memcmp(&narrow, &from_wide, sizeof narrow) != 0 && !(std::isnan(narrow) && std::isnan(from_wide)))
            std::abort();
    }
    (void)Tev::text_to_long(text.c_str());
    (void)Tev::text_to_ulong(text.c_str());
    (void)Tev::text_to_int8(text.c_str());
    return 0;
}
