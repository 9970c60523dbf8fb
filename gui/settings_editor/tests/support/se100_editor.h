// What the journeys of the editor's dialogs share: the editor panel in a
// frame over the SE100 fixture device (an emulated session from its summary),
// its rows by name, its pages by title, and modal dialogs answered through
// the toolkit's test hook by a function that may drive them first.
#pragma once

#include "gui/app_base.h"
#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/settings_editor/editors_by_kind.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/tests/support/editor_rows.h"
#include "gui/wx_string.h"
#include "testsupport/gui/gui_harness.h"
#include "tunevo/sessions/emulated_session.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "tunevo/summary/config_summary.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace PanelSettingsEditor2::Testing {

inline const std::string se100_library_dir = TEV_SOURCE_DIR "/standins/device_library/en/v2";

// Runs `act` on a modal dialog of that class when it is shown; its result
// ends the modal run.
template <typename Dialog>
class OnModal : public wxExpectModalBase<Dialog, OnModal<Dialog>> {
public:
    explicit OnModal(std::function<int(Dialog&)> act) : act(std::move(act)) {}

protected:
    int OnInvoked(Dialog* dialog) const override { return act(*dialog); }

private:
    std::function<int(Dialog&)> act;
};

// The test hook does not show the dialog: shown for its screenshot.
inline void shoot(wxDialog& dialog, const std::string& name)
{
    dialog.Show();
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return dialog.IsShownOnScreen(); })) << name << " is not shown";
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    Tev::Testing::save_screenshot(&dialog, name);
    dialog.Hide();
}

inline std::string text_of(const wxString& text) { return std::string(Tev::Gui::make_str_asc(text).c_str()); }

class Se100Editor : public ::testing::Test {
protected:
    // The panel with its buttons in a frame of default size, the session
    // started and read; summaries are looked for in `work_folder`.
    void open(const std::string& work_folder = std::string())
    {
        Tev::Gui::register_string_sections();
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"Se100Editor::MessageWindow", true}, Tev::Gui::ProgramServices::Hooks{});
        library.bind(new Tev::Tunevo::LibraryManager(StrAsc(se100_library_dir.c_str())));
        Tev::SharedPtr<Tev::Tunevo::ConfigSummary> summary(
            new Tev::Tunevo::ConfigSummary(StrAsc((se100_library_dir + "/se100/summary.xml").c_str()), library));
        ASSERT_TRUE(summary->get_read_errors().empty());
        manager.bind(new Tev::Tunevo::SettingsManager(library, false));
        frame = new wxFrame(nullptr, wxID_ANY, wxS("Settings editor"), wxDefaultPosition, wxSize(800, 700));
        editor = new SettingsEditor(frame, manager, nullptr, true, StrAsc(work_folder.c_str()), nullptr);
        frame->Show();
        manager->start(Tev::SharedPtr<Tev::Tunevo::SessionBase>(new Tev::Tunevo::EmulatedSession(summary)), 0);
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return !editor->get_editors().empty(); }));
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    }
    void TearDown() override
    {
        if (frame != nullptr)
            frame->Destroy();
        // The frame goes at idle time.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        manager.clear();
        services.reset();
    }

    template <typename Editor>
    Editor& row(const std::string& name)
    {
        if (auto* found = find_row<Editor>(*editor, name))
            return *found;
        throw std::runtime_error("no such row: " + name);
    }
    std::string status_of(const std::string& name) { return text_of(row<CompEditorBase>(name).get_status_control()->GetLabel()); }
    void show_page(const std::string& title)
    {
        auto* notebook = editor->get_notebook();
        for (std::size_t page = 0; page < notebook->GetPageCount(); ++page)
            if (text_of(notebook->GetPageText(page)) == title)
                notebook->SetSelection(page);
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    }
    // The user picks an item of a list row.
    static void choose(ChoiceRowEditor& row_editor, const wxString& item)
    {
        auto* choice = row_editor.get_choice();
        ASSERT_TRUE(Tev::Testing::focus(choice));
        choice->SetSelection(choice->FindString(item));
        wxCommandEvent selected(wxEVT_CHOICE, choice->GetId());
        selected.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(selected);
    }

    std::unique_ptr<Tev::Gui::ProgramServices> services;
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> library;
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
    wxFrame* frame = nullptr;
    SettingsEditor* editor = nullptr;
    Tev::Testing::UserInput input;
};

} // namespace PanelSettingsEditor2::Testing
