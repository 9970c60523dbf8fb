#include "apps/strandview/core/settings_dialog_rules.h"

#include "apps/strandview/core/strandview_strings.h"
#include "foundation/number_format.h"

namespace Strandview {

namespace {

using Row = Tev::LocalStringLoader::EnglishRow;

const Row settings_table[] = {
    {settings_apply_close, "Apply && Close", "apply_close_caption"},
    {settings_cancel, "Cancel", "cancel_caption"},
    {settings_apply, "Apply", "apply_caption"},
    {settings_factory_defaults, "Factory Defaults", "factory_defaults_caption"},
    {settings_title, "Settings For [", "title_caption"},
    {settings_security_caption, "Enter the Nodes Security Code", "security_dlg_caption"},
    {settings_commit_failed, "<b>Result:</b><br><br>Settings commit failed.", "commit_failed"},
    {settings_commit_succeeded, "<b>Result:</b><br><br>Settings committed successfully.", "commit_succeeded"},
    {settings_read_file, "Read File", nullptr},
    {settings_summary, "Summary", nullptr},
    {settings_modified_question, "The settings for this device have been modified.\r\nDo you want to apply your changes?",
     nullptr},
    {settings_program_caption, "Strandview Device Settings", nullptr},
    {settings_stopped_commit,
     "<b>Result:</b><br><br>You stopped waiting for the server, which had not answered. Whether the node took the "
     "change is not known: F5 reads its settings again.",
     nullptr},
    {settings_stopped_other,
     "You stopped waiting for the server, which had not answered. F5 reads the node's settings again.", nullptr},
    {settings_closing_after_commit,
     "Saving settings, please wait...<br><br>The window closes once the node has taken the change; "
     "<b>Stop Waiting</b> ends the wait.",
     nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const Tev::LocalStringLoader& settings_dialog_strings()
{
    static auto* section =
        new Tev::LocalStringLoader(strings_project, strings_version, "SettingsDialog", settings_table);
    return *section;
}

std::string settings_dialog_title(const NodeRecord& record)
{
    std::string title = settings_dialog_strings().get_string(settings_title).c_str();
    title += std::to_string(record.address);
    title += "] ";
    if (record.has_device) {
        title += record.device_name;
        title += " ";
    }
    return title;
}

uint2 node_security_code(const std::string& text)
{
    return uint2(Tev::text_to_ulong(text.c_str()));
}

bool settings_enter_passes(int focused_id)
{
    return focused_id == button_apply_close || focused_id == button_cancel || focused_id == button_apply;
}

void SettingsButtons::on_setting_changed(bool can_apply)
{
    apply = can_apply;
    apply_close = can_apply;
    defaults = true;
}

void SettingsButtons::on_started(bool supports_defaults)
{
    defaults = supports_defaults;
    settings_read = true;
}

void SettingsButtons::on_session_ended()
{
    apply = false;
    apply_close = false;
    defaults = false;
    settings_read = false;
}

void SettingsButtons::on_commit_reported()
{
    apply = false;
    apply_close = false;
}

bool SettingsButtons::is_on(SettingsButton id) const
{
    if (waiting)
        return false;
    switch (id) {
    case button_apply_close: return apply_close;
    case button_apply: return apply;
    case button_defaults: return defaults;
    case button_read_file:
    case button_summary: return settings_read;
    case button_cancel: return true;
    }
    return false;
}

SettingsPlacing place_settings_dialog(const SettingsPlacement& remembered, bool point_on_display)
{
    SettingsPlacing placing;
    if (remembered.x == SettingsPlacement::not_set || remembered.y == SettingsPlacement::not_set)
        return placing;
    placing.use_size = true;
    placing.width = remembered.width;
    placing.height = remembered.height;
    if (!point_on_display)
        return placing;
    placing.centre = false;
    placing.x = remembered.x;
    placing.y = remembered.y;
    if (remembered.sash > 0)
        placing.sash = remembered.sash;
    return placing;
}

} // namespace Strandview
