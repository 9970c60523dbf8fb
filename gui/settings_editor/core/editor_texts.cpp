#include "gui/settings_editor/core/editor_texts.h"

#include "foundation/html.h"
#include "foundation/widget_strings.h"

#include <stdexcept>

namespace PanelSettingsEditor2 {

namespace {

const Tev::LocalStringLoader::EnglishRow editor_table[] = {
    {text_main, "Main", nullptr},
    {text_load_failed, "Load Failed: \n", nullptr},
    {text_failure_no_description,
     "There is no device description file that describes device type code %1%.\n"
     "You may need to download a newer version or reinstall the Tunevo.",
     nullptr},
    {text_failure_no_catalogue,
     "The device description for device type code %1% does not contain a\n"
     "catalog for major version %2%.\nYou may need to download a newer version or reinstall the Tunevo.",
     nullptr},
    {text_failure_communication, "Communication with the device failed or timed out", nullptr},
    {text_failure_security, "An invalid security code was supplied", nullptr},
    {text_failure_locked, "Setting changes cannot be made because another client is changing the settings", nullptr},
    {text_failure_unknown, "Unrecognised error condition", nullptr},
    {text_commit_failed, "Commit failed: %1%\n", nullptr},
    {text_cancelled, "The setting changes have been cancelled and the session ended", nullptr},
    {text_saved, "The setting changes have been saved", nullptr},
    {text_saving, "Saving settings, please wait...", nullptr},
    {text_cancelling, "Cancelling the session, please wait...", nullptr},
    {text_confirm_cancel_title, "Confirm Device Settings Cancel", nullptr},
    {text_confirm_apply_changes,
     "The settings for this device have been modified.\r\nDo you want to apply those changes?", nullptr},
    {text_confirm_cancel_changes,
     "The settings for this device have been modified.\r\nDo you want to cancel those changes?", nullptr},
    {text_reverting, "Reverting to device defaults, please wait...", nullptr},
    {text_defaults_loaded, "Default setting values loaded.", nullptr},
    {text_reloading, "Reloading settings from the device.  Please wait...", nullptr},
    {text_defaults_button, "Fac&tory Defaults", nullptr},
    {text_read_file_button, "&Read File", nullptr},
    {text_summary_button, "&Summary", nullptr},
    {text_cancelled_short, "Cancelled", nullptr},
    {text_apply_help, "Press the <b>Apply</b> button to save your changes and end the session", nullptr},
    {text_defaults_help,
     "Press the <b>Factory Defaults</b> button to load the factory\n"
     "default values for all settings from the device.  These settings\n"
     "will not become active in the device until the <b>Apply</b> button\n"
     "is pressed.",
     nullptr},
    {text_cancel_help,
     "Press the <b>Cancel</b> button to discard any setting changes that you\n"
     "have made (including the loading of factory defaults) and to end this\n"
     "session.",
     nullptr},
    {text_read_file_help,
     "Press the <b>Read File</b> button to load settings saved from a previous\n"
     "session with this device type.  The loaded settings will not become\n"
     "active in the device until the <b>Apply</b> button is clicked.",
     nullptr},
    {text_summary_help,
     "Press the <b>Summary</b> button to view a summary of the settings for this\n"
     "device.  This summary can also be printed and/or saved to a file.",
     nullptr},
    {text_summary_title, "Settings Summary", nullptr},
    {text_search_tip, "Type part of a setting's name to find it", nullptr},
    {text_out_of_range, "%1% is out of range", nullptr},
    {text_invalid_value, "Invalid value: %1%", nullptr},
    {text_unable_to_set, "Unable to set the value for %1%: %2%", nullptr},
    {text_set_tls_key, "Set TLS Key ...", nullptr},
    {text_set_tls_certificate, "Set TLS Certificate ...", nullptr},
    {text_clear, "Clear", nullptr},
    {text_tls_specified, "specified with %1% bytes", nullptr},
    {text_tls_not_set, "not set", nullptr},
    {text_tls_will_send, "will send %1%", nullptr},
    {text_password_mismatch, "Password value does not match its confirmation value", nullptr},
    {text_file_unreadable, "Unable to open %1%", nullptr},
    {text_file_too_large, "%1% is larger than %2% bytes", nullptr},
    {text_add_level, "&Add", nullptr},
    {text_edit_level, "&Edit", nullptr},
    {text_delete_level, "&Delete", nullptr},
    {text_choose_summary, "Choose a summary file", nullptr},
    {text_settings_application_error, "Settings Application Error", nullptr},
    {text_no_pick_setting, "The device describes no list of networks for %1%: %2%", nullptr},
    {text_length_limit, "holds at most %1% characters", "%1% is a number"},
    {text_allowed_range, "%1% is %2%", "%1% is a setting's name, %2% its limits (\"1 to 4094\")"},
    {text_confirm_defaults_title, "Confirm Factory Defaults", nullptr},
    {text_confirm_defaults,
     "Load the factory default values of all settings from the device?\n"
     "Every value shown is replaced, your changes with them. The device takes the defaults only when "
     "you apply them.",
     nullptr},
    {text_stop_waiting, "&Stop Waiting", nullptr},
    {text_no_description, "The device's description says nothing more about this setting.", nullptr},
    {text_read_again,
     "Read again as you came back to this window: %1% changed elsewhere meanwhile (another window or program), "
     "as the rows now show.",
     "%1% is a list of setting names"},
    {text_and_more, "%1% and %2% more", "%1% is a list of names, %2% a number"},
    {text_offline_saved, "The off-line settings are complete: save their summary to keep them.", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const Tev::LocalStringLoader& editor_strings()
{
    // Built on the first call, which registers it; never destroyed.
    static auto* section = new Tev::LocalStringLoader(Tev::WidgetStrings::project, Tev::WidgetStrings::version(), "PanelSettingsEditor2", editor_table);
    return *section;
}

const Tev::LocalStringLoader& wifi_channel_strings()
{
    static const Tev::LocalStringLoader::EnglishRow table[] = {
        {channel_caption, "Scanning for the Best Ad-Hoc Wi-Fi Channel", nullptr},
        {channel_no_result,
         "The device reported no network within %1% seconds of its scan: either no network is in range or the "
         "device did not answer. Click <tt>Refresh</tt> to scan again.",
         "%1% is a number of seconds"},
        {0, nullptr, nullptr},
    };
    static auto* section = new Tev::LocalStringLoader(Tev::WidgetStrings::project, Tev::WidgetStrings::version(),
                                                      "DlgTunevoWifiChannel", table);
    return *section;
}

StrAsc session_failure_message(uint4 code, uint4 device_type, uint4 major_version)
{
    const auto& strings = editor_strings();
    const StrAsc type_text = std::to_string(device_type).c_str();
    const StrAsc major_text = std::to_string(major_version).c_str();
    uint4 id = text_failure_unknown;
    switch (code) {
    case failure_no_description: id = text_failure_no_description; break;
    case failure_no_catalogue: id = text_failure_no_catalogue; break;
    case failure_communication: id = text_failure_communication; break;
    case failure_security: id = text_failure_security; break;
    case failure_locked: id = text_failure_locked; break;
    default: break;
    }
    StrAsc message = strings.get_string(text_load_failed);
    message += strings.format(id, {type_text.c_str(), major_text.c_str()});
    return message;
}

StrAsc limits_text(const StrAsc& minimum, const StrAsc& maximum)
{
    StrAsc text = minimum;
    text += " to ";
    text += maximum;
    return text;
}

StrAsc undescribed_row_help(const StrAsc& name, const StrAsc& limits)
{
    const auto& strings = editor_strings();
    const StrAsc said = limits.length() != 0 ? strings.format(text_allowed_range, {name.c_str(), limits.c_str()}) + "."
                                             : strings.get_string(text_no_description);
    StrAsc page("<html><body>\n<b>");
    page += Tev::Html::escape(name, false);
    page += "</b>\n<p>";
    page += Tev::Html::escape(said, false);
    page += "</p>\n</body></html>";
    return page;
}

StrAsc read_again_note(const std::vector<StrAsc>& changed)
{
    if (changed.empty())
        return StrAsc();
    constexpr std::size_t named = 5;
    StrAsc names;
    for (std::size_t i = 0; i < changed.size() && i < named; ++i) {
        if (i > 0)
            names += ", ";
        names += changed[i];
    }
    if (changed.size() > named)
        names = editor_strings().format(text_and_more, {names.c_str(), std::to_string(changed.size() - named).c_str()});
    return editor_strings().format(text_read_again, {names.c_str()});
}

StrAsc row_status_text(const StrAsc& text, bool is_error, bool unsaved)
{
    if (!unsaved || is_error)
        return text;
    if (text.length() == 0)
        return "*";
    StrAsc shown("* ");
    shown += text;
    return shown;
}

StrAsc input_error_text(const std::exception_ptr& error, const StrAsc& name, bool range_errors, const StrAsc& limits)
{
    const auto& strings = editor_strings();
    auto out_of_range = [&](const char* what) {
        if (limits.length() != 0)
            return strings.format(text_allowed_range, {name.c_str(), limits.c_str()});
        return strings.format(text_out_of_range, {what});
    };
    try {
        std::rethrow_exception(error);
    } catch (const std::invalid_argument& e) {
        return strings.format(text_invalid_value, {e.what()});
    } catch (const std::out_of_range& e) {
        return out_of_range(e.what());
    } catch (const std::range_error& e) {
        if (range_errors)
            return out_of_range(e.what());
        return strings.format(text_unable_to_set, {name.c_str(), e.what()});
    } catch (const std::exception& e) {
        return strings.format(text_unable_to_set, {name.c_str(), e.what()});
    }
}

bool is_off_line(const Tev::Tunevo::SettingsManager& manager)
{
    return manager.get_session() && manager.get_session()->is_emulated();
}

Tev::StrAsc commit_report(bool off_line, const Tev::StrAsc& on_line)
{
    return off_line ? editor_strings().get_string(text_offline_saved) : on_line;
}

} // namespace PanelSettingsEditor2
