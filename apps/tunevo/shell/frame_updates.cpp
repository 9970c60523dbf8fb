// The frame's side of program updates: the check once per run, the menu it
// adds for a newer version, and the update dialog of Check for Updates.
#include "apps/tunevo/dialogs/check_updates_dialog.h"
#include "apps/tunevo/shell/frame_strings.h"
#include "apps/tunevo/shell/main_frame.h"
#include "gui/modal.h"
#include "gui/wx_string.h"
#include "update/update_client.h"
#include "update/update_library_loader.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>

using Tev::Gui::make_wx_string;

void MyFrame::start_update_check()
{
    if (!timer)
        return;
    update_check = std::make_unique<Tev::Tunevo::UpdateCheck>(
        timer, [] { return Tev::SharedPtr<Tev::UpdateLibraryLoader>(new Tev::UpdateLibraryLoader); },
        [this](const Tev::VersionNumber& newest) { show_new_version_menu(newest); });
    update_check->arm();
}

void MyFrame::poll_versions()
{
    if (update_check)
        update_check->poll_versions();
}

void MyFrame::show_new_version_menu(const Tev::VersionNumber& newest)
{
    if (new_version_menu != nullptr || menu_bar == nullptr)
        return;
    newest_version = newest;
    new_version_menu = new wxMenu;
    // The same command as Help > Check for Updates.
    new_version_menu->Append(id_check_updates, new_version_text());
    menu_bar->Append(new_version_menu, frame_text(FrameText::new_version));
}

wxString MyFrame::new_version_text() const
{
    const StrAsc version = newest_version.to_str(true);
    return make_wx_string(
        frame_strings().format(FrameText::version_available, {Tev::Tunevo::update_product_name, version.c_str()}));
}

void MyFrame::label_new_version_menu()
{
    if (new_version_menu == nullptr)
        return;
    new_version_menu->FindItemByPosition(0)->SetItemLabel(new_version_text());
    for (std::size_t i = 0; i < menu_bar->GetMenuCount(); ++i)
        if (menu_bar->GetMenu(i) == new_version_menu)
            menu_bar->SetMenuLabel(i, frame_text(FrameText::new_version));
}

void MyFrame::on_check_updates(wxCommandEvent&)
{
    Tev::SharedPtr<Tev::SoftwareUpdate::UpdateClient> client(new Tev::SoftwareUpdate::UpdateClient(
        Tev::Tunevo::update_product_name, StrAsc(), Tev::VersionNumber(Tev::Tunevo::program_version_text), StrAsc(),
        timer));
    int answer = wxID_CANCEL;
    try {
        Tev::Tunevo::DlgCheckUpdates dialog(this, Tev::Tunevo::update_product_name, AppConfig::product_version,
                                           client);
        dialog.CentreOnParent();
        // Not counted among the dialogs that refuse a close: the launcher may
        // close the program while it is open (for the installer it started).
        // Such a close ends it first and follows once it has returned.
        update_dialog = &dialog;
        struct Showing {
            wxDialog*& shown;
            ~Showing() { shown = nullptr; }
        } showing{update_dialog};
        answer = Tev::Gui::show_modal(dialog, Tev::Gui::Counted::no);
    } catch (const std::exception& error) {
        // Without the update library there is nothing to show but why.
        wxMessageDialog box(this, wxString::FromUTF8(error.what()), frame_text(FrameText::check_updates_help),
                            wxOK | wxICON_ERROR | wxCENTRE);
        Tev::Gui::show_modal(box);
    }
    client.clear();
    // An installer was started: the program makes way for it.
    if (answer == wxID_OK) {
        Close(true);
    } else if (close_after_updates) {
        close_after_updates = false;
        Close(force_after_updates);
    }
}
