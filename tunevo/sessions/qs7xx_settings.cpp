#include "tunevo/sessions/qs7xx_settings.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Tev::Tunevo::Qs7xxHelpers {

namespace {

// A record's length word keeps its two top bits for flags.
constexpr uint4 tx_longest_text = 0x3FFF - 1;

bool tx_is_blank(char c) { return c == ' ' || c == '\t'; }

bool tx_is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The text after `key` up to the next carriage return, with the blanks
// after the key skipped (`skip` says which); false when the key, anything
// after it, or the carriage return is missing. Only blanks are skipped, never
// a line end: an empty value must not take the next line's text.
bool tx_text_after(const StrAsc& reply, const StrAsc& key, bool (*skip)(char), StrAsc& value)
{
    uint4 at = reply.find(key.c_str(), 0, false);
    if (at >= reply.length())
        return false;
    at += key.length();
    while (at < reply.length() && skip(reply[at]))
        ++at;
    if (at >= reply.length())
        return false;
    uint4 end = reply.find("\r", at);
    if (end >= reply.length())
        return false;
    value = reply.sub(at, end - at);
    return true;
}

void tx_write_text(Message& message, uint2 id, const StrAsc& text)
{
    uint4 length = std::min(text.length(), tx_longest_text);
    message.add_uint2(id);
    message.add_uint2(uint2(length + 1));
    message.add_bytes(text.c_str(), length);
    message.add_byte(0);
}

// A text value from a set-settings record: up to its first NUL. Control
// characters are refused: a carriage return inside a value would end the
// command line early and make the rest a command of its own.
bool tx_read_text(Message& message, uint2 length, StrAsc& value)
{
    StrBin bytes;
    message.read_bytes_to(bytes, length);
    StrAsc text;
    for (uint4 i = 0; i < bytes.length(); ++i) {
        char c = char(bytes[i]);
        if (c == 0)
            break;
        if (uint1(c) < 0x20 || uint1(c) == 0x7F)
            return false;
        text.append(c);
    }
    value = text;
    return true;
}

} // namespace

bool read_tx_unsigned(const char* begin, const char* end, uint4 max, uint4& value)
{
    while (begin < end && tx_is_space(*begin))
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    uint8 number = 0;
    bool digits = false;
    for (; begin < end && *begin >= '0' && *begin <= '9'; ++begin) {
        number = number * 10 + uint8(*begin - '0');
        if (number > max)
            return false;
        digits = true;
    }
    if (!digits)
        return false;
    value = uint4(number);
    return true;
}

TxSettingBase::TxSettingBase(uint2 id, const char* command, const VersionNumber& min_version,
                             const VersionNumber& max_version, const char* const* kinds)
    : id(id), command(command), min_version(min_version), max_version(max_version)
{
    for (; kinds != nullptr && *kinds != nullptr; ++kinds)
        satellites.emplace_back(*kinds);
}

bool TxSettingBase::supports_satellite(const StrAsc& kind) const
{
    if (satellites.empty())
        return true;
    return std::any_of(satellites.begin(), satellites.end(), [&kind](const StrAsc& listed) {
        return listed.length() == kind.length() && listed.compare(kind, false) == 0;
    });
}

bool TxSettingBase::is_offered(const VersionNumber& firmware, const StrAsc& kind) const
{
    return firmware >= min_version && firmware <= max_version && supports_satellite(kind);
}

template <typename T>
bool ScalarSetting<T>::read_reply(const StrAsc& reply)
{
    uint4 at = reply.find(key.c_str(), 0, false);
    if (at >= reply.length())
        return false;
    at += key.length();
    if (at >= reply.length())
        return false;
    uint4 end = reply.find("\r", at);
    if (end >= reply.length())
        return false;
    uint4 number = 0;
    if (!read_tx_unsigned(reply.c_str() + at, reply.c_str() + end, std::numeric_limits<T>::max(), number))
        return false;
    value = T(number);
    return true;
}

template <typename T>
void ScalarSetting<T>::write_value(Message& message)
{
    message.add_uint2(get_id());
    message.add_uint2(uint2(sizeof(T)));
    message.add_bytes(&value, sizeof(T), true);
}

template <typename T>
bool ScalarSetting<T>::read_value(Message& message, uint2 length)
{
    if (length != sizeof(T))
        return false;
    T number = 0;
    message.read_bytes(&number, sizeof(T), true);
    value = number;
    return true;
}

template <typename T>
StrAsc ScalarSetting<T>::get_set_command()
{
    if (key.length() == 0)
        return StrAsc();
    StrAsc line(key);
    line.append(std::to_string(uint8(value)).c_str());
    line.append('\r');
    return line;
}

template class ScalarSetting<uint2>;

bool StringSetting::read_reply(const StrAsc& reply) { return tx_text_after(reply, key, tx_is_blank, value); }

void StringSetting::write_value(Message& message) { tx_write_text(message, get_id(), value); }

bool StringSetting::read_value(Message& message, uint2 length) { return tx_read_text(message, length, value); }

StrAsc StringSetting::get_set_command()
{
    if (key.length() == 0)
        return StrAsc();
    StrAsc line(key);
    line.append(value);
    line.append('\r');
    return line;
}

