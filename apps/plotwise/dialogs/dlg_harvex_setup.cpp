/*
 * Takes the log-on settings for an export to a Harvex server and serves as the view of the
 * HarvexExport it owns. on_connect copies the fields into a form, locks them and starts the run,
 * which reports back through show_progress, confirm_changes, show_failure, on_stopped and
 * on_exported. The prefix is different: an edit goes straight into the plan and redraws the map,
 * while the other fields are read when connecting. Success stores the window's placement in the
 * configuration and ends the dialog. The opener at the end of the file builds the dialog for a
 * to-do item and turns exceptions into an error box.
 */
#include "apps/plotwise/dialogs/dlg_harvex_setup.h"

#include "apps/plotwise/core/app_config.h"
#include "foundation/html.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/wx_string.h"
#include "rezevud/export/network_map_branch.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/model/model.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/harvex/harvex_todo_item.h"
#include "veyra/harvex/network_map_description.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace Tev::Rezevud {

namespace {

// The least widths at which the two panes' pages read: the help's text
// wraps, the map's tables of settings do not.
constexpr int readable_help_width = 250;
constexpr int readable_map_width = 420;

using Gui::make_str_asc;
using Gui::make_wx_string;

wxString harvex_text(uint4 id)
{
    return make_wx_string(find_device_text_section("Harvex")->format(id).c_str());
}

// The help text of each field, by its identifier.
struct HelpRow {
    int id;
    uint4 text;
};
// Drives both the focus bindings in the constructor and the lookup in on_focus_help, so a control
// added here gets its help without further code.
constexpr HelpRow help_rows[] = {
    {DlgHarvexSetup::id_prefix, 13},   {DlgHarvexSetup::id_address, 15}, {DlgHarvexSetup::id_user, 17},
    {DlgHarvexSetup::id_password, 19}, {DlgHarvexSetup::id_remember, 21}, {DlgHarvexSetup::id_connect, 23},
    {DlgHarvexSetup::id_cancel, 25},
};

// Turns a server without a plan into an exception instead of a null reference; thrown from the
// constructor, it ends in the opener's error box.
Model& plan_of(DevHarvex& server)
{
    Model* plan = server.get_model();
    if (plan == nullptr)
        throw std::logic_error("attempt to reference null pointer of type Tev::Rezevud::Model");
    return *plan;
}

// A modal box over the dialog: the button pressed.
int show_box(wxWindow* parent, const wxString& title, const wxString& html, long buttons)
{
    Gui::HtmlMessageDialog box(parent, html, false, wxString(), buttons);
    box.SetTitle(title);
    box.Centre();
    return Tev::Gui::show_modal(box);
}

} // namespace

