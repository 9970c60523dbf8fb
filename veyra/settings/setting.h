// Veyra::Setting: one server or device setting value that moves between its
// binary form in a server message, a text form for display and editing, a
// JSON value and the object in memory; Veyra::SettingFactory turns an
// identifier into a setting of the right type.
//
// In messages a setting travels as a value block: uint4 identifier, uint4
// length, then exactly the bytes the type's write appends. A settings list is
// a uint4 count of such blocks. Blocks of identifiers the factory does not
// know are skipped by their length.
#pragma once

#include "foundation/int_types.h"
#include "foundation/json.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "transport/messaging_message.h"

#include <functional>
#include <vector>
#include <ostream>

namespace Veyra {

class Setting {
public:
    // Outcomes of the last attempt to change the setting on the server.
    enum set_outcome_type : uint4 {
        outcome_no_attempt = 0,
        outcome_set = 1,
        outcome_read_only = 2,
        outcome_locked = 3,
        outcome_invalid_value = 4,
        outcome_unsupported = 5,
        outcome_network_locked = 6,
    };

    explicit Setting(uint4 identifier) : identifier(identifier) {}
    virtual ~Setting() = default;

    virtual void format(std::ostream& out) const = 0;
    // False when the message runs short or the value is refused.
    virtual bool read(Tev::Messaging::Message& message) = 0;
    virtual bool parse(const char* text) = 0;
    virtual void write(Tev::Messaging::Message& message) const = 0;
    virtual Tev::SharedPtr<Tev::Json::ValueBase> write_json() const = 0;
    virtual bool read_json(const Tev::SharedPtr<Tev::Json::ValueBase>& value) = 0;
    virtual void hook() {}

    uint4 get_identifier() const { return identifier; }
    uint4 get_set_outcome() const { return set_outcome; }
    void set_set_outcome(uint4 outcome) { set_outcome = outcome; }

    // The text form as a string.
    Tev::StrAsc format_text() const;

private:
    uint4 identifier;
    uint4 set_outcome = outcome_no_attempt;
};

using SettingHandle = Tev::SharedPtr<Setting>;

// The texts of the set outcomes are the string section "Veyra::Setting" of
// project "veyratools"; programs hand its English table over at start-up
// (idempotent).
extern const char* const setting_section;
void supply_setting_texts();
// The text of a set outcome; an empty text for an unknown outcome.
Tev::StrAsc setting_outcome_text(uint4 outcome);
// The set outcome of a server's per-setting result code in a set-settings
// acknowledgement: 0 set, 1 not supported, 2 invalid value, 3 read-only,
// 4 network locked, any other no attempt.
uint4 outcome_of_server_code(uint4 code);

class SettingFactory {
public:
    virtual ~SettingFactory() = default;
    // A new setting holding its type's default, or an empty pointer for an
    // identifier this factory does not know.
    virtual SettingHandle make_setting(uint4 identifier) = 0;
};

using SettingFactoryHandle = Tev::SharedPtr<SettingFactory>;

// Appends one value block: identifier, length, the setting's own bytes.
void write_setting_block(Tev::Messaging::Message& message, const Setting& setting);

// Reads one value block at the read position. False when the block's header
// or its bytes run past the message (the rest of the message is then not to be
// trusted). On true, setting holds the new setting, or is empty when the
// factory does not know the identifier or the type refused the bytes; the read
// position is after the block either way.
bool read_setting_block(Tev::Messaging::Message& message, SettingFactory& factory, SettingHandle& setting);

// Reads a settings list, handing each setting read whole to `take`. Stops at
// the first block that runs past the message and answers false; nothing is
// reserved from the count.
bool read_settings_list(Tev::Messaging::Message& message, SettingFactory& factory,
                        const std::function<void(const SettingHandle&)>& take);

// What a set-settings acknowledgement {uint4 tran, uint4 count, count pairs
// {uint4 identifier, uint4 server code}} says of the settings sent, in their
// order. Each matching pair stores its setting's set outcome; a count other
// than the settings', a pair cut short or naming another setting is
// ack_mismatch (the settings before it keep the outcome stored). Otherwise
// the last non-zero code decides: 4 network locked, any other some failed.
enum set_acknowledgement_type : uint4 {
    ack_mismatch = 0,
    ack_all_set = 1,
    ack_some_failed = 2,
    ack_network_locked = 3,
};
set_acknowledgement_type read_set_acknowledgement(Tev::Messaging::Message& message,
                                                  const std::vector<SettingHandle>& settings);
// The acknowledgement of a set command of one setting, whose transaction,
// count and identifier are not compared: false when it ends before its
// result (no success; the set outcome stays); otherwise the set outcome is
// stored and `code` holds the server's code.
bool read_single_set_acknowledgement(Tev::Messaging::Message& message, Setting& setting, uint4& code);
// Adds a setting to the settings of a set command: one of an identifier
// already listed takes that entry's place, another is appended; an empty
// handle throws the SharedPtrException of Setting.
void add_or_replace_setting(std::vector<SettingHandle>& settings, const SettingHandle& setting);
// Appends the settings list of a set command: the count, then one value
// block a setting in order; an empty handle throws the SharedPtrException
// of Setting.
void write_settings_list(Tev::Messaging::Message& message, const std::vector<SettingHandle>& settings);

// What reads settings lists out of server messages: each setting read whole
// goes to on_setting with the type of the message it came in.
class SettingHandler {
public:
    virtual ~SettingHandler() = default;
    virtual void on_setting(const SettingHandle& setting, uint4 message_type) = 0;
    // Reads a settings list as read_settings_list does; false when it was
    // cut short (the settings before the cut have been handed over).
    bool read_settings(Tev::Messaging::Message& message, SettingFactory& factory, uint4 message_type);
};

} // namespace Veyra
