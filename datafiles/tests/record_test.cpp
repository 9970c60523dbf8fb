/*
 * Checks how a Record lays its values over one buffer in column order, fills that buffer from raw
 * bytes or a wire message, reads it back as numbers and text, and copies it. The tests build a
 * description from a column list with describe, pass it with a ValueFactory to Record, then look
 * at the values and the storage together, because a value points into its record's buffer. Data
 * types are mostly given as bare codes; 11 is text that takes one column per character. The tests
 * share no state, so they can run in any order.
 */
#include "datafiles/record.h"

#include "datafiles/tests/support/wire.h"
#include "datafiles/value_types.h"
#include "foundation/number_format.h"
#include "testsupport/hex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

using namespace Veyra::Broker;
using Tev::Testing::Wire;
using Tev::Testing::hex_of;

// Filled from brace lists, so the order name, type, subscripts is part of how the tables below are
// written. The name is a bare pointer that must stay valid until describe has copied it into a
// StrUni; the tests pass literals.
struct Column {
    const char16_t* name;
    uint4 type;
    std::vector<uint4> subscripts;
};

// Makes a new description on each call, with the same station and table names. Two calls with
// equal columns therefore give equal descriptions that are still different objects, which the
// copy_values test relies on. Columns go in one for one; joining text columns into strings is left
// to Record.
RecordDescHandle describe(const std::vector<Column>& columns)
{
    RecordDescHandle desc(new RecordDesc(u"station", u"table"));
    for (const Column& c : columns) {
        ValueDescHandle value(new ValueDesc);
        value->name = StrUni(c.name);
        value->data_type = c.type;
        value->subscripts = c.subscripts;
        desc->values.push_back(value);
    }
    return desc;
}

// Puts name and size in bytes into one string per value, so a whole layout can be compared at
// once: a joined three-character string gives "x:3", a lone element "x(1):1".
std::vector<std::string> names_of(const Record& record)
{
    std::vector<std::string> names;
    for (const ValueHandle& value : record.get_values()) {
        std::ostringstream out;
        value->format_name(out);
        names.push_back(out.str() + ":" + std::to_string(value->get_size()));
    }
    return names;
}

// Neighbouring text columns join when their names match, upper and lower case being equal, and
// their last subscript runs on while the others stay the same. The last subscript then leaves the
// name: columns (1,1), (1,2), (2,1), (2,2) give x(1) and X(2), two bytes each, with the spelling
// of the first column of each string.
TEST(Record, StringsStoredOneElementPerCharacterBecomeOneValuePerString)
{
    struct Case {
        const char* what;
        std::vector<Column> columns;
        std::vector<std::string> values;   // name as format_name writes it, then the size
    };
    // The expected sizes follow from the type codes: 1 byte for 10 and 11, 4 for 6 and 9, 8 for
    // 29. The mixed row thus covers 8 + 2 + 1 = 11 bytes.
    const Case cases[] = {
        {"one string of three", {{u"x", 11, {1}}, {u"x", 11, {2}}, {u"x", 11, {3}}}, {"x:3"}},
        {"two strings of two",
         {{u"x", 11, {1, 1}}, {u"x", 11, {1, 2}}, {u"X", 11, {2, 1}}, {u"x", 11, {2, 2}}},
         {"x(1):2", "X(2):2"}},
        {"a lone element keeps its subscript", {{u"x", 11, {1}}}, {"x(1):1"}},
        {"numbers of one name stay apart", {{u"n", 9, {}}, {u"n", 9, {}}, {u"n", 6, {2}}}, {"n:4", "n:4", "n(2):4"}},
        {"another name starts a new value", {{u"x", 11, {1}}, {u"y", 11, {2}}, {u"y", 11, {3}}},
         {"x(1):1", "y:2"}},
        {"names must have the same length", {{u"x", 11, {1}}, {u"xx", 11, {2}}}, {"x(1):1", "xx(2):1"}},
        {"mixed", {{u"t", 29, {}}, {u"s", 11, {1}}, {u"s", 11, {2}}, {u"b", 10, {}}}, {"t:8", "s:2", "b:1"}},
    };
    ValueFactory factory;
    for (const Case& c : cases) {
        Record record(describe(c.columns), factory);
        EXPECT_EQ(names_of(record), c.values) << c.what;
        // The values tile the buffer in order.
        const unsigned char* expected = record.get_storage();
        for (const ValueHandle& value : record.get_values()) {
            EXPECT_EQ(value->get_data(), expected) << c.what;
            expected += value->get_size();
        }
        // Ending exactly at the storage length shows that no bytes are left over behind the last
        // value.
        EXPECT_EQ(expected, record.get_storage() + record.get_storage_len()) << c.what;
    }
}