DlgHarvexSetup::DlgHarvexSetup(wxWindow* parent, HarvexTodoItem& item, AppConfig& config, uint4 silence_limit_ms)
    : wxDialog(parent, wxID_ANY, make_wx_string(item.get_title().c_str()), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      item(item), config(config)
{
    DevHarvex& server = item.get_server();
    Model& plan = plan_of(server);
    run = std::make_unique<HarvexExport>(server, item, *this, silence_limit_ms);
    // Has to come before the address field is created, which takes its first value from the
    // device.
    if (server.get_server_address().empty())
        server.set_server_address("localhost");

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto label = [&](uint4 id) { column->Add(new wxStaticText(this, wxID_ANY, harvex_text(id)), 0, wxTOP, 4); };
    label(12);
    prefix = new Gui::MyTextCtrl(this, id_prefix, make_wx_string(plan.get_model_prefix().c_str()));
    column->Add(prefix, 0, wxEXPAND);
    label(14);
    address = new Gui::MyTextCtrl(this, id_address, make_wx_string(server.get_server_address().c_str()));
    column->Add(address, 0, wxEXPAND);
    label(16);
    user = new Gui::MyTextCtrl(this, id_user, make_wx_string(server.get_user_name().c_str()));
    column->Add(user, 0, wxEXPAND);
    label(18);
    password = new Gui::MyTextCtrl(this, id_password, make_wx_string(server.get_password().c_str()),
                                   wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    column->Add(password, 0, wxEXPAND);
    remember = new Gui::MyCheckBox(this, id_remember, harvex_text(20));
    remember->SetValue(server.get_remember_password());
    column->Add(remember, 0, wxTOP | wxBOTTOM, 6);
    connect_button = new Gui::MyButton(this, id_connect, harvex_text(22));
    connect_button->SetDefault();
    column->Add(connect_button, 0, wxEXPAND);
    column->AddSpacer(10);
    column->Add(new Gui::MyButton(this, id_cancel, harvex_text(24)), 0, wxEXPAND);

    splitter = new wxSplitterWindow(this, id_splitter, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxSP_BORDER);
    // A minimum above zero also keeps the user from closing a pane by dragging the sash to the
    // edge. The gravity of 0.5 shares a resize equally: a splitter 100 wider gives 50 to each
    // side.
    splitter->SetMinimumPaneSize(200);
    splitter->SetSashGravity(0.5);
    help = new Gui::MyHtmlWindow(splitter, id_help, wxDefaultPosition, wxDefaultSize,
                                 wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER);
    map = new Gui::MyHtmlWindow(splitter, id_map, wxDefaultPosition, wxDefaultSize,
                                wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER);
    splitter->SplitVertically(help, map);
    // Both panes wide enough to read (the map's tables of settings most of
    // all), whatever size the placement shared with the live setup keeps.
    splitter->SetMinSize(wxSize(readable_help_width + readable_map_width + splitter->GetSashSize(), 300));

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(column, 0, wxEXPAND | wxALL, 10);
    top->Add(splitter, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 10);
    SetSizer(top);
    // Escape and the window's close button now act as a press of id_cancel, so they too pass
    // through on_cancel and stop the run.
    SetEscapeId(id_cancel);
    // wxDialog would close on its affirmative button, but on_connect does not skip the event, so
    // the dialog stays open while the export runs.
    SetAffirmativeId(id_connect);
    // The sizer measures the client area; the conversion adds the frame and title bar.
    SetMinSize(ClientToWindowSize(top->GetMinSize()));

    const wxSize least = GetMinSize();
    // A stored size counts only where it reaches the minimum: with a least width of 760, a stored
    // 500 gives 760 and a stored 900 stays 900.
    const wxSize size(std::max(config.tunevo_width, least.x), std::max(config.tunevo_height, least.y));
    const wxPoint stored(config.tunevo_x, config.tunevo_y);
    // The stored corner may lie on a display that is no longer connected; the dialog is then
    // centred so that it cannot open out of sight.
    if (wxDisplay::GetFromPoint(stored) != wxNOT_FOUND) {
        SetSize(wxRect(stored, size));
    } else {
        SetSize(size);
        Centre();
    }
    // Gives the splitter its real width before a stored sash position is applied to it.
    Layout();
    if (config.tunevo_splitter_pos > 0) {
        splitter->SetSashPosition(config.tunevo_splitter_pos);
    } else {
        // The map takes what the help leaves (its tables are the wider
        // page), once the dialog stands at its size.
        CallAfter([this] { splitter->SetSashPosition(readable_help_width); });
    }
    show_map();

    for (const HelpRow& row : help_rows)
        Bind(wxEVT_COMMAND_SET_FOCUS, &DlgHarvexSetup::on_focus_help, this, row.id);
    // Binds the whole id range 6000 to 6003, that is prefix, address, user and password. These ids
    // must stay consecutive, with no unrelated text control's id between them. Binding after the
    // fields exist keeps their first values from being handled as edits.
    Bind(wxEVT_TEXT, &DlgHarvexSetup::on_text_changed, this, id_prefix, id_password);
    Bind(wxEVT_BUTTON, &DlgHarvexSetup::on_connect, this, id_connect);
    Bind(wxEVT_BUTTON, &DlgHarvexSetup::on_cancel, this, id_cancel);
    update_connect();
}

DlgHarvexSetup::~DlgHarvexSetup()
{
    // The lock ends with the run.
    run.reset();
}

wxButton* DlgHarvexSetup::get_connect_button() const
{
    return connect_button;
}

void DlgHarvexSetup::show_map()
{
    // The branch is built afresh from the plan and the server, described into a tag, and written
    // out as that tag's children without the tag itself. The HTML is kept in map_page because
    // get_map_page returns it.
    SharedPtr<Xml::Element> branch = build_branch(plan_of(item.get_server()), item.get_server());
    Html::Tag page;
    Veyra::Harvex::describe_network_map(page, *branch);
    std::ostringstream out;
    page.format_children(out);
    map_page = make_wx_string(StrAsc(out.str().c_str()));
    map->SetPage(map_page);
}

void DlgHarvexSetup::set_help(const wxString& html)
{
    help_page = html;
    help->SetPage(html);
}

void DlgHarvexSetup::on_focus_help(wxCommandEvent& event)
{
    for (const HelpRow& row : help_rows)
        if (row.id == event.GetId())
            set_help(harvex_text(row.text));
    // Passes the focus event on, so the toolkit's own handling still takes place.
    event.Skip();
}

void DlgHarvexSetup::on_text_changed(wxCommandEvent& event)
{
    if (event.GetId() == id_prefix && prefix != nullptr) {
        // Written at once rather than on connecting, because show_map builds its branch from the
        // plan.
        plan_of(item.get_server()).set_model_prefix(make_str_asc(prefix->GetValue()));
        // While typing, a prefix the branch cannot be built with must not throw out of an event
        // handler. The reason replaces the map, escaped so that its characters are not read as
        // markup, and the next edit tries again.
        try {
            show_map();
        } catch (const std::exception& error) {
            map_page = make_wx_string(Html::escape(StrAsc(error.what()), false).c_str());
            map->SetPage(map_page);
        }
    }
    update_connect();
}

void DlgHarvexSetup::update_connect()
{
    // An empty address is this computer's server.
    if (connect_button != nullptr)
        connect_button->Enable(!run || !run->is_running());
}

void DlgHarvexSetup::enable_fields(bool enabled)
{
    // The casts give the braced list one element type; text controls and a check box have none in
    // common that the compiler would deduce.
    for (wxWindow* field : {static_cast<wxWindow*>(prefix), static_cast<wxWindow*>(address),
                            static_cast<wxWindow*>(user), static_cast<wxWindow*>(password),
                            static_cast<wxWindow*>(remember)})
        field->Enable(enabled);
    // Enabling goes through update_connect rather than straight to the button, so a run still in
    // progress keeps it disabled.
    if (enabled)
        update_connect();
    else
        connect_button->Disable();
}

void DlgHarvexSetup::on_connect(wxCommandEvent&)
{
    if (run->is_running())
        return;
    // Cleared for each attempt; otherwise a failed connection after an earlier confirmed one would
    // be titled as a failed save.
    saving = false;
    HarvexExportForm form;
    form.address = harvex_dialog_address(make_str_asc(address->GetValue()));
    form.user = make_str_asc(user->GetValue());
    form.password = make_str_asc(password->GetValue());
    form.remember = remember->GetValue();
    // Must come before connect: a failure handled during that call enables the fields again, and
    // locking them afterwards would leave the dialog stuck.
    enable_fields(false);
    try {
        run->connect(form);
    } catch (const std::exception& error) {
        // An exception from starting the run takes the same path as a failure the run reports, so
        // the fields are unlocked in both cases.
        show_failure(error.what());
    }
}

void DlgHarvexSetup::on_cancel(wxCommandEvent& event)
{
    // Stops the run while the dialog still exists, since the run reports to it.
    run->cancel();
    // The toolkit's handling of the cancel identifier ends the dialog.
    event.Skip();
}

void DlgHarvexSetup::show_progress(const StrAsc& html)
{
    // Progress shares the pane with the field help, so moving the focus to a control in help_rows
    // writes over it.
    set_help(make_wx_string(html.c_str()));
}

bool DlgHarvexSetup::confirm_changes(const StrAsc& html)
{
    // Kept as well as returned, because show_failure chooses its title by it. The box is modal, so
    // the export waits here for the answer.
    saving = show_box(this, "Confirm Changes", make_wx_string(html.c_str()), wxOK | wxCANCEL) == wxID_OK;
    return saving;
}

void DlgHarvexSetup::show_failure(const StrAsc& text)
{
    // The box displays HTML, so the plain text is escaped: "a<b" is passed as "a&lt;b". The fields
    // are unlocked once the user has closed the box.
    show_box(this, saving ? "Save Failure" : "Connect Failure", make_wx_string(Html::escape(text, false).c_str()),
             wxOK);
    enable_fields(true);
}

void DlgHarvexSetup::on_stopped()
{
    enable_fields(true);
}

void DlgHarvexSetup::on_exported()
{
    // Placement is stored on success alone; cancelling leaves the configuration untouched.
    const wxRect rect = GetRect();
    config.tunevo_x = rect.x;
    config.tunevo_y = rect.y;
    config.tunevo_width = rect.width;
    config.tunevo_height = rect.height;
    // The constructor reads zero or less as no stored position, so such a value is not written
    // over a good one.
    if (splitter->GetSashPosition() > 0)
        config.tunevo_splitter_pos = splitter->GetSashPosition();
    config.changed = true;
    // Reported from inside the export's own callback: end after it.
    CallAfter([this] {
        // The call is deferred, so the dialog may have been closed in the meantime, and EndModal
        // is valid only in a modal dialog.
        if (IsModal())
            EndModal(wxID_OK);
    });
}

void register_harvex_setup_opener(const HarvexSetupServices& services)
{
    // The services are copied into the opener, so the caller's object may go away. Their functions
    // run at each opening and so give the configuration and parent of that moment.
    set_harvex_setup_opener([services](HarvexTodoItem& item) {
        try {
            AppConfig* config = services.config();
            if (config == nullptr)
                throw std::logic_error("the planner has no configuration");
            DlgHarvexSetup dialog(services.parent(), item, *config, services.silence_limit_ms);
            dialog.Centre();
            Tev::Gui::show_modal(dialog);
            // True means that the dialog was shown, whichever button ended it; false is kept for
            // an exception.
            return true;
        } catch (const std::exception& error) {
            // The dialog is a local of the try block and already destroyed here, so the box gets
            // no parent.
            show_box(nullptr, make_wx_string(HarvexTodoItem::failure_title().c_str()),
                     make_wx_string(HarvexTodoItem::failure_page(error.what()).c_str()), wxOK);
            return false;
        }
    });
}

} // namespace Tev::Rezevud
