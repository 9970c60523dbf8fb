/*
 * Fits the shared Deployment notebook to one device family: a layout of window ids and texts goes
 * to the base constructor, and a few overrides adjust its behaviour. The constructor binds its
 * handlers first and posts the call that joins the manager last. A state update lands in
 * check_settings, which runs the base's own update and reads the outcome from the message block.
 * Polling depends on may_poll, which weighs open dialogs against the manager's state, and clicks
 * in the help window pass through on_opening_url.
 */
#include "apps/tunevo/devices/links/yv5xx_panel.h"

#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/core/yv5xx_rules.h"
#include "apps/tunevo/devices/links/rs232_sub_panel.h"
#include "apps/tunevo/devices/links/yv_base.h"
#include "gui/core/common_texts.h"
#include "gui/core/html_links.h"
#include "gui/core/modal_dialog_counter.h"
#include "gui/html_window.h"
#include "gui/wx_string.h"
#include "tunevo/library/library_manager.h"

#include <wx/filename.h>

using Tev::Gui::make_wx_string;

namespace DevYv {

namespace yv5xx_panel {

wxString panel_text(uint4 id) { return make_wx_string(yv5xx_strings().get_string(id)); }

// Runs while the base constructor's arguments are evaluated, before the page exists, so it takes
// what it needs from the device and not from members. Captions and titles become wxString here;
// the saved, cancelled and save-failed messages stay as the string tables return them.
Deployment::Layout panel_layout(const DevYv520& device)
{
    using Panel = PanelYv5xxDeployment;
    DeploymentKit::PanelTexts texts;
    texts.apply = panel_text(yv5xx_apply);
    texts.cancel = panel_text(yv5xx_cancel);
    texts.defaults = panel_text(yv5xx_factory_defaults);
    texts.read_file = panel_text(yv5xx_read_file);
    texts.summary = panel_text(yv5xx_summary);
    texts.saved = yv5xx_strings().get_string(yv5xx_saved);
    texts.cancelled = yv5xx_strings().get_string(yv5xx_cancelled);
    texts.save_failed = deployment_strings().get_string(deployment_save_failed);
    texts.choose_summary = panel_text(yv5xx_choose_summary);
    texts.application_error = wxS("Settings Application Error");
    texts.summary_title = make_wx_string(Tev::Gui::current_settings_title(device.get_model_name().to_utf8()));
    texts.error_caption = make_wx_string(device.get_model_name());
    // The values are matched by position, so their order must follow the declaration of Layout.
    // The focus range, 8399 to 8476, takes in the first page's control ids, 8408 to 8423.
    Deployment::Layout layout{{Panel::id_help, Panel::id_apply, Panel::id_cancel, Panel::id_factory_defaults,
                               Panel::id_read_file, Panel::id_summary},
                              texts,
                              Panel::id_notebook,
                              Panel::id_poll_timer,
                              Panel::id_focus_first,
                              Panel::id_focus_last,
                              {}};
    for (auto [id, help] : {std::pair{int(Panel::id_apply), yv5xx_apply_help},
                            std::pair{int(Panel::id_cancel), yv5xx_cancel_help},
                            std::pair{int(Panel::id_factory_defaults), yv5xx_defaults_help},
                            std::pair{int(Panel::id_read_file), yv5xx_read_file_help},
                            std::pair{int(Panel::id_summary), yv5xx_summary_help}})
        layout.button_help.emplace_back(id, yv5xx_strings().get_string(help));
    return layout;
}

} // namespace yv5xx_panel

PanelYv5xxDeployment::PanelYv5xxDeployment(DevYv520& device, wxNotebook* parent, DeviceHost& host,
                                           const manager_handle& manager)
    : Deployment(device, parent, host, manager, yv5xx_panel::panel_layout(device))
{
    Bind(Tev::Gui::EVT_MY_HTML_LINK, &PanelYv5xxDeployment::on_opening_url, this, id_help);
    // The RS-232 page's neighbour box explains the ranges as a whole.
    Bind(wxEVT_COMMAND_SET_FOCUS, [this](wxCommandEvent& event) {
        event.Skip();
        set_help(yv5xx_strings().get_string(yv5xx_neighbours_help), false);
    }, Rs232SubPanel::id_neighbours, Rs232SubPanel::id_remove);
    // Joined once the page is whole: a manager that has read the settings
    // already fills it at once. A page deleted first drops the call.
    CallAfter([this] { join_manager(); });
}

wxString PanelYv5xxDeployment::get_help_location() const { return get_help_window()->GetOpenedPage(); }

bool PanelYv5xxDeployment::may_poll()
{
    // The null test guards both questions to the manager, so without one neither a cancel nor
    // changes are reported and has_manager alone tells the rules. Polling is allowed when they
    // return at least one key for this gate.
    PollGate gate;
    gate.modal_dialogs = modal_dialog_holds_polls() ? 1 : 0;
    gate.has_manager = !manager.is_null();
    gate.cancelling = manager && manager->is_cancelling();
    gate.has_changes = manager && manager->has_changes();
    return !yv5xx_poll_keys(gate).empty();
}

bool PanelYv5xxDeployment::check_settings()
{
    // The class name is needed: an unqualified call would reach the override below, which calls
    // this method again without end.
    Deployment::update_state();
    return get_message_block().length() == 0;
}

void PanelYv5xxDeployment::update_state() { check_settings(); }

void PanelYv5xxDeployment::after_read_failure()
{
    // Whatever part of the file reached the manager is what Apply would
    // commit: the pages show it.
    reload();
}

void PanelYv5xxDeployment::on_opening_url(Tev::Gui::MyHtmlWindowLinkEvent& event)
{
    const std::string& folder = get_help_folder();
    const std::string address = event.get_link().GetHref().utf8_string();
    // These links return with the default handling untouched: a jump within the page ('#'), an
    // empty address, and any link while no help folder is set.
    if (folder.empty() || address.empty() || address.front() == '#')
        return;
    const Tev::Gui::LinkTarget target = Tev::Gui::html_link_target(address, folder);
    if (target.action != Tev::Gui::LinkAction::file)
        return;   // a web address goes to the browser, anything else nowhere
    // Switched off before the library test, so that a file the test refuses is not opened by the
    // default handling either.
    event.set_default_handling(false);
    const auto& library = manager->get_library();
    if (!library || !DeploymentKit::description_file_allowed(StrAsc(target.target.c_str()), library->get_folder()))
        return;
    get_help_window()->LoadPage(wxFileName::FileNameToURL(wxFileName(wxString::FromUTF8(target.target))));
}

} // namespace DevYv