TEST(Record, NativeOrderWhenEveryValueIsItsBinaryForm)
{
    ValueFactory factory;
    EXPECT_TRUE(Record(describe({{u"a", 20, {}}, {u"b", 24, {}}, {u"c", 11, {1}}, {u"d", 23, {}}}), factory)
                    .get_native_order());
    // Code 6 keeps its most significant byte first (the wire test reads fffffffe as -2), and one
    // such column is enough to make the answer false for the whole record.
    EXPECT_FALSE(Record(describe({{u"a", 20, {}}, {u"b", 6, {}}}), factory).get_native_order());
    // With no values there is nothing out of order, so an empty record counts as native.
    EXPECT_TRUE(Record(describe({}), factory).get_native_order());
}

// The readings of all values at once are each value's to_double, bit for
// bit: runs of singles with and without NaNs and infinities (a signalling
// NaN becomes the plain quiet NaN), doubles, and the values read by their
// class between them; only `room` of them are written.
TEST(Record, GetDoublesGivesWhatToDoubleGivesForEveryValue)
{
    ValueFactory factory;
    std::vector<Column> columns;
    // The subscript is the column's position counted from 1, taken before the column is added.
    // None of the types passed here is text, so each column stays a value of its own.
    auto add = [&](uint4 type, int count) {
        for (int i = 0; i < count; ++i)
            columns.push_back({u"v", type, {uint4(columns.size() + 1)}});
    };
    add(Tev::TevIeee4Lsf, 9);   // normal, then NaNs, an infinity, a denormal, -0
    add(Tev::TevIeee4, 1);      // most significant byte first: read by its class
    add(Tev::TevIeee8Lsf, 3);
    add(Tev::TevInt4Lsf, 1);
    // These two columns join into one string, which is why 23 columns give 22 values.
    columns.push_back({u"s", 11, {1}});
    columns.push_back({u"s", 11, {2}});
    add(Tev::TevBool, 1);
    add(Tev::TevIeee4Lsf, 6);   // all plain
    Record record(describe(columns), factory);
    // The byte offsets and the indexes into expected below hold only for this layout: singles at 0
    // to 8, the other single at 9, doubles at 10 to 12, then integer, text and boolean at 13 to
    // 15, and singles again from 16.
    ASSERT_EQ(record.get_values().size(), 22u);
    const uint4 singles[] = {0x3F800000u, 0xC2F6E979u, 0x7F800001u, 0x7FC12345u, 0xFF800000u,
                             0x00000001u, 0x80000000u, 0x7FA00000u, 0x41200000u};
    const uint8 doubles[] = {0x400921FB54442D18ull, 0x7FF0000000000001ull, 0xFFF8000000000123ull};
    unsigned char* bytes = record.get_storage();
    // The copies bring in the host's own byte order, which is what the Lsf columns hold on a
    // little-endian host.
    std::memcpy(bytes, singles, sizeof singles);
    bytes += sizeof singles;
    const unsigned char big[4] = {0x40, 0x49, 0x0F, 0xDB};
    std::memcpy(bytes, big, 4);
    bytes += 4;
    std::memcpy(bytes, doubles, sizeof doubles);
    bytes += sizeof doubles;
    const int4 integer = -123456;
    std::memcpy(bytes, &integer, 4);
    bytes += 4;
    std::memcpy(bytes, "ab\xFF", 3);   // the text, then a true boolean
    bytes += 3;
    const float plain[6] = {1.5f, -2.25f, 3e38f, -1e-38f, 0.1f, 65504.f};
    // This run starts at offset 36 + 4 + 24 + 4 + 3 = 71, so its singles sit at odd offsets; a
    // byte copy needs no alignment.
    std::memcpy(bytes, plain, sizeof plain);

    std::vector<uint8> expected;
    for (const ValueHandle& value : record.get_values()) {
        // A start value other than 0 lets the check on the text value below tell a written 0 from
        // a variable left alone.
        double number = -1;
        value->to_double(number);
        expected.push_back(std::bit_cast<uint8>(number));
    }
    // 22 is an exact fit and 30 more than there is; 5 stops inside the first run of singles, 11
    // after the first double, and 19 halfway through the last run.
    for (std::size_t room : {std::size_t(22), std::size_t(30), std::size_t(0), std::size_t(5), std::size_t(11),
                             std::size_t(19)}) {
        SCOPED_TRACE(room);
        std::vector<double> out(31, 42.0);
        // The result is the number of values in the record, whatever the room, so it is 22 even
        // when nothing is written.
        EXPECT_EQ(record.get_doubles(out.data(), room), 22u);
        // Entries past the room, or past the last value, must still hold 42. Bits are compared
        // because a NaN never equals itself and -0 equals 0.
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(std::bit_cast<uint8>(out[i]), i < std::min<std::size_t>(room, 22) ? expected[i]
                                                                                        : std::bit_cast<uint8>(42.0))
                << i;
    }
    EXPECT_EQ(expected[2], 0x7FF8000000000000ull);    // the signalling NaN
    // A quiet NaN keeps its payload when widened: 0x7FC12345 becomes 0x7FF82468A0000000.
    EXPECT_EQ(expected[3], std::bit_cast<uint8>(double(std::bit_cast<float>(0x7FC12345u))));
    EXPECT_EQ(std::bit_cast<double>(expected[13]), -123456.0);
    EXPECT_EQ(std::bit_cast<double>(expected[14]), 0.0);   // the text has no reading
    EXPECT_EQ(std::bit_cast<double>(expected[15]), -1.0);  // a true boolean
    // A copy of the record reads the same.
    Record copy(record);
    std::vector<double> out(22);
    copy.get_doubles(out.data(), out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint8>(out[i]), expected[i]) << i;
}

