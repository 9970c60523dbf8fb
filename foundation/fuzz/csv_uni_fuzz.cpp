// Fuzzing entry point of the wide comma-separated record reader: any UTF-16
// text (the input's byte pairs as units) is read record by record, with and
// without unescaping and with a cap on the stored fields. Every field is
// counted and stored up to the cap; a copy holds the same fields and marks;
// and text without surrogate units reads as the byte reader reads its UTF-8.
#include "foundation/csv.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

struct WideRecord {
    int count = 0;
    bool refused = false;
    std::vector<std::string> fields;   // UTF-8
    std::vector<bool> quoted;
    bool operator==(const WideRecord&) const = default;
};

template <typename Record>
WideRecord taken_fields(const Record& record, int count, bool refused)
{
    WideRecord out{count, refused, {}, {}};
    for (std::size_t i = 0; i < record.size(); ++i) {
        if constexpr (std::is_same_v<Record, Tev::CsvRecUni>)
            out.fields.push_back(record[i].to_utf8_joined().to_string());
        else
            out.fields.push_back(record[i].to_string());
        out.quoted.push_back(record.is_quoted(i));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    bool unescape = data[0] & 1;
    int max_fields = int(data[0] >> 1 & 3) - 1;
    std::wstring wide;
    bool surrogates = false;
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        char16_t unit = char16_t(data[i] | (data[i + 1] << 8));
        surrogates = surrogates || (unit >= 0xD800 && unit <= 0xDFFF);
        wide.push_back(wchar_t(unit));
    }
    Tev::StrUni as_units;
    for (wchar_t c : wide)
        as_units.append(char16_t(c));
    std::string utf8 = as_units.to_utf8_joined().to_string();

    std::wistringstream in(wide);
    std::istringstream bytes_in(utf8);
    Tev::CsvRecUni record(unescape);
    Tev::CsvRec byte_record(unescape);
    while (in.peek() != std::char_traits<wchar_t>::eof()) {
        int count = 0;
        bool refused = false;
        try {
            count = record.read(in, max_fields);
        } catch (const std::invalid_argument&) {
            refused = true;
        }
        std::size_t stored = max_fields < 0 || count < max_fields ? std::size_t(count) : std::size_t(max_fields);
        if (!refused && (count < 1 || record.size() != stored))
            std::abort();
        WideRecord wide_fields = taken_fields(record, count, refused);
        Tev::CsvRecUni copy(record);
        if (taken_fields(copy, count, refused) != wide_fields)
            std::abort();
        if (!surrogates) {
            int byte_count = 0;
            bool byte_refused = false;
            try {
                byte_count = byte_record.read(bytes_in, max_fields);
            } catch (const std::invalid_argument&) {
                byte_refused = true;
            }
            if (taken_fields(byte_record, byte_count, byte_refused) != wide_fields)
                std::abort();
        }
    }
    return 0;
}
