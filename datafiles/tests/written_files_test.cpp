// Whole data files written by the header and record writers: the golden
// files of the sample table, read back through our readers (TOA5, TOB1, XML)
// to the same records, and the signatures beside a peer written from the
// format description alone (datafiles/tests/peers/signature_peer.py).
#include "datafiles/data_file_reader.h"
#include "datafiles/record.h"

#include "datafiles/tests/support/sample_records.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

using namespace Veyra::Broker;
using Tev::Testing::FieldSpec;

constexpr int sample_records = 4;

std::string bin_text(const StrBin& bytes) { return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.length()); }

// The sample table written whole in a form.
std::string sample_file(const std::string& form)
{
    RecordDescHandle desc = Tev::Testing::sample_desc();
    std::ostringstream out;
    out.imbue(std::locale::classic());
    if (form == "toa5")
        desc->format_toa5_header(out);
    else if (form == "tob1")
        desc->format_tob1_header(out);
    else if (form == "xml")
        desc->format_xml_header(out);
    else if (form == "json")
        desc->format_json_header(out, false, 0, RecordDesc::all_fields, 3, 0);
    StrBin bytes;
    for (int i = 0; i < sample_records; ++i) {
        RecordHandle record = Tev::Testing::sample_record(desc, i);
        if (form == "toa5") {
            record->format_toa5(bytes);
            out << bin_text(bytes);
        } else if (form == "tob1") {
            bytes.clear();
            record->format_tob1(bytes, true, true);
            out << bin_text(bytes);
        } else if (form == "xml") {
            bytes.clear();
            record->format_xml(bytes, 0x3);
            out << "    " << bin_text(bytes);
        } else if (form == "json") {
            record->format_json(bytes, 0, Record::all_values, false);
            out << (i > 0 ? ",\n" : "") << bin_text(bytes);
        } else {
            record->format_array_csv(bytes, 0x10F | (101u << 16));
            out << bin_text(bytes);
        }
    }
    if (form == "xml")
        out << "  </data>\r\n</tevxml>\r\n";
    else if (form == "json")
        out << "\n  ]\n}\n";
    return out.str();
}

TEST(WrittenFiles, GoldenFilesOfTheSampleTable)
{
    for (const char* form : {"toa5", "tob1", "xml", "json", "dat"}) {
        SCOPED_TRACE(form);
        std::string bytes = sample_file(form);
        EXPECT_EQ(bytes, Tev::Testing::golden_file(std::string("sample.") + form, bytes));
    }
}

TEST(WrittenFiles, ReadBackThroughTheReaders)
{
    Tev::Testing::TempDir folder;
    RecordDescHandle desc = Tev::Testing::sample_desc();
    struct ReadBackCase {
        const char* form;
        // Value columns whose text does not come back in that form: the XML
        // form has no type for eight flags (they read as one boolean).
        std::vector<std::size_t> lossy;
    };
    for (const ReadBackCase& c : {ReadBackCase{"toa5", {}}, ReadBackCase{"tob1", {}}, ReadBackCase{"xml", {12}}}) {
        SCOPED_TRACE(c.form);
        std::string path = folder.write(std::string("sample.") + c.form, sample_file(c.form)).string();
        DataFileReaderHandle reader = make_data_file_reader(StrAsc(path.c_str()), ValueFactoryHandle(), StrAsc());
        RecordHandle record;
        for (int i = 0; i < sample_records; ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(reader->read_next_record(record, nullptr, nullptr, 0), DataFileReader::read_record);
            RecordHandle written = Tev::Testing::sample_record(desc, i);
            EXPECT_EQ(record->get_record_no(), written->get_record_no());
            EXPECT_EQ(record->get_stamp(), written->get_stamp());
            std::vector<std::string> got = Tev::Testing::value_texts(*record);
            std::vector<std::string> expected = Tev::Testing::value_texts(*written);
            ASSERT_EQ(got.size(), expected.size());
            for (std::size_t k : c.lossy)
                got[k] = expected[k];
            EXPECT_EQ(got, expected);
        }
        EXPECT_EQ(reader->read_next_record(record, nullptr, nullptr, 0), DataFileReader::read_end);
        const RecordDesc& read_desc = *reader->get_descriptions().at(0);
        EXPECT_EQ(read_desc.station_name, desc->station_name);
        EXPECT_EQ(read_desc.table_name, desc->table_name);
        EXPECT_EQ(read_desc.program_sig, desc->program_sig);
    }
}

