// Fuzzing entry point of the setting readers: the plain and readable text
// forms and the binary form, over a small catalogue of settings with every
// component kind, prefixes, postfixes and repeat levels.
//
// Input: the first byte picks the setting, the second the form ('p' plain,
// 'r' readable, anything else binary); the rest is read. Any input either
// reads or raises an exception derived from std::exception, and then leaves
// the setting as it was. What reads is written, read again and written again:
// the two texts (or byte strings) must be equal.
#include "foundation/exceptions.h"
#include "foundation/xml.h"
#include "tunevo/protocol/message.h"
#include "tunevo/settings/setting.h"
#include "tunevo/settings/setting_desc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Tunevo::Message;
using Tev::Tunevo::Setting;
using Tev::Tunevo::SettingDesc;

const char catalogue[] = R"(<settings>
  <setting id="1" name="Port"><uint2 name="port" min="1" max="65000"/></setting>
  <setting id="2" name="Channels" repeat-count="4">
    <int1 name="gain" min="-8" max="8"/>
    <enum name="mode"><item name="Off" value="0"/><item name="On" value="1"/><item name="Auto" value="2" min-minor="3"/></enum>
    <float name="scale" format-prefix="x" format-postfix=";"/>
  </setting>
  <setting id="3" name="Offsets" repeat-count="3">
    <enumi2 name="offset" case-sensitive="true"><item name="Low" value="-300"/><item name="High" value="300"/></enumi2>
  </setting>
  <setting id="4" name="Unit" repeat-count="2">
    <serial-no name="serial"/><double name="rate" digits="3" max="1e6" format-postfix=" Hz"/>
  </setting>
  <setting id="5" name="Flags">
    <bool name="on" format-prefix="on=" format-postfix=","/><int4 name="count"/><uint4 name="total"/>
    <enumi4 name="size"><item name="Small" value="1"/><item name="Big" value="100000" min-minor="2"/></enumi4>
  </setting>
  <setting id="6" name="Texts" repeat-count="3">
    <string name="host" length="12"/><url-address name="url" max-length="16"/>
    <choice name="mode" length="3" accept-current-value="1"><item name="On" value="1"/><item name="Off" value="0"/></choice>
  </setting>
  <setting id="7" name="Bits" repeat-count="2">
    <bitfield name="a" size="3"/><bitfield name="b" size="7" reverse="1"/><bitfield name="c" size="9"/>
    <ssid name="net" pick="1" ssid-pos="0" dbm-pos="1" encrypted-pos="2"/>
  </setting>
  <setting id="8" name="Net" repeat-count="2">
    <ipaddr name="v4"/><ipaddr name="v4s" as-string="1"/><ipaddr6 name="v6" include-net-size="1"/>
    <time-stamp name="t" representation="nsec"/><ipaddrany name="any"/>
  </setting>
  <setting id="9" name="Table"><md-float-array name="table"/></setting>
  <setting id="10" name="Key"><tls-private-key name="key"/></setting>
  <setting id="11" name="Chain"><tls-certificate name="chain"/></setting>
  <setting id="12" name="Stamp" repeat-count="3"><time-stamp name="t" representation="sec"/></setting>
</settings>)";

const std::vector<SharedPtr<SettingDesc>>& descriptions()
{
    static const std::vector<SharedPtr<SettingDesc>>* const all = [] {
        auto* list = new std::vector<SharedPtr<SettingDesc>>;
        Tev::Xml::Element root{StrUni()};
        Tev::IBuffStream in(catalogue, sizeof catalogue - 1);
        root.input(in);
        for (const auto& element : root) {
            SharedPtr<SettingDesc> desc(new SettingDesc);
            desc->read(*element, "");
            list->push_back(desc);
        }
        return list;
    }();
    return *all;
}

std::string text_of(const Setting& setting, bool readable)
{
    Tev::OStrAscStream out;
    setting.format(out, readable);
    return out.str().to_string();
}

std::string bytes_of(Setting& setting)
{
    SharedPtr<Message> message(new Message);
    setting.write_message(message);
    return std::string(reinterpret_cast<const char*>(message->get_storage()) + Message::header_size,
                       message->length() - Message::header_size);
}

SharedPtr<Message> message_of(const std::string& bytes)
{
    SharedPtr<Message> message(new Message);
    message->add_bytes(bytes.data(), uint4(bytes.size()));
    return message;
}

// A setting in a known state: two levels of first values where it repeats.
SharedPtr<Setting> fresh(const SharedPtr<SettingDesc>& desc)
{
    SharedPtr<Setting> setting(new Setting(desc));
    setting->set_version(3, 2);
    setting->add_repeat();
    setting->add_repeat();
    return setting;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const auto& all = descriptions();
    const SharedPtr<SettingDesc>& desc = all[data[0] % all.size()];
    const char form = char(data[1]);
    const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
    SharedPtr<Setting> setting = fresh(desc);
    const std::string before = bytes_of(*setting);

    if (form == 'p' || form == 'r') {
        bool readable = form == 'r';
        try {
            setting->read_formatted_str(StrAsc(input.data(), uint4(input.size())), readable);
        } catch (const std::exception&) {
            check(bytes_of(*setting) == before);
            return 0;
        }
        std::string once = text_of(*setting, readable);
        SharedPtr<Setting> again = fresh(desc);
        again->read_formatted_str(StrAsc(once.data(), uint4(once.size())), readable);   // our own text must read
        check(text_of(*again, readable) == once);
        return 0;
    }

    try {
        setting->read_message(message_of(input));
    } catch (const std::exception&) {
        check(bytes_of(*setting) == before);
        return 0;
    }
    std::string once = bytes_of(*setting);
    SharedPtr<Setting> again = fresh(desc);
    again->read_message(message_of(once));
    check(bytes_of(*again) == once);
    return 0;
}
