// Summaries converted between catalogue major versions: which device types
// and version pairs convert with which converter, the values each family
// maps, and what a converted summary keeps of the old one.
#include "tunevo/summary/summary_converter.h"

#include "foundation/exceptions.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::ZirDate;
using Tev::Tunevo::ConfigSummary;
using Tev::Tunevo::LibraryManager;
using Tev::Tunevo::Setting;
using Tev::Tunevo::SummaryConverterBase;
using Tev::Tunevo::convert_summary;
using Tev::Tunevo::make_summary_converter;

// Holds the descriptions of the types converted here except 15 and 18, for which KvxConversion
// writes its own.
const char* const converter_library_dir = TEV_SOURCE_DIR "/standins/device_library/en/v2";

// The text put out is not the text read in: components after the first get a blank in front, so
// "2\n115200\n" comes back as "2\n 115200\n". Expected values below are in this second form.
std::string converted_text(const Setting& setting)
{
    Tev::OStrAscStream out;
    setting.format(out, false);
    return out.str().to_string();
}

// {identifier: plain text} of every setting.
std::map<int, std::string> texts_of(const ConfigSummary& summary)
{
    // The map drops the order, and of two settings with one identifier it keeps the last. The
    // order of converted settings is therefore checked apart, in
    // TheConvertedSummaryIsNewAndStamped.
    std::map<int, std::string> texts;
    for (const auto& setting : summary.get_settings())
        texts[setting->get_desc().get_identifier()] = converted_text(*setting);
    return texts;
}

// The summary of a device type and version with the settings' plain texts.
SharedPtr<ConfigSummary> summary_with(const SharedPtr<LibraryManager>& library, uint2 device_type, uint1 major,
                                      const std::vector<std::pair<uint2, std::string>>& values)
{
    // The major version chooses the catalogue, so the texts must suit the old version's
    // components. The settings are held in the order given, which some cases rely on.
    SharedPtr<ConfigSummary> summary(new ConfigSummary(library, device_type, major));
    for (const auto& [id, text] : values)
        summary->add_setting(id)->read_formatted_str(text.c_str(), false);
    return summary;
}

// Gives the message of the exception, or "no error" when the work succeeds, so that a refusal that
// did not happen fails the comparison with a readable text.
std::string refusal_of(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

TEST(SummaryConverterChoice, DeviceTypesAndVersionPairs)
{
    // Pointers to type_info may be stored, because the objects that typeid refers to live until
    // the program ends.
    struct ChoiceCase {
        uint2 device_type;
        uint1 from;
        uint1 to;
        const std::type_info* converter;   // null: refused
    };
    // Conversions have a direction and are not chained: type 1 goes from 2 to 3 but not back, and
    // type 15 has no way from 3 to 5 although 4 to 5 exists. An equal version is accepted for type
    // 44 but refused for type 14, so it is no general shortcut. The base class itself stands for a
    // conversion without mapping.
    const ChoiceCase cases[] = {
        {1, 2, 3, &typeid(Tev::Tunevo::ub760_two_to_three)},
        {3, 2, 3, &typeid(Tev::Tunevo::lf330_two_to_three)},
        {12, 4, 5, &typeid(Tev::Tunevo::kvx700_four_to_five)},
        {15, 4, 5, &typeid(Tev::Tunevo::kvx700_four_to_five)},
        {18, 4, 5, &typeid(Tev::Tunevo::kvx700_four_to_five)},
        {14, 7, 8, &typeid(SummaryConverterBase)},
        {14, 8, 7, &typeid(Tev::Tunevo::jx263_eight_to_seven)},
        {22, 0, 1, &typeid(SummaryConverterBase)},
        {44, 0, 9, &typeid(SummaryConverterBase)},
        {44, 5, 5, &typeid(SummaryConverterBase)},
        {51, 3, 1, &typeid(SummaryConverterBase)},
        {1, 3, 2, nullptr},
        {1, 2, 4, nullptr},
        {3, 3, 2, nullptr},
        {12, 5, 4, nullptr},
        {15, 3, 5, nullptr},
        {14, 8, 8, nullptr},
        {14, 6, 7, nullptr},
        {22, 1, 0, nullptr},
        {2, 2, 3, nullptr},
        {99, 1, 2, nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.device_type) + ": " + std::to_string(row.from) + " to " + std::to_string(row.to));
        if (row.converter) {
            auto converter = make_summary_converter(row.device_type, row.from, row.to);
            // typeid of the dereferenced pointer gives the type of the object behind it, here the
            // converter chosen. The type_info objects are compared by value, since their addresses
            // need not be unique.
            EXPECT_TRUE(typeid(*converter) == *row.converter) << typeid(*converter).name();
            EXPECT_EQ(converter->get_target_major_version(), row.to);
        } else {
            EXPECT_EQ(refusal_of([&] { make_summary_converter(row.device_type, row.from, row.to); }),
                      "There is no conversion defined between major version " + std::to_string(row.from) +
                          " and major version " + std::to_string(row.to) + " for this device.");
        }
    }
}

