// Setting types that only the server itself has: the control of one of its
// log files, the key of its IP manager and the clock it keeps its times in.
//
// The key's default is a deployment setting, never a value in the source:
// the file the environment variable TEV_IP_MANAGER_KEY_FILE names, else
// tev/ip-manager.key in the user's configuration folder, else
// /etc/tev/ip-manager.key, holding 32 hexadecimal digits. It is a secret:
// never logged or shown by this code.
#pragma once

#include "veyra/settings/device_enumerations.h"
#include "veyra/settings/structured_setting.h"

#include <cstddef>
#include <filesystem>

namespace Veyra::Harvex {

class LogControl : public StructuredSetting {
public:
    explicit LogControl(uint4 identifier) : StructuredSetting(identifier) {}
    void format(std::ostream& out) const override;
    // Each field is stored as it is read.
    bool read(Tev::Messaging::Message& message) override;
    void write(Tev::Messaging::Message& message) const override;
    Tev::SharedPtr<Tev::Json::ValueBase> write_json() const override;

    bool to_disc = true;
    uint4 bale_count = 5;
    uint4 bale_size = 1200000;

protected:
    void parse_arguments(const std::vector<Tev::StrAsc>& arguments) override;
    void read_json_value(const Tev::Json::ValueHandle& json) override;
};

// 32 hexadecimal digits, kept as a text.
// A key, so its text form masks like a password once hooked.
class SettingIpManagerKey : public SettingAscPassword {
public:
    static constexpr uint4 key_length = 32;
    using SettingAscPassword::SettingAscPassword;
    // Whether the text is a key the server takes: exactly 32 hexadecimal
    // digits, either case. The one rule of every form a user gives.
    static bool is_key(const char* text, std::size_t length);
    // Only a byte string of exactly 32 bytes: the server's own value, kept
    // as it sends it.
    bool read(Tev::Messaging::Message& message) override;
    // Leading white space, then a key followed by the end or white space;
    // the digits in the case they were typed.
    bool parse(const char* text) override;
    // A JSON string that is a key; anything else is refused (false) and
    // the key stays.
    bool read_json(const Tev::SharedPtr<Tev::Json::ValueBase>& json) override;
};

class SettingSystemClock : public NamedEnumeration {
public:
    explicit SettingSystemClock(uint4 identifier);
};

namespace DefaultIpManagerKey {

constexpr const char* file_variable = "TEV_IP_MANAGER_KEY_FILE";
// Where the key would be read from.
std::filesystem::path locate();
// The key, upper case. Throws Tev::MsgExcept naming the file when it is
// missing, cannot be trusted or does not hold 32 hexadecimal digits.
Tev::StrAsc read();

} // namespace DefaultIpManagerKey

} // namespace Veyra::Harvex
