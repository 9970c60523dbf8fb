// Fuzzing entry point of the comma-separated record reader: any text, read
// from a stream line by line or fed from a buffer in pieces of any size,
// with and without unescaping and with a cap on the stored fields, gives
// the same records, quoted marks and refusals both ways.
#include "foundation/csv.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Record {
    int count = 0;
    bool refused = false;
    std::vector<std::string> fields;
    std::vector<bool> quoted;
    bool operator==(const Record&) const = default;
};

Record taken(const Tev::CsvRec& record, int count, bool refused, int max_fields)
{
    Record out{count, refused, {}, {}};
    for (std::size_t i = 0; i < record.size(); ++i) {
        out.fields.push_back(record[i].c_str());
        out.quoted.push_back(record.is_quoted(i));
    }
    if (!refused && (count < 1 || record.size() != std::size_t(max_fields < 0 || count < max_fields ? count : max_fields)))
        std::abort();   // every field counted, and stored up to the cap
    return out;
}

std::vector<Record> from_stream(const std::string& text, bool unescape, int max_fields)
{
    std::istringstream in(text);
    Tev::CsvRec record(unescape);
    std::vector<Record> records;
    while (in.peek() != std::char_traits<char>::eof()) {
        int count = 0;
        bool refused = false;
        try {
            count = record.read(in, max_fields);
        } catch (const std::invalid_argument&) {
            refused = true;
        }
        records.push_back(taken(record, count, refused, max_fields));
    }
    return records;
}

std::vector<Record> from_pieces(const std::string& text, bool unescape, int max_fields, std::size_t piece)
{
    Tev::CsvRec record(unescape);
    std::vector<Record> records;
    std::size_t at = 0;
    while (at < text.size()) {
        record.begin_record();
        bool ended = false;
        while (!ended && at < text.size()) {
            std::size_t count = std::min(piece, text.size() - at);
            std::size_t used = record.feed(text.data() + at, count, max_fields, ended);
            if (used > count || (!ended && used != count) || (ended && text[at + used - 1] != '\n'))
                std::abort();
            at += used;
        }
        int count = 0;
        bool refused = false;
        try {
            count = record.end_record(max_fields);
        } catch (const std::invalid_argument&) {
            refused = true;
        }
        records.push_back(taken(record, count, refused, max_fields));
    }
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte chooses the options and the size of the pieces.
    if (size == 0)
        return 0;
    bool unescape = data[0] & 1;
    int max_fields = int(data[0] >> 1 & 3) - 1;
    std::size_t piece = 1 + (data[0] >> 3);
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (from_stream(text, unescape, max_fields) != from_pieces(text, unescape, max_fields, piece))
        std::abort();
    return 0;
}
