// libFuzzer entry point of the header and record writers: the input makes a
// record description (field names, data types, subscripts, string lengths,
// units and processes) and the bytes of one record over it. Every header
// and line form is written; the only refusals are the record that cannot be
// made (a type without a value class, characters that do not tile the
// record) and the TOB1 header of a field whose type has no binary name.
// When the texts are plain (names of letters and digits: the header items
// are written unescaped, as the readers take them) and the headers describe
// every value of the record, the files are read back:
// a TOB1 record read back writes the very bytes it was read from, and the
// TOA5 and XML readers read one record with as many values, the same number
// and, for a stamp in the readers' range, the same stamp.
#include "datafiles/data_file_reader.h"
#include "datafiles/record.h"
#include "datafiles/value.h"
#include "foundation/file_system.h"
#include "foundation/number_format.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using namespace Veyra::Broker;

// Takes the input a byte at a time; zeros once it runs out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    unsigned next() { return at < size ? data[at++] : 0; }
    unsigned below(unsigned limit) { return limit ? next() % limit : 0; }
    uint4 word() { return next() | next() << 8 | next() << 16 | uint4(next()) << 24; }
    bool empty() const { return at >= size; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

// Data type codes: those with a value class first; then the ones without
// (8, 12, 15, 16, 26, 27) and two that are no type at all.
const uint4 type_codes[] = {1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 11, 11, 13, 14, 17, 18, 19, 20,
                            21, 22, 23, 24, 25, 28, 29, 30, 31, 32, 33, 8,  12, 15, 16, 26, 27, 0, 99};

StrUni text(Bytes& in, bool wild, const char* prefix)
{
    static const char plain[] = "abcXYZ019_";
    std::string out = prefix;
    for (unsigned n = in.below(6); n > 0; --n) {
        unsigned c = in.next();
        out += wild ? char(c) : plain[c % (sizeof plain - 1)];
    }
    return StrUni(out.c_str(), true);
}

RecordDescHandle make_desc(Bytes& in, bool wild)
{
    RecordDescHandle desc(new RecordDesc(text(in, wild, "S"), text(in, wild, "T")));
    desc->model = "M";
    desc->program_sig = std::to_string(in.word() & 0xFFFF).c_str();
    unsigned fields = in.below(10);
    for (unsigned f = 0; f < fields; ++f) {
        uint4 type = type_codes[in.below(sizeof type_codes / sizeof type_codes[0])];
        std::vector<uint4> subscripts;
        for (unsigned s = in.below(3); s > 0; --s)
            subscripts.push_back(1 + in.below(4));
        // Each field its own name: a record joins the entries of one name.
        StrUni name = text(in, wild, ("F" + std::to_string(f)).c_str());
        StrUni units = text(in, wild, "");
        StrUni process = text(in, wild, "");
        unsigned characters = type == Tev::TevAscii ? in.below(20) : 0;
        for (unsigned position = 1; position <= std::max(1u, characters); ++position) {
            ValueDescHandle value(new ValueDesc);
            value->name = name;
            value->data_type = type;
            value->subscripts = subscripts;
            if (characters > 0)
                value->subscripts.push_back(position);
            value->units = units;
            value->process = process;
            value->modifying_cmd = in.below(2) ? 276 : 0;
            desc->values.push_back(value);
        }
    }
    return desc;
}

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "record writers: %s\n", why.c_str());
    std::abort();
}

std::string bin_text(const StrBin& bytes) { return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.length()); }

void write_file(const std::string& path, const std::string& bytes)
{
    Tev::FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        fail("cannot write " + path);
}

// Opens the file with the reader of its kind and reads its first record.
RecordHandle read_back(const std::string& path)
{
    DataFileReaderHandle reader;
    try {
        reader = make_data_file_reader(StrAsc(path.c_str()), ValueFactoryHandle(), StrAsc());
    } catch (const std::exception& e) {
        fail(path + " refused: " + e.what());
    }
    RecordHandle record;
    if (reader->read_next_record(record, nullptr, nullptr, 0) != DataFileReader::read_record)
        fail(path + ": no record");
    return record;
}