TEST(Record, RefusesDescriptionsItCannotHold)
{
    ValueFactory factory;
    // A null description is reported by the handle's own exception.
    EXPECT_THROW(Record(RecordDescHandle(), factory), Tev::SharedPtrException<RecordDesc>);
    EXPECT_THROW(Record(describe({{u"a", 8, {}}}), factory), ValueFactory::ExcUnsupportedValueType);
    // A string that takes over an element of another size would run past the buffer.
    try {
        // The try block is there to check the message as well as the type, so reaching the next
        // line has to be counted as a failure by hand.
        Record record(describe({{u"s", 11, {1}}, {u"s", 9, {2}}}), factory);
        ADD_FAILURE() << "a record whose values do not fit was built";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "the values of the record do not fit its length");
    }
}

TEST(Record, ReadsTheWireLayout)
{
    ValueFactory factory;
    RecordDescHandle desc = describe({{u"a", 6, {}}, {u"s", 11, {1}}, {u"s", 11, {2}}});
    for (bool with_mark : {false, true}) {
        Wire wire;
        wire.u4(42);
        if (with_mark)
            wire.u4(7);
        // After the stamp comes the length of the value bytes, 6: four for the number and two for
        // the string "hi".
        wire.i8(1234567890123).u4(6).bytes(Tev::Testing::bytes_from_hex("fffffffe6869"));
        auto message = wire.message(407);
        Record record(desc, factory);
        // A stale mark shows that reading a message without one sets it to 0 instead of leaving
        // it.
        record.set_file_mark_no(99);
        ASSERT_TRUE(record.read(message, with_mark));
        EXPECT_EQ(record.get_record_no(), 42u);
        EXPECT_EQ(record.get_file_mark_no(), with_mark ? 7u : 0u);
        EXPECT_EQ(record.get_stamp().get_count(), 1234567890123);
        double number;
        record.get_values()[0]->to_double(number);
        EXPECT_EQ(number, -2);
        std::ostringstream text;
        record.get_values()[1]->format(text);
        EXPECT_EQ(text.str(), "hi");

        // Every cut-off message is refused; the numbers read before the cut stay.
        for (std::size_t keep = 0; keep < wire.body().size(); ++keep) {
            auto cut = wire.message(407, keep);
            Record partial(desc, factory);
            EXPECT_FALSE(partial.read(cut, with_mark)) << keep;
            // The record number comes first and takes four bytes, so a cut at 3 leaves it 0 and a
            // cut at 4 already gives 42, although read returns false both times.
            EXPECT_EQ(partial.get_record_no(), keep >= 4 ? 42u : 0u) << keep;
        }
    }
}

