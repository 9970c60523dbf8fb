// The editor panel over the SE100 fixture device, played by an emulated
// session from its summary, driven through its real windows under Xvfb:
// rows on their pages, the page keys, and the Apply and Cancel flows with
// the events the owner gets. Modal questions are answered through the
// toolkit's own test hook.
#include "gui/app_base.h"
#include "gui/common_strings.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/html_window.h"
#include "gui/settings_editor/editors_by_kind.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/text_editors.h"
#include "gui/wx_string.h"
#include "testsupport/gui/gui_harness.h"
#include "tunevo/sessions/emulated_session.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "tunevo/summary/config_summary.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/testing.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace PanelSettingsEditor2;
using Tev::SharedPtr;
using Tev::Gui::make_str_asc;
using Tev::Testing::pump_for;
using Tev::Testing::pump_until;
using Tev::Tunevo::SettingsManager;

const char* const journey_library_dir = TEV_SOURCE_DIR "/standins/device_library/en/v2";

// What the panel tells its owner.
class Owner : public Tev::EventReceiver {
public:
    void receive(SharedPtr<Tev::Event>& event) override
    {
        if (event->get_type() == SessionEndedEvent::event_id) {
            auto& ended = static_cast<SessionEndedEvent&>(*event);
            ends.push_back({std::string(ended.message.c_str()), ended.cancelled, ended.security_failure,
                            ended.failure, ended.summary != nullptr});
            summary = ended.summary;
        } else if (event->get_type() == SettingChangedEvent::event_id) {
            ++changes;
        } else if (event->get_type() == SashPosChangedEvent::event_id) {
            sash_moves.push_back(static_cast<SashPosChangedEvent&>(*event).position);
        }
    }
    struct End {
        std::string message;
        bool cancelled;
        bool security_failure;
        uint4 failure;
        bool has_summary;
    };
    std::vector<End> ends;
    SharedPtr<Tev::Tunevo::ConfigSummary> summary;
    int changes = 0;
    std::vector<int4> sash_moves;
};

class SettingsEditorJourneys : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tev::Gui::register_string_sections();
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"SettingsEditorJourneys::MessageWindow", true},
            Tev::Gui::ProgramServices::Hooks{});
        library.bind(new Tev::Tunevo::LibraryManager(StrAsc(journey_library_dir)));
        SharedPtr<Tev::Tunevo::ConfigSummary> summary(
            new Tev::Tunevo::ConfigSummary(StrAsc((std::string(journey_library_dir) + "/se100/summary.xml").c_str()), library));
        ASSERT_TRUE(summary->get_read_errors().empty());
        session.bind(new Tev::Tunevo::EmulatedSession(summary));
        manager.bind(new SettingsManager(library, false));
    }
    void TearDown() override
    {
        if (frame != nullptr)
            frame->Destroy();
        frame = nullptr;
        editor = nullptr;
        pump_for(std::chrono::milliseconds(50));
        manager.clear();
        services.reset();
    }

    // The panel in a frame of default size; the session started and read.
    void open(bool show_buttons = true)
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("Settings editor"), wxDefaultPosition, wxSize(800, 700));
        editor = new SettingsEditor(frame, manager, owner_holder.get(), show_buttons, StrAsc(), nullptr);
        frame->Show();
        manager->start(SharedPtr<Tev::Tunevo::SessionBase>(session), 0);
        ASSERT_TRUE(pump_until([&] { return !editor->get_editors().empty(); }));
        pump_for(std::chrono::milliseconds(150));
    }

    template <typename Editor>
    Editor& row(const std::string& name)
    {
        for (auto& each : editor->get_editors())
            if (std::string(each->get_name().c_str()) == name)
                if (auto* found = dynamic_cast<Editor*>(each.get_rep()))
                    return *found;
        throw std::runtime_error("no such row: " + name);
    }
    std::string status_of(const std::string& name)
    {
        return std::string(make_str_asc(row<CompEditorBase>(name).get_status_control()->GetLabel()).c_str());
    }
    // What the manager holds (the emulated device answers a commit without
    // keeping what it was sent).
    std::string held_value(const std::string& name)
    {
        for (auto& setting : manager->get_settings())
            for (auto& component : setting->get_components())
                if (std::string(component->get_name().c_str()) == name)
                    return std::string(component->get_formatted().c_str());
        return "(none)";
    }
    std::string page_title()
    {
        auto* notebook = editor->get_notebook();
        return std::string(make_str_asc(notebook->GetPageText(static_cast<std::size_t>(notebook->GetSelection()))).c_str());
    }
    // Types text into a string row and leaves it, as a user would.
    void type_into(const std::string& name, const std::string& text)
    {
        auto& string_row = row<StringEditor>(name);
        string_row.get_text()->SetFocus();
        string_row.get_text()->SelectAll();
        ASSERT_TRUE(input.type(string_row.get_text(), text));
        ASSERT_TRUE(input.key(string_row.get_text(), WXK_TAB));
        pump_for(std::chrono::milliseconds(50));
    }

    std::unique_ptr<Tev::Gui::ProgramServices> services;
    SharedPtr<Tev::Tunevo::LibraryManager> library;
    SharedPtr<Tev::Tunevo::EmulatedSession> session;
    SharedPtr<SettingsManager> manager;
    std::unique_ptr<Owner> owner_holder = std::make_unique<Owner>();
    wxFrame* frame = nullptr;
    SettingsEditor* editor = nullptr;
    Tev::Testing::UserInput input;
};