void check_read_back(Record& record, const std::string& headers_toa5,
                     const std::string& headers_tob1, const std::string& headers_xml)
{
    static const std::string path = Tev::Platform::create_temp_file("/tmp", "tev-writer-fuzz-");
    StrBin line;
    // TOB1: exact bytes.
    record.format_tob1(line, true, true);
    write_file(path + ".tob1", headers_tob1 + bin_text(line));
    RecordHandle tob1 = read_back(path + ".tob1");
    StrBin again;
    tob1->format_tob1(again, true, true);
    if (!(again == line))
        fail(path + ".tob1: other bytes read back");

    const int8 count = record.get_stamp().get_count();
    const bool stamp_in_range = count >= 0 && count < int8(3000000000) * Tev::ZirDate::nsec_per_sec;
    auto check_same_shape = [&](const RecordHandle& read, const char* form) {
        if (read->get_values().size() != record.get_values().size())
            fail(std::string(form) + ": other values read back");
        if (read->get_record_no() != record.get_record_no())
            fail(std::string(form) + ": another record number read back");
        if (stamp_in_range && !(read->get_stamp() == record.get_stamp()))
            fail(std::string(form) + ": another stamp read back");
    };
    // TOA5: every field a column, one line.
    record.format_toa5(line);
    write_file(path + ".dat", headers_toa5 + bin_text(line));
    check_same_shape(read_back(path + ".dat"), "TOA5");
    // XML.
    line.clear();
    record.format_xml(line, 0x3);
    write_file(path + ".xml", headers_xml + bin_text(line) + "  </data>\r\n</tevxml>\r\n");
    check_same_shape(read_back(path + ".xml"), "XML");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    const bool wild = in.below(4) == 0;
    RecordDescHandle desc = make_desc(in, wild);
    const uint4 begin = in.below(4), end = in.below(3) ? RecordDesc::all_fields : begin + in.below(6);

    std::ostringstream toa5, toa5_ranged, toaci1, tob1, csv, xml, json;
    desc->format_toa5_header(toa5);
    desc->format_toa5_header(toa5_ranged, false, in.below(2), in.below(2), begin, end);
    desc->format_toaci1_header(toaci1);
    desc->format_csv_header(csv, true, true, begin, end);
    desc->format_xml_header(xml);
    desc->format_json_header(json, in.below(2), begin, end, int8(in.word()) - 5, in.word());
    bool tob1_written = true;
    try {
        desc->format_tob1_header(tob1);
    } catch (const std::invalid_argument&) {
        // A type without a binary name: refused before anything is written.
        if (!tob1.str().empty())
            fail("a refused TOB1 header was written");
        tob1_written = false;
    }
    desc->calc_signature(begin, end);

    RecordHandle record;
    try {
        record.bind(new Record(desc, ValueFactory()));
    } catch (const ValueFactory::ExcUnsupportedValueType&) {
        return 0;
    } catch (const std::invalid_argument&) {
        return 0; // characters that do not tile the record
    }
    for (uint4 i = 0; i < record->get_storage_len(); ++i)
        record->get_storage()[i] = static_cast<unsigned char>(in.next());
    record->set_stamp(Tev::ZirDate(int8(uint8(in.word()) << 32 | in.word()) >> in.below(8)));
    record->set_record_no(in.word());

    StrBin line;
    record->format_toa5(line);
    record->format_toa5(line, in.below(2), in.below(2), begin, end, in.below(2));
    std::ostringstream stream;
    record->format_toa5(stream, true, true, true, begin, end, in.below(2), in.below(2));
    record->format_array_csv(line, in.word(), begin, end);
    line.clear();
    record->format_tob1(line, true, true, begin, end);
    record->format_xml(line, in.below(16), begin, end);
    record->format_json(line, begin, end, in.below(2));
    record->make_json(begin, end);
    record->calc_signature();

    // Read back when the texts are plain and the headers describe the record's
    // values: a string entry listed without its first character is a
    // continuation that the headers leave out, while a record keeps its bytes.
    const bool described = desc->get_fields().size() == record->get_values().size();
    if (!wild && tob1_written && described && record->get_storage_len() > 0)
        check_read_back(*record, toa5.str(), tob1.str(), xml.str());
    record->clear_values();
    return 0;
}
