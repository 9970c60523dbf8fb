// The rules of the settings editor's text rows: what a string row's field
// is like, the text it shows, when a password row is whole, the TLS rows'
// status, the SSID limit, and reading a key or certificate file with a cap.
#pragma once

#include "foundation/strings.h"

namespace Tev::Tunevo {
class Setting;
}
namespace Tev::Tunevo::SettingComp {
class CompBase;
}

namespace PanelSettingsEditor2 {

struct StringFieldRules {
    uint4 max_length = 0;       // 0: no limit
    bool multi_line = false;
    bool password = false;
    bool confirm = false;       // a second masked field below
    bool browse = false;        // a "..." button that loads a file
    bool read_only = false;
    int4 height = -1;           // the multi-line field's height; -1 natural
};
// component may be null for the text of a whole setting.
StringFieldRules string_field_rules(const Tev::Tunevo::Setting& setting,
                                    const Tev::Tunevo::SettingComp::CompBase* component);

// The text a string row shows: the component's display form, with its
// format prefix and postfix only when the setting is read-only; without a
// component, the whole setting's display text.
StrAsc string_row_text(const Tev::Tunevo::Setting& setting, const Tev::Tunevo::SettingComp::CompBase* component);

// A password row is whole only when both fields hold the same text, byte
// for byte (StrAsc's == ignores case, which a password must not).
inline bool password_confirmed(const StrAsc& text, const StrAsc& confirm) { return text.compare(confirm, true) == 0; }

// The TLS rows' status for the component's current text form: "specified
// with N bytes", or "not set" when it is empty; and the note after a file
// was chosen.
StrAsc tls_value_status(const StrAsc& formatted);
StrAsc tls_will_send(const StrAsc& path);
// The note of a text row whose field refused what did not fit.
StrAsc length_limit_note(uint4 max_length);

// An SSID fits when it is at most 32 bytes of UTF-8.
bool ssid_fits(const StrAsc& text);

// Reads a whole file of at most cap bytes into content. False with a reason
// for the row's status when it cannot be opened or is larger.
bool read_capped_file(const StrAsc& path, uint4 cap, StrAsc& content, StrAsc& reason);

} // namespace PanelSettingsEditor2
