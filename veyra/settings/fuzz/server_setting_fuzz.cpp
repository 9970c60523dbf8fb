// Fuzzing entry point of the server setting readers: the binary, text and
// JSON forms of every type the three factories make, and settings lists.
//
// Input: the first byte picks the factory (its remainder by 3: 0 devices, 1
// the server, 2 collect areas),
// the second the identifier, the third the form ('t' text, 'j' JSON, 'l' a
// settings list read with that factory, anything else binary); the rest is
// read. No reader throws. What reads as binary is written, read again and
// written again: the two byte strings must be equal; what reads as text or
// JSON is written as binary and its text and JSON read back (a text may hold
// braces or quotes that its own form cannot group, so only that it reads
// without failing is checked for text).
#include "veyra/settings/setting_factories.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using Tev::Messaging::Message;
using Veyra::SettingHandle;

const char* const fuzz_key = "00112233445566778899AABBCCDDEEFF";

std::string bytes_of(const Veyra::Setting& setting)
{
    Message message;
    setting.write(message);
    return std::string(reinterpret_cast<const char*>(message.get_storage()) + Message::header_size,
                       message.length() - Message::header_size);
}

Message message_of(const std::string& bytes)
{
    Message message;
    message.add_bytes(bytes.data(), uint4(bytes.size()));
    return message;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The setting's bytes read back into a fresh one give the same bytes.
void check_binary_round_trip(Veyra::SettingFactory& factory, const Veyra::Setting& setting)
{
    std::string const once = bytes_of(setting);
    SettingHandle again = factory.make_setting(setting.get_identifier());
    Message in = message_of(once);
    check(again->read(in));
    check(bytes_of(*again) == once);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    static Veyra::Device::DeviceSettingFactory device;
    static Veyra::Harvex::HarvexSettingFactory harvex(fuzz_key);
    static Veyra::Device::CollectArea::CollectAreaSettingFactory area;
    Veyra::SettingFactory* const factories[] = {&device, &harvex, &area};
    Veyra::SettingFactory& factory = *factories[data[0] % 3];
    char const form = char(data[2]);
    std::string const input(reinterpret_cast<const char*>(data) + 3, size - 3);

    if (form == 'l') {
        Message list = message_of(input);
        Veyra::read_settings_list(list, factory, [&](const SettingHandle& setting) {
            check_binary_round_trip(factory, *setting);
        });
        check(list.get_read_index() <= list.length());
        return 0;
    }
    SettingHandle setting = factory.make_setting(data[1]);
    if (setting == nullptr)
        return 0;
    if (form == 't') {
        if (setting->parse(input.c_str()))
            check_binary_round_trip(factory, *setting);
        return 0;
    }
    if (form == 'j') {
        Tev::Json::Array wrapper;
        std::istringstream in("[" + input + "]");
        try {
            wrapper.parse(in);
        } catch (const std::exception&) {
            return 0;
        }
        if (wrapper.size() == 0 || !setting->read_json(wrapper[0]))
            return 0;
        check_binary_round_trip(factory, *setting);
        SettingHandle again = factory.make_setting(data[1]);
        check(again->read_json(setting->write_json()));
        check(bytes_of(*again) == bytes_of(*setting));
        return 0;
    }
    Message in = message_of(input);
    if (setting->read(in))
        check_binary_round_trip(factory, *setting);
    return 0;
}
