/*
 * Turns a setting, or one of its components, into what a text row needs, and reads a chosen file
 * under a size cap. The functions share no state and do not call one another; the sentences a user
 * sees come from editor_strings(). A row should pass the same component, or null for the whole
 * setting, to string_field_rules and string_row_text, so that the field fits its text.
 */
#include "gui/settings_editor/core/text_rules.h"

#include "gui/settings_editor/core/editor_texts.h"
#include "tunevo/settingcomp/comp_string.h"
#include "tunevo/settings/setting.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace PanelSettingsEditor2 {

using namespace Tev::Tunevo::SettingComp;

StringFieldRules string_field_rules(const Tev::Tunevo::Setting& setting, const CompBase* component)
{
    StringFieldRules rules;
    rules.read_only = setting.get_read_only();
    if (component == nullptr) {
        rules.multi_line = true;
    } else {
        const auto desc = component->get_desc();
        // The casts below are to references, so a description that does not match the component's
        // type throws std::bad_cast instead of giving a null pointer.
        switch (component->get_component_type()) {
        case type_string: {
            const auto& text = dynamic_cast<const StringCompDesc&>(*desc);
            rules.max_length = text.get_max_len();
            rules.multi_line = text.get_multi_line();
            rules.password = text.get_password();
            rules.confirm = text.get_password_needs_confirm();
            rules.browse = text.get_supports_browse();
            break;
        }
        case type_md_float_array:
            rules.multi_line = true;
            break;
        case type_url_address:
            rules.max_length = dynamic_cast<const UrlAddressDesc&>(*desc).get_max_length();
            break;
        default:
            break;
        }
        // The component can only add to the setting's read-only flag, never lift it. This has to
        // come before the confirm rule below, which depends on the result.
        rules.read_only = rules.read_only || component->get_read_only();
    }
    // A masked field is single-line; a read-only row has nothing to confirm.
    if (rules.multi_line || rules.read_only)
        rules.confirm = false;
    // Comes after the switch, which may have set multi_line. Other fields keep the height of -1.
    if (rules.multi_line)
        rules.height = setting.get_desc().get_multi_line_height();
    return rules;
}

StrAsc string_row_text(const Tev::Tunevo::Setting& setting, const CompBase* component)
{
    std::ostringstream out;
    // Keeps numbers the same whatever the global locale is: 1000 gets no group separator.
    out.imbue(std::locale::classic());
    if (component == nullptr) {
        setting.format(out, true);
    } else {
        // Only the setting's own flag counts here, so a read-only component of a writable setting
        // is shown without prefix and postfix.
        const bool decorated = setting.get_read_only();
        if (decorated)
            out << component->get_format_prefix().c_str();
        component->format(out, true);
        if (decorated)
            out << component->get_format_postfix().c_str();
    }
    return out.str().c_str();
}

StrAsc tls_value_status(const StrAsc& formatted)
{
    if (formatted.empty())
        return editor_strings().get_string(text_tls_not_set);
    return editor_strings().format(text_tls_specified, {std::to_string(formatted.length()).c_str()});
}

StrAsc tls_will_send(const StrAsc& path)
{
    return editor_strings().format(text_tls_will_send, {path.c_str()});
}

StrAsc length_limit_note(uint4 max_length)
{
    return editor_strings().format(text_length_limit, {std::to_string(max_length).c_str()});
}

bool ssid_fits(const StrAsc& text)
{
    // The length is in bytes, not letters: 16 letters of two bytes each already fill an SSID.
    return text.length() <= CompSsidDesc::max_length;
}

// On failure only reason is written and content keeps its old value; on success it is the other
// way round.
bool read_capped_file(const StrAsc& path, uint4 cap, StrAsc& content, StrAsc& reason)
{
    // A folder opens as a stream on Linux and reads as empty: not a file.
    std::error_code code;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path.c_str(), code))
        in.open(path.c_str(), std::ios::binary);
    if (!in.is_open()) {
        reason = editor_strings().format(text_file_unreadable, {path.c_str()});
        return false;
    }
    // One byte past the cap tells a file at the cap from a larger one.
    std::string bytes(std::size_t(cap) + 1, '\0');
    // A file shorter than the buffer sets the stream's fail bit, which is the normal case, so only
    // bad() is taken as an error.
    in.read(bytes.data(), std::streamsize(bytes.size()));
    if (in.bad()) {
        reason = editor_strings().format(text_file_unreadable, {path.c_str()});
        return false;
    }
    const auto got = std::size_t(in.gcount());
    // With a cap of 10 the buffer holds 11 bytes: a file of 10 gives 10 and passes, and a larger
    // one gives 11 and is refused.
    if (got > cap) {
        reason = editor_strings().format(text_file_too_large, {path.c_str(), std::to_string(cap).c_str()});
        return false;
    }
    // The length is passed along because a binary file may hold zero bytes.
    content = StrAsc(bytes.data(), uint4(got));
    return true;
}

} // namespace PanelSettingsEditor2