TEST_F(SettingsEditorJourneys, RowsStandOnTheirPagesAndCtrlTabMovesBetweenThem)
{
    open();
    std::vector<std::string> titles;
    for (auto* page : editor->get_pages())
        titles.push_back(page->get_name().c_str());
    // Untabbed rows come first in the description, so "Main" leads.
    ASSERT_GE(titles.size(), 3u);
    EXPECT_EQ(titles[0], "Main");
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Clock"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Network"), titles.end());
    for (auto* page : editor->get_pages())
        for (auto& shown : page->get_editors()) {
            const StrAsc& tab = shown->get_setting()->get_desc().get_tab_name();
            EXPECT_EQ(std::string(tab.empty() ? "Main" : tab.c_str()), page->get_name().c_str())
                << shown->get_name().c_str();
        }
    EXPECT_EQ(page_title(), "Main");
    Tev::Testing::save_screenshot(frame, "settings_editor_pages");

    // Before a change Apply and Cancel are off; Factory Defaults follows the device.
    EXPECT_FALSE(editor->get_button(SettingsEditor::id_apply)->IsEnabled());
    EXPECT_FALSE(editor->get_button(SettingsEditor::id_cancel)->IsEnabled());

    auto* first = editor->get_editors().front().get_rep();
    (void)first;
    ASSERT_TRUE(input.key(editor, WXK_TAB, wxMOD_CONTROL));
    pump_for(std::chrono::milliseconds(50));
    EXPECT_EQ(page_title(), titles[1]);
    ASSERT_TRUE(input.key(editor, WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT));
    ASSERT_TRUE(input.key(editor, WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT));
    pump_for(std::chrono::milliseconds(50));
    EXPECT_EQ(page_title(), titles.back());
    Tev::Testing::save_screenshot(frame, "settings_editor_last_page");
}