class SummaryConversion : public ::testing::Test {
protected:
    SharedPtr<LibraryManager> library{new LibraryManager(converter_library_dir)};
};

TEST_F(SummaryConversion, MovedCodesOfTheRadioAndTheLink)
{
    struct MovedCodeCase {
        uint2 device_type;
        uint2 identifier;
        const char* old_value;
        const char* new_value;
    };
    // The two devices move different codes. On type 1, 3 becomes 5, 4 becomes 6 and 5 becomes 7;
    // on type 3, code 3 stays while 4 becomes 6 and 6 becomes 8. One shared table for both would
    // be wrong for code 3.
    const MovedCodeCase cases[] = {
        // The UB760's QR I/O mode by meaning (the panel's mode codes).
        {1, 3, "0", "0"}, {1, 3, "2", "2"}, {1, 3, "3", "5"}, {1, 3, "4", "6"}, {1, 3, "5", "7"},
        {3, 2, "1", "1"}, {3, 2, "3", "3"}, {3, 2, "4", "6"}, {3, 2, "6", "8"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.device_type) + ": " + row.old_value);
        // The other setting of each is carried as it stands.
        auto summary = summary_with(library, row.device_type, 2,
                                    {{1, row.device_type == 1 ? "77" : "192.168.4.20"}, {row.identifier, row.old_value}});
        auto converted = convert_summary(*summary, 3);
        auto texts = texts_of(*converted);
        EXPECT_EQ(texts[row.identifier], row.new_value);
        EXPECT_EQ(texts[1], texts_of(*summary)[1]);
        EXPECT_EQ(texts_of(*summary)[row.identifier], row.old_value) << "the old summary is not changed";
    }
}

TEST_F(SummaryConversion, TheConvertedSummaryIsNewAndStamped)
{
    // Identifier 3 is added before 1 on purpose: a converted summary sorted by identifier would
    // fail the check of the order below.
    auto summary = summary_with(library, 1, 2, {{3, "4"}, {1, "9"}});
    summary->set_serial_no("A17");
    summary->set_timestamp(ZirDate::from_str("2020-01-01T00:00:00"));
    // Taken before the conversion, so a stamp copied from the old summary, which is from 2020,
    // would be too early and fail.
    ZirDate before = ZirDate::now();
    auto converted = convert_summary(*summary, 3);
    EXPECT_EQ(converted->get_device_type(), 1);
    EXPECT_EQ(converted->get_major_version(), 3);
    EXPECT_EQ(converted->get_minor_version(), 255);
    // The serial number is not carried over; the converted summary starts with an empty one, and
    // the old summary keeps A17.
    EXPECT_EQ(converted->get_serial_no(), "");
    EXPECT_LE(before, converted->get_timestamp());
    EXPECT_EQ(converted->get_catalog()->get_major_version(), 3);
    ASSERT_EQ(converted->get_settings().size(), 2u);
    EXPECT_EQ(converted->get_settings()[0]->get_desc().get_identifier(), 3) << "the old order";
    for (const auto& setting : converted->get_settings()) {
        EXPECT_EQ(setting->get_major_version(), 3);
        EXPECT_EQ(setting->get_minor_version(), 255);
        EXPECT_NE(setting.get(), summary->get_settings()[0].get());
    }
    EXPECT_EQ(summary->get_serial_no(), "A17");
    EXPECT_EQ(summary->get_major_version(), 2);
}

