// The text, address, bit-field, time, array and key kinds in whole settings,
// read from a catalogue fragment through the factory: each setting's text
// and binary forms read back to the same setting.
#include "tunevo/settings/setting.h"

#include "testsupport/hex.h"
#include "tunevo/protocol/message.h"
#include "tunevo/settings/tests/support/setting_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Tunevo;
using namespace Tev::Tunevo::Testing;
using Tev::SharedPtr;

std::string binary_of(Setting& setting)
{
    SharedPtr<Message> message(new Message);
    setting.write_message(message);
    return Tev::Testing::hex_of(message->get_storage() + Message::header_size, message->length() - Message::header_size);
}

void read_binary(Setting& setting, const std::string& hex)
{
    std::string bytes = Tev::Testing::bytes_from_hex(hex);
    SharedPtr<Message> message(new Message);
    message->add_bytes(bytes.data(), uint4(bytes.size()));
    setting.read_message(message);
}

TEST(CatalogueKinds, WholeSettingsOfEveryOtherKindReadBack)
{
    struct Case {
        const char* what;
        const char* xml;
        std::vector<uint4> codes;                 // of one level
        std::vector<std::string> values;          // readable text of each component, level by level
        const char* bytes;
    } cases[] = {
        {"texts",
         "<setting id='1' name='Texts' repeat-count='2'><string name='host' length='16'/>"
         "<url-address name='url' max-length='20'/>"
         "<choice name='mode' length='4'><item name='On' value='1'/><item name='Off' value='0'/></choice></setting>",
         {13, 23, 14},
         {"logger a", "http://x/y", "Off", "b", "ftp://z", "On"},
         "6c6f676765722061" "00" "687474703a2f2f782f79" "00" "3000" "6200" "6674703a2f2f7a00" "3100"},
        {"bit fields share a byte per group, per level",
         "<setting id='2' name='Bits' repeat-count='2'><bitfield name='a' size='2'/><bitfield name='b' size='3'/>"
         "<bitfield name='c' size='3'/><uint1 name='u'/><bitfield name='d' size='4' reverse='1'/></setting>",
         {15, 15, 15, 1, 15},
         {"2", "5", "6", "9", "15", "1", "0", "7", "200", "3"},
         "ae" "09" "0f" "47" "c8" "03"},
        {"addresses and a time",
         "<setting id='3' name='Net'><ipaddr name='v4'/><ipaddr6 name='v6' include-net-size='1'/>"
         "<time-stamp name='t' representation='nsec'/><ipaddrany name='any'/></setting>",
         {16, 21, 24, 25},
         {"10.1.2.3", "fe80::7/10", "2001-02-03T04:05:06.5", "2001:db8::1"},
         "0a010203" "fe800000000000000000000000000007" "0a" "14dce5f2" "1dcd6500" "323030313a6462383a3a3100"},
        // Kinds whose text runs over lines stand alone: in a setting of
        // several components each component's text ends at a line feed.
        {"an array", "<setting id='4' name='Calibration'><md-float-array name='table'/></setting>",
         {19},
         {"[[1 2]\r\n[3 4]]"},
         "00000002" "00000002" "00000000" "3f800000" "40000000" "40400000" "40800000"},
        {"a key", "<setting id='5' name='Key'><tls-private-key name='key'/></setting>",
         {17},
         {"-----BEGIN EC PRIVATE KEY-----\nAB\n-----END EC PRIVATE KEY-----\n"},
         "003f" "2d2d2d2d2d424547494e2045432050524956415445204b45592d2d2d2d2d0a41420a"
         "2d2d2d2d2d454e442045432050524956415445204b45592d2d2d2d2d0a"},
        {"certificates", "<setting id='6' name='Chain'><tls-certificate name='chain' requires-der='1'/></setting>",
         {18},
         {"-----BEGIN CERTIFICATE-----\nWlpa\n-----END CERTIFICATE-----\n"
          "-----BEGIN CERTIFICATE-----\nAAEC\n-----END CERTIFICATE-----\n"},
         "00035a5a5a" "0003000102" "0000"},
    };
    for (const auto& c : cases) {
        SharedPtr<Setting> setting = setting_of(c.xml);
        uint4 per_level = uint4(c.codes.size());
        while (setting->size() < c.values.size())
            setting->add_repeat();
        for (uint4 i = 0; i < setting->size(); ++i) {
            EXPECT_EQ(setting->get_component(i)->get_component_type(), c.codes[i % per_level]) << c.what << " " << i;
            setting->read_component_formatted_str(c.values[i].c_str(), i, true);
        }
        std::string bytes = binary_of(*setting);
        EXPECT_EQ(bytes, c.bytes) << c.what;

        // Plain text and binary forms read back to the same setting.
        for (const char* form : {"plain", "readable", "binary"}) {
            SharedPtr<Setting> back = setting_of(c.xml);
            if (std::string(form) == "binary")
                read_binary(*back, bytes);
            else
                back->read_formatted_str(text_of(*setting, std::string(form) == "readable").c_str(),
                                         std::string(form) == "readable");
            EXPECT_EQ(binary_of(*back), bytes) << c.what << " from the " << form << " form";
            EXPECT_EQ(text_of(*back, false), text_of(*setting, false)) << c.what << " from the " << form << " form";
        }
        // Copies and single levels carry every kind's value, bit fields included.
        Setting copy(*setting);
        EXPECT_EQ(binary_of(copy), bytes) << c.what;
        uint4 last = uint4(c.values.size() / per_level - 1);
        Setting last_level(*setting, last);
        std::string last_bytes = binary_of(last_level);
        Setting level_copy(*setting);
        level_copy.copy_level(*setting, 0, last);
        EXPECT_EQ(binary_of(level_copy).substr(0, last_bytes.size()), last_bytes) << c.what;
    }
}

} // namespace