TEST(Record, SetCopyAndCopyValues)
{
    ValueFactory factory;
    RecordDescHandle desc = describe({{u"a", 6, {}}, {u"s", 11, {1}}, {u"s", 11, {2}}});
    Record record(desc, factory);
    std::string bytes = Tev::Testing::bytes_from_hex("0000000761620011");
    // The record needs 4 + 2 = 6 bytes. A refused set changes neither the numbers nor the storage,
    // as the next two checks show.
    EXPECT_FALSE(record.set(1, 2, 3, bytes.data(), 5));   // one byte short
    EXPECT_EQ(record.get_record_no(), 0u);
    EXPECT_EQ(hex_of(record.get_storage(), record.get_storage_len()), "000000000000");
    EXPECT_TRUE(record.set(1, 2, 3, bytes.data(), uint4(bytes.size())));   // extra bytes are ignored
    EXPECT_EQ(hex_of(record.get_storage(), record.get_storage_len()), "000000076162");

    Record copy(record);
    EXPECT_EQ(copy.get_desc(), desc);
    EXPECT_EQ(copy.get_record_no(), 1u);
    EXPECT_EQ(copy.get_file_mark_no(), 2u);
    EXPECT_EQ(copy.get_stamp().get_count(), 3);
    ASSERT_EQ(copy.get_values().size(), 2u);
    EXPECT_NE(copy.get_storage(), record.get_storage());
    // The copy shares the description, but its values must point into its own buffer; otherwise
    // the set_text below would change the original.
    EXPECT_EQ(copy.get_values()[0]->get_data(), copy.get_storage());
    EXPECT_EQ(copy.get_values()[1]->get_data(), copy.get_storage() + 4);
    EXPECT_EQ(copy.get_values()[1]->get_size(), 2u);
    copy.get_values()[1]->set_text("z");
    std::ostringstream original;
    record.get_values()[1]->format(original);
    EXPECT_EQ(original.str(), "ab");

    Record other(desc, factory);
    other.copy_values(copy);
    EXPECT_EQ(other.get_record_no(), 1u);
    // The one-character text is padded with a zero byte to the string's two, and copy_values takes
    // the record number along with the bytes.
    EXPECT_EQ(hex_of(other.get_storage(), other.get_storage_len()), "000000077a00");

    // Equal descriptions are not enough: it must be the same one.
    Record stranger(describe({{u"a", 6, {}}, {u"s", 11, {1}}, {u"s", 11, {2}}}), factory);
    stranger.set_record_no(5);
    try {
        stranger.copy_values(record);
        ADD_FAILURE() << "copied between descriptions";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Cannot copy records with different meta-data");
    }
    // The descriptions are compared before anything is written, so the refused copy leaves the
    // number at 5.
    EXPECT_EQ(stranger.get_record_no(), 5u);
}

} // namespace