TEST_F(SummaryConversion, WithoutMappingEverySettingTravelsAsText)
{
    // 44 between any versions, 22 from 0 to 1, 14 from 7 to 8.
    auto server = summary_with(library, 44, 1, {{5, "19200\n"}, {8, "enable\n"}, {59, "3"}});
    // Type 44 is converted upwards and to its own version 1; the second is a real conversion too,
    // and must give equal texts.
    EXPECT_EQ(texts_of(*convert_summary(*server, 2)), texts_of(*server));
    EXPECT_EQ(texts_of(*convert_summary(*server, 1)), texts_of(*server));
    auto radio = summary_with(library, 22, 0, {{3, "12"}, {13, "38400"}});
    EXPECT_EQ(texts_of(*convert_summary(*radio, 1)), texts_of(*radio));
    // Mode 3 with setting 6 at 1 is the very pair that becomes mode 4 on the way from 8 to 7. In
    // this direction it has to stay 3.
    auto interface = summary_with(library, 14, 7, {{0, "3"}, {1, "8"}, {6, "1"}});
    EXPECT_EQ(texts_of(*convert_summary(*interface, 8)), (std::map<int, std::string>{{0, "3"}, {1, "8"}, {6, "1"}}))
        << "no mapping from 7 to 8";
}

TEST_F(SummaryConversion, TheInterfaceBackToSeven)
{
    struct BackToSevenCase {
        const char* what;
        std::vector<std::pair<uint2, std::string>> values;
        std::map<int, std::string> converted;   // empty: refused
    };
    // Mode 3 becomes 4 when setting 6 is there and not zero; another mode, a zero or no setting 6
    // leaves it alone. The rows put setting 6 both after and before setting 0, so the mapping has
    // to look at the whole summary and not just at what it has already passed. Address 8 is still
    // accepted and 9 refuses the conversion as a whole.
    const BackToSevenCase cases[] = {
        {"address 7", {{1, "7"}}, {{1, "7"}}},
        {"address 8", {{1, "8"}}, {{1, "8"}}},
        {"address 9", {{1, "9"}}, {}},
        {"channels set and mode 3", {{0, "3"}, {6, "1"}}, {{0, "4"}, {6, "1"}}},
        {"channels set first", {{6, "2"}, {0, "3"}, {1, "7"}}, {{0, "4"}, {1, "7"}, {6, "2"}}},
        {"no channels", {{0, "3"}, {6, "0"}}, {{0, "3"}, {6, "0"}}},
        {"channels set, another mode", {{0, "2"}, {6, "1"}}, {{0, "2"}, {6, "1"}}},
        {"no channels setting", {{0, "3"}}, {{0, "3"}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        auto summary = summary_with(library, 14, 8, row.values);
        // An empty map marks a refusal, so this table cannot express a conversion that yields no
        // settings.
        if (row.converted.empty()) {
            EXPECT_EQ(refusal_of([&] { convert_summary(*summary, 7); }),
                      "The summary is using an incompatible SDC address for this OS");
            continue;
        }
        EXPECT_EQ(texts_of(*convert_summary(*summary, 7)), row.converted);
    }
}

// A library of the other two KVX700 device types: protocol codes as signed
// numbers, a third component in the new ComPort1 setting, one setting the
// new catalogue dropped.
class KvxConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both types get the same two catalogues. From 4 to 5, setting 9 disappears, 56 gains a
        // third component, 57 loses its third and 58 stays the same, so the conversion meets
        // settings whose components do not match.
        for (int type : {15, 18}) {
            dir.write("lib/kvx" + std::to_string(type) + ".dd",
                      "<device-description model-no='KVX" + std::to_string(type) + "' device-type='" +
                          std::to_string(type) +
                          "'>"
                          "<setting-catalog major-version='4'>"
                          "<setting id='9' name='Dropped'><uint1 name='Dropped'/></setting>"
                          "<setting id='56' name='Port 1'><int2 name='Protocol'/><uint4 name='Baud'/></setting>"
                          "<setting id='57' name='Port 2'><int2 name='Protocol'/><uint4 name='Baud'/>"
                          "<uint1 name='Parity'/></setting>"
                          "<setting id='58' name='Port 3'><int2 name='Protocol'/></setting>"
                          "</setting-catalog>"
                          "<setting-catalog major-version='5'>"
                          "<setting id='56' name='Port 1'><int2 name='Protocol'/><uint4 name='Baud'/>"
                          "<uint1 name='Stop Bits'/></setting>"
                          "<setting id='57' name='Port 2'><int2 name='Protocol'/><uint4 name='Baud'/></setting>"
                          "<setting id='58' name='Port 3'><int2 name='Protocol'/></setting>"
                          "</setting-catalog></device-description>");
        }
        // Bound after the loop, so both descriptions are in the folder before a library is made
        // for it.
        library.bind(new LibraryManager((dir / "lib").string().c_str()));
    }

    // Declared before library and so destroyed after it, because members go in reverse order; the
    // folder outlasts the fixture's hold on the library.
    Tev::Testing::TempDir dir;
    SharedPtr<LibraryManager> library;
};