// UTF-16 units as the peer takes texts.
std::string units_json(const StrUni& text)
{
    std::string out = "[";
    for (uint4 i = 0; i < text.length(); ++i)
        out += (i ? "," : "") + std::to_string(unsigned(text[i]));
    return out + "]";
}

TEST(WrittenFiles, SignaturesBesideThePeer)
{
    std::mt19937 random(20240502);
    auto pick = [&](uint4 below) { return uint4(random() % below); };
    const std::u16string texts[] = {u"", u"Temp", u"\u00b0C", u"Avg", u"Batt_V", u"\u6e29\u5ea6", u"x\U0001F600"};
    auto text = [&] { return texts[pick(std::size(texts))]; };
    const uint4 types[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 17, 18, 20, 23, 24, 32};

    std::ostringstream items;
    std::vector<uint2> ours;
    for (int n = 0; n < 60; ++n) {
        std::vector<FieldSpec> specs;
        // Names differ from field to field: a record joins the entries of one
        // name into one string.
        for (uint4 f = pick(7); f > 0; --f) {
            std::vector<uint4> subscripts;
            for (uint4 s = pick(3); s > 0; --s)
                subscripts.push_back(1 + pick(n % 3 ? 5 : 70000));
            bool string = pick(4) == 0;
            specs.emplace_back(u"V" + std::u16string(1, char16_t(u'a' + f)) + text(), string ? 11u : types[pick(std::size(types))], subscripts, text(), text(),
                               string ? pick(12) : 0);
        }
        RecordDescHandle desc = Tev::Testing::describe_fields(specs, text(), text());
        uint4 count = uint4(desc->get_fields().size());
        uint4 begin = pick(count + 1), end = n % 4 == 0 ? RecordDesc::all_fields : begin + pick(count + 1);
        ours.push_back(desc->calc_signature(begin, end));
        items << (n ? "," : "") << "{\"desc\": {\"station\": " << units_json(desc->station_name)
              << ", \"table\": " << units_json(desc->table_name) << ", \"values\": [";
        for (std::size_t v = 0; v < desc->values.size(); ++v) {
            const ValueDesc& value = *desc->values[v];
            items << (v ? "," : "") << "{\"name\": " << units_json(value.name) << ", \"type\": " << value.data_type
                  << ", \"subscripts\": [";
            for (std::size_t s = 0; s < value.subscripts.size(); ++s)
                items << (s ? "," : "") << value.subscripts[s];
            items << "], \"units\": " << units_json(value.units) << ", \"process\": " << units_json(value.process)
                  << "}";
        }
        items << "]}, \"begin\": " << begin << ", \"end\": " << end << "}";

        // A record of the description, its values as random bytes.
        RecordHandle record(new Record(desc, ValueFactory()));
        for (uint4 b = 0; b < record->get_storage_len(); ++b)
            record->get_storage()[b] = static_cast<unsigned char>(random());
        record->set_stamp(Tev::ZirDate(int8((uint8(random()) << 32) | random())));
        record->set_record_no(uint4(random()));
        ours.push_back(record->calc_signature());
        std::string image;
        static const char digits[] = "0123456789abcdef";
        for (uint4 b = 0; b < record->get_storage_len(); ++b) {
            image += digits[record->get_storage()[b] >> 4];
            image += digits[record->get_storage()[b] & 15];
        }
        items << ",{\"record\": {\"stamp\": " << record->get_stamp().get_count()
              << ", \"record_no\": " << record->get_record_no() << ", \"image\": \"" << image << "\"}}";
    }
    auto peer = Tev::Testing::run_process(
        {Tev::Testing::python_program(), Tev::Testing::peer_script(TEV_TEST_DIR, "signature_peer.py")},
        "[" + items.str() + "]");
    ASSERT_EQ(peer.exit_code, 0) << peer.err;
    std::vector<std::string> theirs = Tev::Testing::lines_of(peer.out);
    ASSERT_EQ(theirs.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(theirs[i], std::to_string(ours[i])) << (i % 2 ? "record " : "description ") << i / 2;
}

} // namespace
