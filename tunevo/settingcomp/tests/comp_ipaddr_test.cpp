/*
 * Puts IPv4, IPv6 and either-family address components through text, binary, JSON and typed
 * access, above all to see that text which is only partly an address is refused. The IPv4 kind
 * works as a 32-bit number, and the IPv6 kind can carry a prefix length beside its address. What
 * the two parsers accept is compared with Python's ipaddress module, so that test starts a Python
 * process. Targets are given another address before a change, which lets a leftover value show.
 */
#include "tunevo/settingcomp/comp_ipaddr.h"

#include "foundation/exceptions.h"
#include "testsupport/process.h"
#include "tunevo/settingcomp/tests/support/comp_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Tev::Tunevo::SettingComp;
using namespace Tev::Tunevo::SettingComp::Testing;
using Tev::SharedPtr;

const char* const v4_xml = "<ipaddr name='Ip'/>";
const char* const v6_xml = "<ipaddr6 name='Ip6'/>";
// With include-net-size the component also holds a prefix length. It starts at 64 and adds one
// byte after the 16 address bytes in the binary form.
const char* const v6_net_xml = "<ipaddr6 name='Ip6' include-net-size='1'/>";

TEST(IpAddrComponents, DottedAndDecimalForms)
{
    SharedPtr<CompBase> comp = comp_of(v4_xml);
    read_text(*comp, "192.168.1.2", true);
    // The first part is the highest byte: 192 * 16777216 + 168 * 65536 + 1 * 256 + 2 = 3232235778,
    // which is c0a80102 in the binary form.
    EXPECT_EQ(text_of(*comp, false), "3232235778");
    EXPECT_EQ(text_of(*comp, true), "192.168.1.2");
    EXPECT_EQ(binary_of(*comp), "c0a80102");
    EXPECT_EQ(json_of(*comp), "[3232235778]");
    // as-string changes the plain text, binary and JSON forms, while the address is still handed
    // over as a number through set_uint4.
    SharedPtr<CompBase> text_kind = comp_of("<ipaddr name='Ip' as-string='true'/>");
    text_kind->set_uint4(comp->get_uint4());
    EXPECT_EQ(text_of(*text_kind, false), "192.168.1.2");
    // The characters of the dotted text and a closing zero byte take the place of the four address
    // bytes.
    EXPECT_EQ(binary_of(*text_kind), "3139322e3136382e312e3200");
    EXPECT_EQ(json_of(*text_kind), "[\"192.168.1.2\"]");
    for (const char* form : {"binary", "json"}) {
        SharedPtr<CompBase> back = comp_of("<ipaddr name='Ip' as-string='true'/>");
        back->set_has_changed(false);
        if (std::string(form) == "binary")
            read_binary(*back, binary_of(*text_kind));
        else
            read_json(*back, json_of(*text_kind));
        EXPECT_EQ(back->get_uint4(), comp->get_uint4()) << form;
        EXPECT_FALSE(back->get_has_changed()) << form;
    }
    EXPECT_NE(json_of(*desc_of("<ipaddr name='Ip' as-string='1'/>")).find("\"as_string\": true"), std::string::npos);

    struct Case {
        const char* xml;
        const char* text;
        bool readable;
        const char* outcome;
    } cases[] = {
        {v4_xml, "10.0.0.255", true, "stored: 10.0.0.255"},
        {v4_xml, "  \t", true, "stored: 0.0.0.0"},   // nothing is the empty address
        {v4_xml, "10.0.0.256", true, "invalid_argument: Ip"},
        {v4_xml, "10,0,0,1", true, "invalid_argument: Ip"},
        {v4_xml, "10.0.0", true, "invalid_argument: Ip"},   // never a partial address as 0.0.0.0
        {v4_xml, "12", true, "invalid_argument: Ip"},
        {v4_xml, "a.b.c.d", true, "invalid_argument: Ip"},
        {v4_xml, "167772161", false, "stored: 10.0.0.1"},
        {v4_xml, "", false, "invalid_argument: Ip"},
        {v4_xml, "x", false, "invalid_argument: Ip"},
        // A dotted address in the number form (a catalogue's default) is the
        // address, never its first part taken as a number.
        {v4_xml, "255.255.255.0", false, "stored: 255.255.255.0"},
        {v4_xml, "255.255.256.0", false, "invalid_argument: Ip"},
        {v4_xml, "10.0.0", false, "invalid_argument: Ip"},
        {v4_xml, "256.0.0.1", false, "invalid_argument: Ip"},
        {"<ipaddr name='Ip' as-string='1'/>", "10.1.2.3", false, "stored: 10.1.2.3"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> target = comp_of(c.xml);
        target->set_uint4(0x01020304);
        // The last argument asks for the outcome in the readable form, which is why number input
        // is compared as a dotted address.
        EXPECT_EQ(outcome_of(*target, [&](CompBase& x) { read_text(x, c.text, c.readable); }, true), c.outcome) << c.text;
    }
    EXPECT_THROW(comp->get_int4(), InvalidComponentConversion);
    EXPECT_THROW(comp->get_int8(), InvalidComponentConversion);
    EXPECT_EQ(attempt(*comp, [](CompBase& x) { read_json(x, "[\"1.2.3.4\"]"); }).kind, "bad_cast");
}

TEST(IpAddrComponents, AcceptedTextAgreesWithPythonsIpaddress)
{
    const char* v4[] = {"0.0.0.0", "10.1.2.3", "255.255.255.255", "1.2.3.256", "1.2.3", "1..2.3",
                        "12", "1.2.3.-4", "::1"};
    // The list also holds plain IPv4 texts, which the IPv6 kind has to refuse as Python's
    // IPv6Address does.
    const char* v6[] = {"::", "::1", "fe80::1", "2001:db8::8a2e:370:7334", "2001:DB8:0:0:0:0:0:1",
                        "::ffff:10.1.2.3", "1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8:9", "fe80::1::2", "12345::1",
                        "fe80::g", "10.1.2.3", "1"};
    // Both sides write one line for each address in the same order, so the outputs can be compared
    // line by line and a single Python process answers for all of them.
    std::string ours, program = "import ipaddress\n";
    // The numbers compared: IPv4 as the 32-bit value, IPv6 as its 16 bytes.
    auto ask = [&](const char* cls, const char* text) {
        program += std::string("try:\n    a = ipaddress.") + cls + "('" + text + "')\n"
                   "    print(int(a) if a.version == 4 else a.packed.hex())\n"
                   "except ValueError:\n    print('refused')\n";
    };
    for (const char* text : v4) {
        SharedPtr<CompBase> comp = comp_of(v4_xml);
        // Whatever std::exception is thrown counts as a refusal, because only acceptance is
        // compared here and not the reason.
        try {
            read_text(*comp, text, true);
            ours += text_of(*comp, false) + "\n";
        } catch (const std::exception&) {
            ours += "refused\n";
        }
        ask("IPv4Address", text);
    }
    for (const char* text : v6) {
        SharedPtr<CompBase> comp = comp_of(v6_xml);
        try {
            read_text(*comp, text, false);
            ours += binary_of(*comp) + "\n";
        } catch (const std::exception&) {
            ours += "refused\n";
        }
        ask("IPv6Address", text);
    }
    auto py = Tev::Testing::run_python(program);
    ASSERT_EQ(py.exit_code, 0) << py.err;
    auto expected = Tev::Testing::lines_of(py.out), got = Tev::Testing::lines_of(ours);
    // Both lists are indexed below, so their lengths have to agree first.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The nine IPv4 texts were asked first, so result 9 belongs to the first IPv6 text.
        const char* text = i < std::size(v4) ? v4[i] : v6[i - std::size(v4)];
        EXPECT_EQ(got[i], expected[i]) << text;
    }
}