TEST_F(KvxConversion, ProtocolCodesOfBothPortsMove)
{
    struct KvxCase {
        const char* port_1;
        const char* port_2;
        const char* port_1_after;
        const char* port_2_after;
    };
    // Codes up to 5, negative ones included, stay; 6 becomes 9 and 7 becomes 10. Comparing the
    // codes as unsigned numbers would move -1 and -200 as well. The new third component of setting
    // 56 is filled with 0, and the third value of 57 is dropped.
    const KvxCase cases[] = {
        {"5\n9600\n", "0\n1200\n2\n", "5\n 9600\n 0\n", "0\n 1200\n"},
        {"6\n19200\n", "7\n300\n1\n", "9\n 19200\n 0\n", "10\n 300\n"},
        {"-1\n38400\n", "-200\n0\n0\n", "-1\n 38400\n 0\n", "-200\n 0\n"},
    };
    for (int type : {15, 18}) {
        for (const auto& row : cases) {
            SCOPED_TRACE(std::to_string(type) + ": " + row.port_1);
            // Port 3 has the same code but no mapping.
            auto summary = summary_with(library, uint2(type), 4, {{9, "4"}, {56, row.port_1}, {57, row.port_2}, {58, "6"}});
            auto converted = convert_summary(*summary, 5);
            // Setting 9 has no place in the new catalogue and is left out without an error, and
            // the 6 of setting 58 stays although the same code moves in 56 and 57.
            EXPECT_EQ(texts_of(*converted),
                      (std::map<int, std::string>{{56, row.port_1_after}, {57, row.port_2_after}, {58, "6"}}));
        }
    }
}

TEST_F(SummaryConversion, TheDataloggerFromFourToFive)
{
    // The PPP setting's port codes: up to 5 they stay, COM1 moves from 6 to
    // 9; its other components are carried as they were.
    auto summary = summary_with(library, 12, 4,
                                {{3, "12"}, {56, "6\n10.1.2.3\n\nuser\npw\nATDT\nCONNECT\n"}, {57, "2\n115200\n"}});
    auto converted = convert_summary(*summary, 5);
    // The empty third component must stay empty in its place, or the texts after it would shift by
    // one. Text components end with two line ends in this form, the number and the address with
    // one.
    EXPECT_EQ(texts_of(*converted),
              (std::map<int, std::string>{{3, "12"},
                                          {56, "9\n 10.1.2.3\n \n\n user\n\n pw\n\n ATDT\n\n CONNECT\n\n"},
                                          {57, "2\n 115200\n"}}));
    summary = summary_with(library, 12, 4, {{56, "5\n\n\n\n\n\n\n"}});
    EXPECT_EQ(texts_of(*convert_summary(*summary, 5)),
              (std::map<int, std::string>{{56, "5\n 0.0.0.0\n \n\n \n\n \n\n \n\n \n\n"}}));
}

} // namespace