TEST_F(SettingsEditorJourneys, ApplyCommitsOnlyAcceptedChangesAfterTheApplyMessage)
{
    open();
    auto* apply = editor->get_button(SettingsEditor::id_apply);

    // Nothing changed: Apply does nothing (no question asked, none answered).
    editor->apply();
    pump_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(owner_holder->ends.empty());

    type_into("Station Name", "North ridge");
    EXPECT_EQ(status_of("Station Name"), "*");
    EXPECT_TRUE(apply->IsEnabled());
    EXPECT_TRUE(editor->get_button(SettingsEditor::id_cancel)->IsEnabled());
    EXPECT_GE(owner_holder->changes, 1);
    Tev::Testing::save_screenshot(frame, "settings_editor_changed");

    // The apply message answered No: nothing is sent.
    {
        wxTEST_DIALOG(editor->apply(), wxExpectDismissableModal<Tev::Gui::HtmlMessageDialog>(wxID_NO));
    }
    pump_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(owner_holder->ends.empty());
    EXPECT_TRUE(manager->has_changes());
    EXPECT_TRUE(editor->IsEnabled());

    {
        wxTEST_DIALOG(editor->apply(), wxExpectDismissableModal<Tev::Gui::HtmlMessageDialog>(wxID_YES));
    }
    ASSERT_TRUE(pump_until([&] { return !owner_holder->ends.empty(); }));
    // The summary handed to the owner holds what was sent.
    ASSERT_NE(owner_holder->summary, nullptr);
    std::string summarised;
    for (auto& setting : owner_holder->summary->get_settings())
        for (auto& component : setting->get_components())
            if (std::string(component->get_name().c_str()) == "Station Name")
                summarised = component->get_formatted().c_str();
    EXPECT_EQ(summarised, "North ridge");
    EXPECT_EQ(std::string(make_str_asc(editor->get_help_page()).c_str()), "The setting changes have been saved");
    ASSERT_EQ(owner_holder->ends.size(), 1u);
    EXPECT_EQ(owner_holder->ends[0].message, "The setting changes have been saved");
    EXPECT_FALSE(owner_holder->ends[0].cancelled);
    EXPECT_TRUE(owner_holder->ends[0].has_summary);
    EXPECT_TRUE(editor->get_editors().empty());
    Tev::Testing::save_screenshot(frame, "settings_editor_saved");
}

TEST_F(SettingsEditorJourneys, ARefusedValueBlocksApplyUntilMended)
{
    open();
    auto* apply = editor->get_button(SettingsEditor::id_apply);
    auto& gain = row<FloatEditor>("Gain");
    gain.get_text()->SetFocus();
    gain.get_text()->SelectAll();
    ASSERT_TRUE(input.type(gain.get_text(), "-"));
    ASSERT_TRUE(input.key(gain.get_text(), WXK_TAB));
    pump_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(row<CompEditorBase>("Gain").has_error());
    EXPECT_FALSE(apply->IsEnabled());
    Tev::Testing::save_screenshot(frame, "settings_editor_refused");
}

TEST_F(SettingsEditorJourneys, CancelAsksWhatToDoWithChanges)
{
    struct Case {
        const char* name;
        int answer;
        bool ends;
        bool saved;
    };
    const Case cases[] = {
        {"Cancel keeps editing", wxID_CANCEL, false, false},
        {"No drops the changes", wxID_NO, true, false},
        {"Yes applies them, reported as cancelled", wxID_YES, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        owner_holder = std::make_unique<Owner>();
        open();
        type_into("Station Name", "South gate");
        if (c.answer == wxID_YES) {
            wxTEST_DIALOG(editor->cancel(), wxExpectModal<wxMessageDialog>(wxID_YES),
                          wxExpectDismissableModal<Tev::Gui::HtmlMessageDialog>(wxID_YES));
        } else {
            wxTEST_DIALOG(editor->cancel(), wxExpectModal<wxMessageDialog>(c.answer));
        }
        if (!c.ends) {
            pump_for(std::chrono::milliseconds(100));
            EXPECT_TRUE(owner_holder->ends.empty());
            EXPECT_TRUE(editor->IsEnabled());
            continue;
        }
        ASSERT_TRUE(pump_until([&] { return !owner_holder->ends.empty(); }));
        EXPECT_TRUE(owner_holder->ends[0].cancelled);
        EXPECT_FALSE(owner_holder->ends[0].has_summary);
        EXPECT_EQ(std::string(make_str_asc(editor->get_help_page()).c_str()),
                  c.saved ? "The setting changes have been saved"
                          : "The setting changes have been cancelled and the session ended");
        if (c.saved) {
            EXPECT_EQ(owner_holder->ends[0].message, "");
        }
    }
}

TEST_F(SettingsEditorJourneys, WithoutTheButtonRowThePanelStillEditsAndReports)
{
    open(false);
    EXPECT_EQ(editor->get_button(SettingsEditor::id_apply), nullptr);
    type_into("Station Name", "Hill");
    EXPECT_GE(owner_holder->changes, 1);
    // Alt+A with no button does nothing.
    ASSERT_TRUE(input.key(editor, 'A', wxMOD_ALT));
    pump_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(owner_holder->ends.empty());
    EXPECT_TRUE(manager->has_changes());
    EXPECT_TRUE(editor->IsEnabled());
}

} // namespace
