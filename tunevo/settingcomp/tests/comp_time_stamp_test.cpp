#include "tunevo/settingcomp/comp_time_stamp.h"

#include "testsupport/process.h"
#include "tunevo/settingcomp/tests/support/comp_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Tev::Tunevo::SettingComp;
using namespace Tev::Tunevo::SettingComp::Testing;
using Tev::SharedPtr;

const char* const sec_xml = "<time-stamp name='T' representation='sec'/>";
const char* const nsec_xml = "<time-stamp name='T' representation='NSEC'/>";

TEST(TimeStampDescriptions, RepresentationIsRequired)
{
    EXPECT_EQ(dynamic_cast<const TimeStampDesc&>(*desc_of(nsec_xml)).get_representation(), TimeStampDesc::nsec);
    EXPECT_NE(json_of(*desc_of(nsec_xml)).find("\"representation\": \"nsec\""), std::string::npos);
    for (const char* xml : {"<time-stamp name='T'/>", "<time-stamp name='T' representation='ms'/>"})
        EXPECT_EQ(read_error(xml), "invalid time stamp representation specified") << xml;
}

TEST(TimeStampForms, EveryFormOfATime)
{
    struct Case {
        const char* xml;
        const char* readable;   // set through the readable form
        const char* readable_back;
        const char* plain;
        const char* bytes;
    } cases[] = {
        {nsec_xml, "1990-01-01 00:00:00.5", "1990-01-01T00:00:00.5", "0 500000000", "000000001dcd6500"},
        {sec_xml, "1990-01-01 00:00:00.5", "1990-01-01T00:00:00.5", "0", "00000000"},
        {nsec_xml, "2000-01-01", "2000-01-01T00:00:00", "315532800 0", "12cea60000000000"},
        // Before 1990 the seconds are whole seconds below the time, so the
        // nanoseconds of that second add up to it again.
        {nsec_xml, "1989-12-31 23:59:59.25", "1989-12-31T23:59:59.25", "-1 250000000", "ffffffff0ee6b280"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        read_text(*comp, c.readable, true);
        EXPECT_TRUE(comp->get_has_changed());
        EXPECT_EQ(text_of(*comp, true), c.readable_back) << c.readable;
        EXPECT_EQ(text_of(*comp, false), c.plain) << c.readable;
        EXPECT_EQ(binary_of(*comp), c.bytes) << c.readable;

        // Binary, plain text and JSON read back to the same forms.
        SharedPtr<CompBase> from_binary = comp_of(c.xml);
        from_binary->set_has_changed(false);
        read_binary(*from_binary, c.bytes);
        EXPECT_FALSE(from_binary->get_has_changed());
        EXPECT_EQ(text_of(*from_binary, false), c.plain);
        SharedPtr<CompBase> from_plain = comp_of(c.xml);
        read_text(*from_plain, c.plain, false);
        EXPECT_EQ(binary_of(*from_plain), c.bytes);
        SharedPtr<CompBase> from_json = comp_of(c.xml);
        read_json(*from_json, json_of(*comp));
        EXPECT_EQ(from_json->get_int8(), comp->get_int8()) << json_of(*comp);
    }
}

TEST(TimeStampForms, SecondsCountFromNineteenNinetyAsPythonsDatetimeSays)
{
    const char* dates[] = {"1990-01-01 00:00:00", "2000-01-01 00:00:00", "2024-02-29 12:34:56",
                           "1970-01-01 00:00:00", "2058-01-19 03:14:07"};
    std::string ours, program = "import datetime\nbase = datetime.datetime(1990, 1, 1)\n";
    for (const char* date : dates) {
        SharedPtr<CompBase> comp = comp_of(sec_xml);
        read_text(*comp, date, true);
        ours += text_of(*comp, false) + "\n";
        program += std::string("print(int((datetime.datetime.fromisoformat('") + date + "') - base).total_seconds()))\n";
    }
    auto py = Tev::Testing::run_python(program);
    ASSERT_EQ(py.exit_code, 0) << py.err;
    EXPECT_EQ(ours, py.out);
}

TEST(TimeStampText, RefusalsKeepTheTime)
{
    struct Case {
        const char* xml;
        const char* text;
        bool readable;
        const char* kind;
        const char* what;
    } cases[] = {
        {nsec_xml, "soon", true, "MsgExcept", "Unknown date format"},
        {sec_xml, "x", false, "invalid_argument", "T"},
        {nsec_xml, "12", false, "invalid_argument", "T"},
        {sec_xml, "3000000000", false, "invalid_argument", "T"},
        // A time whose seconds the binary form cannot hold.
        {sec_xml, "2100-01-01", true, "out_of_range", "T"},
        {sec_xml, "1920-01-01", true, "out_of_range", "T"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        comp->set_int8(123456789);
        Attempt result = attempt(*comp, [&](CompBase& x) { read_text(x, c.text, c.readable); });
        EXPECT_EQ(result.kind, c.kind) << c.text;
        EXPECT_EQ(result.text, c.what) << c.text;
    }
    SharedPtr<CompBase> comp = comp_of(nsec_xml);
    EXPECT_EQ(attempt(*comp, [](CompBase& x) { x.set_int8(int8(4000000000LL) * 1000000000LL); }).kind, "out_of_range");
    EXPECT_EQ(attempt(*comp, [](CompBase& x) { read_json(x, "[12]"); }).kind, "bad_cast");
    EXPECT_EQ(attempt(*comp, [](CompBase& x) { read_binary(x, "000000010000"); }).kind, "read_error");
    comp->set_int8(-7);
    EXPECT_EQ(comp->get_int8(), -7);
    EXPECT_THROW(comp->get_int4(), InvalidComponentConversion);
    EXPECT_THROW(comp->get_double(), InvalidComponentConversion);
}

} // namespace