TEST(IpAddr6Components, TextPrefixAndBinaryForms)
{
    EXPECT_EQ(text_of(*comp_of(v6_xml), false), "");
    EXPECT_EQ(text_of(*comp_of(v6_net_xml), false), "/64");
    struct Case {
        const char* xml;
        // The prefix may be at most 128. 99999999999 does not fit 32 bits and is refused like 200
        // instead of wrapping to a small number. A prefix without an address is allowed, but a
        // kind without a net size takes no prefix at all.
        const char* text;
        const char* outcome;
    } cases[] = {
        {v6_net_xml, "fe80::1/48", "stored: fe80::1/48"},
        {v6_net_xml, " fe80::1 ", "stored: fe80::1/64"},   // no prefix: 64 again
        {v6_net_xml, "fe80::1/", "stored: fe80::1/64"},
        {v6_net_xml, "fe80::1/128", "stored: fe80::1/128"},
        {v6_net_xml, "fe80::1/200", "invalid_argument: invalid network size specified"},
        {v6_net_xml, "fe80::1/99999999999", "invalid_argument: invalid network size specified"},
        {v6_xml, "fe80::1/48", "invalid_argument: invalid IPv6 address"},
        {v6_xml, "", "stored: "},
        {v6_net_xml, "/32", "stored: /32"},
        // Never an address made of part of the text, nor an IPv4 reading.
        {v6_xml, "zz", "invalid_argument: invalid IPv6 address"},
        {v6_xml, "fe80::1x", "invalid_argument: invalid IPv6 address"},
        {v6_net_xml, "fe80::1/48x", "invalid_argument: invalid IPv6 address"},
        {v6_xml, "10.1.2.3", "invalid_argument: invalid IPv6 address"},
        {v6_xml, "1", "invalid_argument: invalid IPv6 address"},
        {v6_xml, "fe80:::1", "MsgExcept: address resolution failed"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        // Gives the component an address first, so that empty text has to clear it and not merely
        // leave a new component empty.
        read_text(*comp, "2001:db8::5", false);
        std::string outcome = outcome_of(*comp, [&](CompBase& x) { read_text(x, c.text, false); }, true);
        // Compares only as many characters as the row gives, so a refusal may go on with further
        // detail.
        EXPECT_EQ(outcome.substr(0, std::string(c.outcome).size()), c.outcome) << c.xml << " " << c.text;
    }

    SharedPtr<CompBase> comp = comp_of(v6_net_xml);
    read_text(*comp, "2001:db8::1/56", false);
    // The last byte is the prefix: 0x38 is 56.
    EXPECT_EQ(binary_of(*comp), "20010db8000000000000000000000001" "38");
    EXPECT_EQ(json_of(*comp), "[\"2001:db8::1/56\"]");
    SharedPtr<CompBase> back = comp_of(v6_net_xml);
    read_binary(*back, binary_of(*comp));
    EXPECT_EQ(text_of(*back, false), "2001:db8::1/56");
    read_json(*back, "[\"::1/8\"]");
    EXPECT_EQ(text_of(*back, false), "::1/8");
    EXPECT_EQ(binary_of(*comp_of(v6_xml)), std::string(32, '0'));   // no address: zeros
    SharedPtr<CompBase> text_kind = comp_of("<ipaddr6 name='Ip6' as-string='1'/>");
    read_text(*text_kind, "fe80::2", false);
    EXPECT_EQ(binary_of(*text_kind), "666538303a3a3200");
    EXPECT_EQ(json_of(*text_kind), "[\"fe80::2\"]");
    // Four bytes are too few for the 16 of an address.
    EXPECT_EQ(attempt(*back, [](CompBase& x) { read_binary(x, "20010db8"); }).kind, "read_error");
    EXPECT_EQ(attempt(*back, [](CompBase& x) { read_json(x, "[1]"); }).kind, "bad_cast");
    EXPECT_THROW(back->get_uint4(), InvalidComponentConversion);
}

TEST(IpAddrAnyComponents, WholeAddressesOfEitherFamily)
{
    struct Case {
        const char* text;
        bool accepted;
    } cases[] = {{"", true},         {"10.1.2.3", true},    {"fe80::1", true},
                 {"10.1.2", false},  {"10.1.2.300", false}, {"host", false}};
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of("<ipaddrany name='Any'/>");
        comp->set_formatted("1.1.1.1", true);
        Attempt result = attempt(*comp, [&](CompBase& x) { read_text(x, c.text, false); });
        EXPECT_EQ(result.kind, c.accepted ? "stored" : "invalid_argument") << c.text;
        // A device that sends such text is refused alike.
        SharedPtr<CompBase> from_device = comp_of("<ipaddrany name='Any'/>");
        // Spells the text as hex digits for read_binary, and the "00" added later ends the string.
        // The cast to unsigned char keeps a byte above 127 from being sign-extended to more than
        // the two digits that fit the buffer.
        std::string hex;
        for (const char* p = c.text; *p; ++p) {
            char byte[3];
            std::snprintf(byte, sizeof byte, "%02x", unsigned(static_cast<unsigned char>(*p)));
            hex += byte;
        }
        Attempt read = attempt(*from_device, [&](CompBase& x) { read_binary(x, hex + "00"); });
        EXPECT_EQ(read.kind, c.accepted ? "stored" : "invalid_argument") << c.text;
        if (c.accepted) {
            // Accepted text leaves in the bytes it came in, without being rewritten to another
            // spelling of the address.
            EXPECT_EQ(binary_of(*from_device), hex + "00");
            EXPECT_EQ(json_of(*from_device), std::string("[\"") + c.text + "\"]");
        }
    }
    SharedPtr<CompBase> comp = comp_of("<ipaddrany name='Any'/>");
    // With false the text is taken as it is; with true the same method checks it and refuses
    // "10.1".
    comp->set_formatted("anything", false);
    EXPECT_EQ(comp->get_formatted().to_string(), "anything");
    EXPECT_THROW(comp->set_formatted("10.1", true), std::invalid_argument);
}

} // namespace