bool StringStatusSetting::read_reply(const StrAsc& reply)
{
    return tx_text_after(reply, label, [](char c) { return c == ' '; }, value);
}

bool GpsSetting::read_reply(const StrAsc& reply)
{
    if (!StringStatusSetting::read_reply(reply))
        value = no_fix;
    return true;
}

bool WholeStringSetting::read_reply(const StrAsc& reply)
{
    uint4 start = 0;
    while (start < reply.length() && tx_is_space(reply[start]))
        ++start;
    uint4 end = reply.find(tx_prompt, start);
    value = reply.sub(start, end - start);
    if (min_lines != 0) {
        uint4 lines = uint4(std::count(value.c_str(), value.c_str() + value.length(), '\n'));
        for (; lines < min_lines; ++lines)
            value.append("\r\n");
    }
    return true;
}

TxSettings make_tx_settings()
{
    static const char* const goes[] = {"", "GOES", nullptr};
    static const char* const meteosat[] = {"METEOSAT_SRD", nullptr};
    const char* const* all = nullptr;
    const VersionNumber v3("3.0"), v5("5.255"), v6("6.0"), v7("7.0"), v8("8.0"), top("255.255");

    TxSettings table;
    auto scalar = [&](uint2 id, const char* key, const VersionNumber& low, const VersionNumber& high,
                      const char* const* kinds) {
        table.emplace_back(new ScalarSetting<uint2>(id, "RCFG\r", key, low, high, kinds));
    };
    auto text = [&](uint2 id, const char* command, const char* key, const VersionNumber& low,
                    const VersionNumber& high, const char* const* kinds) {
        table.emplace_back(new StringSetting(id, command, key, low, high, kinds));
    };
    auto status = [&](uint2 id, const char* command, const char* label) {
        table.emplace_back(new StringStatusSetting(id, command, label, v3, top, all));
    };
    auto gps = [&](uint2 id, const char* label, const VersionNumber& low, const VersionNumber& high) {
        table.emplace_back(new GpsSetting(id, label, low, high, all));
    };

    text(60, "SAT\r", "SAT=", v7, top, all);
    text(1, "RCFG\r", "NESID=", v3, top, all);
    scalar(2, "TCH=", v3, v5, all);
    scalar(56, "TCH=", v6, top, all);
    scalar(3, "TBR=", v3, v5, all);
    scalar(44, "TBR=", v6, top, goes);
    scalar(61, "TBR=", v7, top, meteosat);
    text(4, "RCFG\r", "TIN=", v3, top, all);
    text(5, "RCFG\r", "FTT=", v3, top, all);
    scalar(6, "TWL=", v3, top, all);
    text(7, "RCFG\r", "CMSG=", v3, top, all);
    text(8, "RCFG\r", "TDF=", v6, top, goes);
    text(63, "RCFG\r", "TDF=", v7, top, meteosat);
    text(9, "RCFG\r", "EBM=", v3, top, all);
    text(10, "RCFG\r", "TPR=", v3, v5, all);
    text(11, "RCFG\r", "TIL=", v3, v5, all);
    scalar(12, "RCH=", v3, v5, all);
    scalar(57, "RCH=", v6, top, all);
    scalar(13, "RBR=", v3, v5, all);
    scalar(45, "RBR=", v6, top, goes);
    scalar(62, "RBR=", v7, top, meteosat);
    scalar(14, "RIN=", v3, top, all);
    scalar(15, "RPC=", v3, top, all);
    scalar(16, "RRC=", v3, top, all);
    text(17, "RCFG\r", "RDF=", v6, top, goes);
    text(64, "RCFG\r", "RDF=", v7, top, meteosat);
    text(18, "RCFG\r", "RMC=", v3, top, all);
    text(21, "RCFG\r", "GIN=", v3, top, all);
    status(22, "VER\r", "Serial Number:");
    text(43, "RCFG\r", "IRC=", v3, top, all);
    status(23, "VER\r", "Hardware Version:");
    status(24, "VER\r", "Firmware Version:");
    status(25, "VER\r", "GPS NP Version:");
    text(26, "TIME\r", "TIME=", v3, top, all);
    gps(27, "Time of fix:", v3, top);
    gps(28, "Lat:", v3, top);
    gps(29, "Long:", v3, top);
    gps(30, "Alt", v3, v7);
    gps(30, "Alt:", v8, top);
    table.emplace_back(new WholeStringSetting(31, "GPS\r", 0, v3, top, all));
    status(32, "RST\r", "Failsafe:");
    status(33, "RST\r", "Supply Voltage:");
    status(58, "RST\r", "Next Timed TX:");
    status(59, "RST\r", "Next Random TX:");
    status(34, "RTEMP\r", "Temp =");
    status(35, "TML\r", "Timed Message Length=");
    status(36, "MTML\r", "Maximum Timed Message Length=");
    status(37, "RML\r", "Random Message Length=");
    status(38, "MRML\r", "Maximum Random Message Length=");
    table.emplace_back(new WholeStringSetting(39, "LTXS\r", 10, v3, top, all));
    table.emplace_back(new TransmitterEnabledSetting(42, "RST\r", "Transmitter:", v3, top, all));
    return table;
}

} // namespace Tev::Tunevo::Qs7xxHelpers
