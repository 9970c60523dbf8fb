// The settings a satellite transmitter offers. The transmitter does not
// describe its own settings, so the session carries this table: each entry
// binds a Tunevo setting identifier to the text command that reads it, the
// key or label by which that command's reply carries the value, the firmware
// versions (inclusive bounds) and satellite kinds that have it, and the way
// its value travels in Tunevo messages and is written back.
//
// Values travel as setting records {uint2 identifier, uint2 length, value},
// numbers big-endian: a scalar as its uint2, a text as its bytes and a NUL.
// Replies are searched without regard to letter case.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/version_number.h"
#include "tunevo/protocol/message.h"

#include <list>
#include <vector>

namespace Tev::Tunevo::Qs7xxHelpers {

// The prompt that closes every transmitter answer.
inline constexpr const char* tx_prompt = "\r\n>";

class TxSettingBase {
public:
    // satellites: a null-terminated array of kinds, or null for every kind.
    TxSettingBase(uint2 id, const char* command, const VersionNumber& min_version, const VersionNumber& max_version,
                  const char* const* satellites);
    virtual ~TxSettingBase() = default;
    TxSettingBase(const TxSettingBase&) = delete;
    TxSettingBase& operator=(const TxSettingBase&) = delete;

    // Takes the value from the reply of `command`; false when the reply
    // does not carry it.
    virtual bool read_reply(const StrAsc& reply) = 0;
    // Appends {identifier, length, value} (no flag bits in the length).
    virtual void write_value(Message& message) = 0;
    // Reads a value of `length` bytes from a set-settings request, which is
    // positioned at it; false when the value is not one this setting can
    // take (the caller skips the record by its length in every case).
    virtual bool read_value(Message& message, uint2 length) = 0;
    // The command line that writes the value; empty when none is needed.
    virtual StrAsc get_set_command() { return StrAsc(); }
    virtual bool is_read_only() { return true; }

    // True for an empty list, or a kind of the list (same length, letter
    // case ignored).
    bool supports_satellite(const StrAsc& kind) const;
    // Whether a transmitter of that firmware and satellite kind has it.
    bool is_offered(const VersionNumber& firmware, const StrAsc& kind) const;

    uint2 get_id() const { return id; }
    const StrAsc& get_command() const { return command; }
    const VersionNumber& get_min_version() const { return min_version; }
    const VersionNumber& get_max_version() const { return max_version; }

private:
    uint2 id;
    StrAsc command;
    VersionNumber min_version;
    VersionNumber max_version;
    std::vector<StrAsc> satellites;
};

// A value after its key in the reply of its command; without a key the
// setting is read only (nothing writes it back).
class KeyedSetting : public TxSettingBase {
public:
    KeyedSetting(uint2 id, const char* command, const char* key, const VersionNumber& min_version,
                 const VersionNumber& max_version, const char* const* satellites)
        : TxSettingBase(id, command, min_version, max_version, satellites), key(key)
    {
    }

    bool is_read_only() override { return key.length() == 0; }

    StrAsc key;
};

// A number after its key ("TCH=12"): an unsigned decimal that fits T.
template <typename T>
class ScalarSetting : public KeyedSetting {
public:
    using KeyedSetting::KeyedSetting;

    bool read_reply(const StrAsc& reply) override;
    void write_value(Message& message) override;
    bool read_value(Message& message, uint2 length) override;
    StrAsc get_set_command() override;

    T value = 0;
};

// A text after its key ("NESID=1234ABCD").
class StringSetting : public KeyedSetting {
public:
    using KeyedSetting::KeyedSetting;

    bool read_reply(const StrAsc& reply) override;
    void write_value(Message& message) override;
    bool read_value(Message& message, uint2 length) override;
    StrAsc get_set_command() override;

    StrAsc value;
};

// A status line's text after its label ("Serial Number: 1234"); read only.
class StringStatusSetting : public StringSetting {
public:
    StringStatusSetting(uint2 id, const char* command, const char* label, const VersionNumber& min_version,
                        const VersionNumber& max_version, const char* const* satellites)
        : StringSetting(id, command, "", min_version, max_version, satellites), label(label)
    {
    }

    bool read_reply(const StrAsc& reply) override;

    StrAsc label;
};

// A line of the position report; a missing fix reads "No GPS Fix".
class GpsSetting : public StringStatusSetting {
public:
    static constexpr const char* no_fix = "No GPS Fix";

    GpsSetting(uint2 id, const char* label, const VersionNumber& min_version, const VersionNumber& max_version,
               const char* const* satellites)
        : StringStatusSetting(id, "POS\r", label, min_version, max_version, satellites)
    {
    }

    bool read_reply(const StrAsc& reply) override;
};

// The whole answer of its command, padded with empty lines to min_lines.
class WholeStringSetting : public StringSetting {
public:
    WholeStringSetting(uint2 id, const char* command, uint4 min_lines, const VersionNumber& min_version,
                       const VersionNumber& max_version, const char* const* satellites)
        : StringSetting(id, command, "", min_version, max_version, satellites), min_lines(min_lines)
    {
    }

    bool read_reply(const StrAsc& reply) override;

    uint4 min_lines;
};

// Whether the transmitter sends: read like a text; a written value is
// taken without any transmitter command.
class TransmitterEnabledSetting : public StringSetting {
public:
    using StringSetting::StringSetting;

    StrAsc get_set_command() override { return StrAsc(); }
    bool is_read_only() override { return false; }
};

using TxSettings = std::list<SharedPtr<TxSettingBase>>;

// The whole table, in its fixed order.
TxSettings make_tx_settings();

// Reads an unsigned decimal from the text (leading blanks skipped, reading
// stops at the first other character); false without a digit or above max.
bool read_tx_unsigned(const char* begin, const char* end, uint4 max, uint4& value);

} // namespace Tev::Tunevo::Qs7xxHelpers
