// The editor panel over the SE100 fixture device, played by an emulated
// session from its summary, driven through its real windows under Xvfb:
// rows on their pages, the page keys, and the Apply and Cancel flows with
// the events the owner gets. Modal questions are answered through the
// toolkit's own test hook.
#include "gui/app_base.h"
#include "gui/common_strings.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/html_window.h"
#include "gui/search_ctrl.h"
#include "gui/settings_editor/editors_by_kind.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/tests/support/se100_editor.h"
#include "gui/settings_editor/text_editors.h"
#include "gui/wx_string.h"
#include "testsupport/gui/choose_file.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/temp_dir.h"
#include "testsupport/gui/modal_driver.h"
#include "tunevo/sessions/emulated_session.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "tunevo/summary/config_summary.h"
#include "gui/core/modal_dialog_counter.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/html/htmprint.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/prntbase.h>
#include <wx/splitter.h>
#include <wx/testing.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace PanelSettingsEditor2;
using Tev::SharedPtr;
using Tev::Gui::make_str_asc;
using Tev::Testing::pump_for;
using Tev::Testing::pump_until;
using Tev::Testing::quiet;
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
        } else if (event->get_type() == event_setting_changed::event_id) {
            ++changes;
        } else if (event->get_type() == event_sash_pos_changed::event_id) {
            sash_moves.push_back(static_cast<event_sash_pos_changed&>(*event).position);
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
        // The frame goes at idle time.
        quiet();
        manager.clear();
        services.reset();
    }

    // The panel in a frame of default size; the session started and read.
    void open(bool show_buttons = true, const std::string& work_folder = std::string())
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("Settings editor"), wxDefaultPosition, wxSize(800, 700));
        editor = new SettingsEditor(frame, manager, owner_holder.get(), show_buttons, StrAsc(work_folder.c_str()),
                                    nullptr);
        frame->Show();
        manager->start(SharedPtr<Tev::Tunevo::SessionBase>(session), 0);
        ASSERT_TRUE(pump_until([&] { return !editor->get_editors().empty(); }));
        EXPECT_TRUE(quiet()) << "the event loop stayed busy";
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
        EXPECT_TRUE(quiet()) << "the event loop stayed busy";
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
    EXPECT_TRUE(pump_until([&] { return page_title() == titles[1]; })) << page_title();
    EXPECT_EQ(page_title(), titles[1]);
    ASSERT_TRUE(input.key(editor, WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT));
    ASSERT_TRUE(input.key(editor, WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT));
    EXPECT_TRUE(pump_until([&] { return page_title() == titles.back(); })) << page_title();
    EXPECT_EQ(page_title(), titles.back());
    Tev::Testing::save_screenshot(frame, "settings_editor_last_page");
}

TEST_F(SettingsEditorJourneys, EnterAnswersTheApplyMessageWithYes)
{
    open();
    type_into("Station Name", "North ridge");
    auto* apply = editor->get_button(SettingsEditor::id_apply);
    ASSERT_TRUE(apply->IsEnabled());
    std::string asked;
    Tev::Testing::ModalDriver<Tev::Gui::HtmlMessageDialog> question([&](Tev::Gui::HtmlMessageDialog* box) {
        EXPECT_TRUE(quiet()) << "the event loop stayed busy";
        asked = box->get_html()->ToText().utf8_string();
        Tev::Testing::save_screenshot(box, "apply_now");
        wxWindow* focused = wxWindow::FindFocus();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(Tev::Testing::press_to_end(box, focused, WXK_RETURN));
    });
    ASSERT_TRUE(input.click(apply, wxPoint(apply->GetSize().x / 2, apply->GetSize().y / 2)));
    ASSERT_TRUE(pump_until([&] { return question.saw_dialog(); }));
    EXPECT_NE(asked.find("Apply now?"), std::string::npos) << asked;
    EXPECT_TRUE(pump_until([&] { return !owner_holder->ends.empty(); })) << "Enter applied the changes";
}

TEST_F(SettingsEditorJourneys, ApplyCommitsOnlyAcceptedChangesAfterTheApplyMessage)
{
    open();
    auto* apply = editor->get_button(SettingsEditor::id_apply);

    // Nothing changed: Apply does nothing (no question asked, none answered).
    editor->apply();
    // A question would come with the call or an event it left.
    EXPECT_TRUE(quiet()) << "the event loop stayed busy";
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
    // A send would come from an event still waiting.
    EXPECT_TRUE(quiet()) << "the event loop stayed busy";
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

// A row edited back to what the device reported holds no change: no "*",
// and with nothing else changed, nothing to apply. The text's case counts.
TEST_F(SettingsEditorJourneys, AnEditBackToTheDevicesValueIsNoChange)
{
    open();
    auto* apply = editor->get_button(SettingsEditor::id_apply);
    auto type_in = [&](const std::string& name, const std::string& text) {
        wxTextCtrl* field = name == "Gain" ? row<FloatEditor>(name).get_text() : row<StringEditor>(name).get_text();
        field->SetFocus();
        field->SelectAll();
        if (text.empty())
            ASSERT_TRUE(input.key(field, WXK_DELETE));
        else
            ASSERT_TRUE(input.type(field, text));
        ASSERT_TRUE(input.key(field, WXK_TAB));
        EXPECT_TRUE(quiet()) << "the event loop stayed busy";
    };
    ASSERT_EQ(held_value("Station Name"), "Ridge");
    ASSERT_EQ(held_value("Gain"), "1.5");
    struct Step {
        const char* row;
        const char* text;
        bool changed;
        bool can_apply;   // an empty name is a change the rules refuse
    } steps[] = {
        {"Station Name", "North ridge", true, true},
        {"Station Name", "Ridge", false, false},
        {"Station Name", "", true, false},
        {"Station Name", "ridge", true, true},
        {"Station Name", "Ridge", false, false},
        {"Gain", "2.25", true, true},
        {"Gain", "1.50", false, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.row) + " = \"" + step.text + "\"");
        type_in(step.row, step.text);
        EXPECT_EQ(status_of(step.row), step.changed ? "*" : "");
        EXPECT_EQ(apply->IsEnabled(), step.can_apply);
        EXPECT_EQ(manager->has_changes(), step.changed);
        if (step.changed)
            Tev::Testing::save_screenshot(frame, "settings_editor_edit_changed");
        else
            Tev::Testing::save_screenshot(frame, "settings_editor_edit_undone");
    }
    // One row back while another still differs: the other keeps its mark.
    type_in("Gain", "2.25");
    type_in("Station Name", "North ridge");
    type_in("Gain", "1.5");
    EXPECT_EQ(status_of("Gain"), "");
    EXPECT_EQ(status_of("Station Name"), "*");
    EXPECT_TRUE(apply->IsEnabled());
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
    EXPECT_TRUE(pump_until([&] { return row<CompEditorBase>("Gain").has_error(); })) << "the minus alone is taken";
    EXPECT_TRUE(row<CompEditorBase>("Gain").has_error());
    EXPECT_FALSE(apply->IsEnabled());
    Tev::Testing::save_screenshot(frame, "settings_editor_refused");
}

// An emptied number, or one that is no number at all, is refused like any
// value its rules refuse: red text, Apply off, and the setting keeps the
// value the device had, so nothing the user cannot see reaches the device.
TEST_F(SettingsEditorJourneys, ANumberFieldThatHoldsNoNumberIsRefused)
{
    open();
    auto* apply = editor->get_button(SettingsEditor::id_apply);
    type_into("Station Name", "Ridge Test");
    ASSERT_TRUE(apply->IsEnabled()) << "a change of its own to apply";
    const std::string gain_held = held_value("Gain");

    auto& gain = row<FloatEditor>("Gain");
    struct Typed {
        const char* what;
        std::function<void()> enter;
    } entries[] = {
        {"emptied", [&] {
             gain.get_text()->SetFocus();
             gain.get_text()->SelectAll();
             ASSERT_TRUE(input.key(gain.get_text(), WXK_DELETE));
         }},
        {"letters pasted", [&] { gain.get_text()->SetValue(wxS("abc")); }},
        {"a number and letters", [&] { gain.get_text()->SetValue(wxS("2abc")); }},
        {"an exponent without digits", [&] { gain.get_text()->SetValue(wxS("2e")); }},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.what);
        entry.enter();
        EXPECT_TRUE(quiet()) << "the event loop stayed busy";
        EXPECT_TRUE(gain.has_error());
        EXPECT_EQ(status_of("Gain"), "Invalid value: Gain");
        EXPECT_EQ(gain.get_status_control()->GetForegroundColour(), wxColour(255, 0, 0));
        EXPECT_FALSE(apply->IsEnabled());
        EXPECT_EQ(held_value("Gain"), gain_held) << "the value the device had";
    }
    Tev::Testing::save_screenshot(frame, "settings_editor_number_refused");
    gain.get_text()->SetValue(wxS("2.5"));
    EXPECT_TRUE(pump_until([&] { return !gain.has_error(); })) << status_of("Gain");
    EXPECT_FALSE(gain.has_error());
    EXPECT_TRUE(apply->IsEnabled());
    EXPECT_EQ(held_value("Gain"), "2.5");

    // A whole number: emptied, it is refused the same way; left empty, the
    // field shows the value the setting kept, not its minimum.
    auto& count = row<IntegerEditor>("Record Count");
    const std::string count_held = held_value("Record Count");
    count.get_spin()->get_text()->SetFocus();
    count.get_spin()->get_text()->SelectAll();
    ASSERT_TRUE(input.key(count.get_spin()->get_text(), WXK_DELETE));
    EXPECT_TRUE(pump_until([&] { return count.has_error(); })) << "the emptied field is taken";
    EXPECT_TRUE(count.has_error());
    EXPECT_EQ(status_of("Record Count"), "Record Count is 0 to 60000") << "what the row takes";
    EXPECT_FALSE(apply->IsEnabled());
    EXPECT_EQ(held_value("Record Count"), count_held);
    row<StringEditor>("Station Name").get_text()->SetFocus();
    EXPECT_TRUE(pump_until([&] { return !count.get_spin()->get_text()->GetValue().empty(); }));
    EXPECT_EQ(std::string(make_str_asc(count.get_spin()->get_text()->GetValue()).c_str()), count_held);
    EXPECT_FALSE(count.has_error());
    EXPECT_TRUE(apply->IsEnabled());
    EXPECT_EQ(held_value("Record Count"), count_held);

    {
        wxTEST_DIALOG(editor->apply(), wxExpectDismissableModal<Tev::Gui::HtmlMessageDialog>(wxID_YES));
    }
    ASSERT_TRUE(pump_until([&] { return !owner_holder->ends.empty(); }));
    ASSERT_NE(owner_holder->summary, nullptr);
    std::map<std::string, std::string> sent;
    for (auto& setting : owner_holder->summary->get_settings())
        for (auto& component : setting->get_components())
            sent[component->get_name().c_str()] = component->get_formatted().c_str();
    EXPECT_EQ(sent["Gain"], "2.5");
    EXPECT_EQ(sent["Record Count"], count_held);
    EXPECT_EQ(sent["Station Name"], "Ridge Test");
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
            // An end would come from an event still waiting.
            EXPECT_TRUE(quiet()) << "the event loop stayed busy";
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
    // An end would come with the key's handling or an event it left.
    EXPECT_TRUE(quiet()) << "the event loop stayed busy";
    EXPECT_TRUE(owner_holder->ends.empty());
    EXPECT_TRUE(manager->has_changes());
    EXPECT_TRUE(editor->IsEnabled());
}

} // namespace

// The emulated device, which can stop answering the panel's own reads (the
// automatic refresh) while it keeps serving the manager, or lose its link
// for every request.
class FlakyDevice : public Tev::Tunevo::EmulatedSession {
public:
    using EmulatedSession::EmulatedSession;
    void receive(SharedPtr<Tev::Event>& event) override
    {
        auto* added = dynamic_cast<event_transaction_added*>(event.get_rep());
        if (refuse_polls && added != nullptr && dynamic_cast<SettingsEditor*>(added->client) != nullptr) {
            ++refused;
            added->client->on_failure(added->request, 2);
            return;
        }
        if (link_lost && added != nullptr) {
            added->client->on_failure(added->request, Tev::Tunevo::TransactionClient::failure_link);
            return;
        }
        EmulatedSession::receive(event);
    }
    bool refuse_polls = false;
    int refused = 0;
    bool link_lost = false;
};

class SettingsEditorSessions : public SettingsEditorJourneys {
protected:
    void SetUp() override
    {
        SettingsEditorJourneys::SetUp();
        SharedPtr<Tev::Tunevo::ConfigSummary> summary(
            new Tev::Tunevo::ConfigSummary(StrAsc((std::string(journey_library_dir) + "/se100/summary.xml").c_str()), library));
        device.bind(new FlakyDevice(summary));
        session = device;
    }
    // Sets a value on the emulated device, as the device itself would change it.
    void device_sets(const std::string& name, const std::string& text)
    {
        for (auto& setting : device->get_settings())
            if (std::string(setting->get_desc().get_name().c_str()) == name)
                setting->read_formatted_str(StrAsc(text.c_str()), true);
    }
    std::string shown_text(const std::string& name)
    {
        return std::string(make_str_asc(row<StringEditor>(name).get_text()->GetValue()).c_str());
    }
    std::string help_text() { return std::string(make_str_asc(editor->get_help_page()).c_str()); }
    // A key that makes the panel busy: its release meets a disabled window,
    // so the effect is waited for instead.
    void press(int key_code, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator simulator;
        simulator.Char(key_code, modifiers);
    }
    bool focus_inside()
    {
        for (wxWindow* w = wxWindow::FindFocus(); w != nullptr; w = w->GetParent())
            if (w == editor)
                return true;
        return false;
    }

    SharedPtr<FlakyDevice> device;
};

TEST_F(SettingsEditorJourneys, SearchFindsRowsByNearNamesAndShowsTheFirst)
{
    open();
    auto* field = editor->get_search()->get_text_part();
    auto suggestions = [&] {
        std::vector<std::string> shown;
        auto* list = editor->get_search()->get_list();
        for (unsigned int i = 0; i < list->GetCount(); ++i)
            shown.push_back(std::string(make_str_asc(list->GetString(i)).c_str()));
        return shown;
    };
    auto suggests = [&](const std::string& name) {
        auto shown = suggestions();
        return std::find(shown.begin(), shown.end(), name) != shown.end();
    };

    // A swapped pair of letters costs two edits: no match.
    ASSERT_TRUE(input.type(field, "tmie"));
    // Suggestions come with the typing's handling: once nothing waits, none came.
    EXPECT_TRUE(quiet()) << "the event loop stayed busy";
    EXPECT_FALSE(suggests("Time Zone"));

    // One character: every row whose name holds it, in any case.
    field->SelectAll();
    ASSERT_TRUE(input.type(field, "z"));
    ASSERT_TRUE(pump_until([&] { return !suggestions().empty(); })) << "nothing suggested";
    ASSERT_FALSE(suggestions().empty());
    for (auto& name : suggestions())
        EXPECT_NE(name.find_first_of("zZ"), std::string::npos) << name;

    // A near name, chosen from the list with the keyboard, switches to its
    // page and focuses its row.
    field->SelectAll();
    ASSERT_TRUE(input.type(field, "tme"));
    ASSERT_TRUE(pump_until([&] { return suggests("Time Zone"); })) << "Time Zone not suggested";
    ASSERT_TRUE(suggests("Time Zone"));
    EXPECT_TRUE(editor->get_search()->is_list_shown());
    Tev::Testing::save_screenshot(frame, "search_suggestions");
    const auto shown = suggestions();
    const int time_zone = static_cast<int>(std::find(shown.begin(), shown.end(), "Time Zone") - shown.begin());
    for (int step = 0; step <= time_zone; ++step)
        ASSERT_TRUE(input.key(field, WXK_DOWN));
    ASSERT_TRUE(input.key(field, WXK_RETURN));
    ASSERT_TRUE(pump_until([&] { return row<CompEditorBase>("Time Zone").has_focus(); }));
    EXPECT_EQ(page_title(), "Clock");
    ASSERT_FALSE(editor->get_matches().empty());
    Tev::Testing::save_screenshot(frame, "search_found");

    // A pasted megabyte is only a pattern that matches nothing.
    field->SetValue(wxString(1 << 20, 'x'));
    EXPECT_TRUE(pump_until([&] { return editor->get_matches().empty() && suggestions().empty(); })) << "the megabyte matched";
    EXPECT_TRUE(editor->get_matches().empty());
    EXPECT_TRUE(suggestions().empty());
}

TEST_F(SettingsEditorJourneys, AFocusedButtonExplainsItself)
{
    open();
    type_into("Station Name", "Quarry");
    const struct {
        SettingsEditor::ControlId button;
        const char* help_starts;
    } cases[] = {
        {SettingsEditor::id_apply, "Press the <b>Apply</b> button to save"},
        {SettingsEditor::id_cancel, "Press the <b>Cancel</b> button to discard"},
        {SettingsEditor::id_defaults, "Press the <b>Factory Defaults</b> button to load"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.help_starts);
        auto* button = editor->get_button(c.button);
        ASSERT_TRUE(button->IsEnabled());
        ASSERT_TRUE(Tev::Testing::focus(button));
        EXPECT_TRUE(pump_until([&] { return std::string(make_str_asc(editor->get_help_page()).c_str()).rfind(c.help_starts, 0) == 0; }));
        EXPECT_EQ(std::string(make_str_asc(editor->get_help_page()).c_str()).rfind(c.help_starts, 0), 0u)
            << make_str_asc(editor->get_help_page()).c_str();
    }
    Tev::Testing::save_screenshot(frame, "button_help");
}

// Tab through the first page: the help pane shows each row's own page, a
// row the device leaves undescribed too, with its name and what it takes
// (the pane once kept the row before's help on the number rows).
TEST_F(SettingsEditorJourneys, TheHelpFollowsTabOntoEveryRow)
{
    open();
    auto focused_row = [&]() -> CompEditorBase* {
        for (auto& each : editor->get_editors())
            if (each->has_focus())
                return each.get_rep();
        return nullptr;
    };
    ASSERT_TRUE(pump_until([&] { return focused_row() != nullptr; })) << "the first row has no focus";
    std::vector<std::string> reached;
    CompEditorBase* last = nullptr;
    for (std::size_t step = 0; step < 2 * editor->get_editors().size(); ++step) {
        CompEditorBase* now = focused_row();
        if (dynamic_cast<wxButton*>(wxWindow::FindFocus()) != nullptr)
            break;   // on to the buttons
        // A list's own inner part holds the focus without naming its row.
        if (now != nullptr && now != last) {
            last = now;
            const std::string name = now->get_name().c_str();
            reached.push_back(name);
            SCOPED_TRACE(name);
            const std::string page = make_str_asc(editor->get_help_page()).c_str();
            EXPECT_NE(page.find("<b>" + name + "</b>"), std::string::npos) << page;
        }
        ASSERT_TRUE(input.key(wxWindow::FindFocus(), WXK_TAB));
        EXPECT_TRUE(quiet()) << "the event loop stayed busy";
    }
    ASSERT_NE(std::find(reached.begin(), reached.end(), "Record Count"), reached.end()) << "Tab passed it by";
    auto& count = row<IntegerEditor>("Record Count");
    count.set_focus();
    ASSERT_TRUE(pump_until([&] { return count.has_focus(); }));
    EXPECT_NE(make_str_asc(editor->get_help_page()).find("Record Count is 0 to 60000."), std::string::npos)
        << make_str_asc(editor->get_help_page()).c_str();
    Tev::Testing::save_screenshot(frame, "undescribed_row_help");
}

TEST_F(SettingsEditorSessions, RefreshReadsTheDeviceAgainUnlessThereAreChanges)
{
    open();
    const auto before = editor->get_editors();
    device_sets("Station Name", "Renamed on the device");

    // F5 reads everything again; the rows stay the same objects, and the
    // keyboard focus comes back to the panel.
    ASSERT_TRUE(focus_inside());
    press(WXK_F5);
    ASSERT_TRUE(pump_until([&] { return shown_text("Station Name") == "Renamed on the device"; }))
        << shown_text("Station Name") << " / " << help_text();
    EXPECT_TRUE(editor->IsEnabled());
    EXPECT_TRUE(pump_until([&] { return focus_inside(); }, std::chrono::seconds(2)));
    ASSERT_EQ(editor->get_editors().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(editor->get_editors()[i].get_rep(), before[i].get_rep());
    Tev::Testing::save_screenshot(frame, "refreshed");

    // With unsaved changes F5 is ignored: the user's text stays.
    type_into("Station Name", "Mine");
    device_sets("Station Name", "Theirs");
    ASSERT_TRUE(input.key(editor, WXK_F5));
    // A refresh would come with the key's handling or an event it left.
    EXPECT_TRUE(quiet()) << "the event loop stayed busy";
    EXPECT_EQ(shown_text("Station Name"), "Mine");
    EXPECT_TRUE(manager->has_changes());
    EXPECT_NE(help_text(), "Reloading settings from the device.  Please wait...");
    Tev::Testing::save_screenshot(frame, "refresh_ignored");
}

// Only the shown page's rows take input while the editor is idle (the
// others are passed over when a read disables it): after a refresh, the
// rows of the page Ctrl+Tab moves to and of the page a search shows take
// what is typed.
TEST_F(SettingsEditorSessions, AfterARefreshThePagesMovedToTakeTyping)
{
    open();
    press(WXK_F5);
    EXPECT_TRUE(quiet()) << "the event loop stayed busy";
    ASSERT_TRUE(pump_until([&] { return editor->IsEnabled(); })) << help_text();
    ASSERT_TRUE(focus_inside());
    ASSERT_TRUE(input.key(editor, WXK_TAB, wxMOD_CONTROL));
    EXPECT_TRUE(quiet()) << "the event loop stayed busy";
    std::string typed_row;
    for (auto* page : editor->get_pages())
        if (page == editor->get_notebook()->GetCurrentPage())
            for (auto& shown : page->get_editors())
                if (typed_row.empty() && dynamic_cast<StringEditor*>(shown.get_rep()) != nullptr)
                    typed_row = shown->get_name().c_str();
    ASSERT_FALSE(typed_row.empty()) << "a text row on " << page_title();
    type_into(typed_row, "Abc");
    EXPECT_EQ(shown_text(typed_row), "Abc");
    EXPECT_EQ(status_of(typed_row), "*");

    // A row a search shows takes text too.
    editor->find(StrAsc("Station Name"), true);
    EXPECT_TRUE(quiet()) << "the event loop stayed busy";
    type_into("Station Name", "Found");
    EXPECT_EQ(shown_text("Station Name"), "Found");
}

TEST_F(SettingsEditorSessions, ARefreshInTheTurnTheRowsAppearReadsTheDeviceAgain)
{
    // An owner's first command may come in the very turn that built the
    // rows, before the toolkit has laid them out or given them a size.
    struct RefreshAtOnce : Tev::Tunevo::SettingsManagerClient {
        SettingsEditor* editor = nullptr;
        int started = 0;
        void on_started(SettingsManager*) override
        {
            if (started++ == 0)
                editor->refresh();
        }
    } at_once;
    frame = new wxFrame(nullptr, wxID_ANY, wxS("Settings editor"), wxDefaultPosition, wxSize(800, 700));
    editor = new SettingsEditor(frame, manager, owner_holder.get(), true, StrAsc(), nullptr);
    at_once.editor = editor;
    manager->add_client(&at_once);
    frame->Show();
    manager->start(SharedPtr<Tev::Tunevo::SessionBase>(session), 0);
    ASSERT_TRUE(pump_until([&] { return !editor->get_editors().empty(); }));
    device_sets("Station Name", "Renamed at once");
    editor->refresh();
    ASSERT_TRUE(pump_until([&] { return shown_text("Station Name") == "Renamed at once"; })) << help_text();
    EXPECT_TRUE(pump_until([&] { return editor->IsEnabled(); }));
    EXPECT_FALSE(manager->has_changes());
    manager->remove_client(&at_once);
    Tev::Testing::save_screenshot(frame, "refreshed_at_once");
}

// Factory Defaults asks before the device's defaults replace every value
// shown (it once replaced them at a stray key): No leaves the rows and the
// edits as they are, Yes loads the defaults, to be applied.
TEST_F(SettingsEditorSessions, FactoryDefaultsAskFirstAndLeaveChangesToApply)
{
    open();
    EXPECT_FALSE(editor->get_button(SettingsEditor::id_apply)->IsEnabled());
    type_into("Station Name", "Mine");
    auto* defaults = editor->get_button(SettingsEditor::id_defaults);
    ASSERT_TRUE(defaults->IsEnabled());
    wxString asked;
    wxTEST_DIALOG(input.click(defaults, wxPoint(defaults->GetSize().x / 2, defaults->GetSize().y / 2)),
                  PanelSettingsEditor2::Testing::OnModal<wxMessageDialog>([&](wxMessageDialog& box) {
                      asked = box.GetTitle() + "|" + box.GetMessage();
                      return wxID_NO;
                  }));
    EXPECT_EQ(make_str_asc(asked.BeforeFirst('|')), StrAsc("Confirm Factory Defaults"));
    EXPECT_NE(make_str_asc(asked).find("Every value shown is replaced"), std::string::npos)
        << make_str_asc(asked).c_str();
    // A revert would come with the click's handling or an event it left.
    EXPECT_TRUE(quiet()) << "the event loop stayed busy";
    EXPECT_EQ(shown_text("Station Name"), "Mine");
    EXPECT_EQ(status_of("Station Name"), "*");
    EXPECT_NE(help_text(), "Reverting to device defaults, please wait...");

    const int changes = owner_holder->changes;
    ASSERT_TRUE(focus_inside());
    bool loaded = false;
    wxTEST_DIALOG(
        {
            press('T', wxMOD_ALT);
            loaded = pump_until([&] { return help_text() == "Default setting values loaded."; });
        },
        wxExpectModal<wxMessageDialog>(wxID_YES));
    ASSERT_TRUE(loaded) << help_text();
    EXPECT_TRUE(editor->IsEnabled());
    EXPECT_NE(shown_text("Station Name"), "Mine");
    EXPECT_TRUE(manager->has_changes());
    EXPECT_TRUE(editor->get_button(SettingsEditor::id_apply)->IsEnabled());
    EXPECT_TRUE(editor->get_button(SettingsEditor::id_cancel)->IsEnabled());
    EXPECT_TRUE(pump_until([&] { return owner_holder->changes > changes; }));
    EXPECT_TRUE(pump_until([&] { return focus_inside(); }, std::chrono::seconds(2)));
    EXPECT_TRUE(owner_holder->ends.empty());
    Tev::Testing::save_screenshot(frame, "defaults_loaded");
}

TEST_F(SettingsEditorSessions, AutomaticRefreshFollowsTheDeviceUntilTheFirstEdit)
{
    open();
    ASSERT_TRUE(editor->is_refresh_scheduled());
    const std::string first = shown_text("Battery");
    device_sets("Battery", "11.5");
    ASSERT_TRUE(pump_until([&] { return shown_text("Battery") != first; }, std::chrono::seconds(8)));
    EXPECT_FALSE(manager->has_changes());
    EXPECT_EQ(status_of("Battery"), "");

    // Not behind a modal dialog. A late machine may have started the next
    // read in the turn that showed this one: that one may finish first.
    ASSERT_TRUE(pump_until([&] { return !editor->is_polling(); }));
    const std::string before_dialog = shown_text("Battery");
    device_sets("Battery", "12.25");
    {
        ModalDialogCounter dialog_open;
        // A poll that must not come has nothing to wait for: more than the
        // description's refresh interval goes by.
        pump_for(std::chrono::milliseconds(2600));
        EXPECT_EQ(shown_text("Battery"), before_dialog);
    }
    ASSERT_TRUE(pump_until([&] { return shown_text("Battery") != before_dialog; }, std::chrono::seconds(8)));
    Tev::Testing::save_screenshot(frame, "polled");

    // The user's first edit stops it for the rest of the session (a read
    // already under way still shows what it read).
    type_into("Station Name", "Edited");
    EXPECT_FALSE(editor->get_polling_enabled());
    ASSERT_TRUE(pump_until([&] { return !editor->is_polling(); }));
    const std::string last = shown_text("Battery");
    device_sets("Battery", "9.75");
    // A poll that must not come has nothing to wait for: more than the
    // description's refresh interval goes by.
    pump_for(std::chrono::milliseconds(2600));
    EXPECT_EQ(shown_text("Battery"), last);
}

TEST_F(SettingsEditorSessions, AFailedPollEndsTheSessionAndStopsPolling)
{
    open();
    device->refuse_polls = true;
    ASSERT_TRUE(pump_until([&] { return !owner_holder->ends.empty(); }, std::chrono::seconds(8)));
    EXPECT_FALSE(editor->get_polling_enabled());
    EXPECT_FALSE(owner_holder->ends[0].message.empty());
    EXPECT_FALSE(owner_holder->ends[0].cancelled);
    EXPECT_FALSE(owner_holder->ends[0].has_summary);
    EXPECT_EQ(owner_holder->ends[0].failure, 0u);

    // No poll is tried again, even once the device answers.
    device->refuse_polls = false;
    const int refused = device->refused;
    device_sets("Battery", "3.5");
    const std::string shown = shown_text("Battery");
    // A poll that must not come has nothing to wait for: more than the
    // description's refresh interval goes by.
    pump_for(std::chrono::milliseconds(2600));
    EXPECT_EQ(device->refused, refused);
    EXPECT_EQ(shown_text("Battery"), shown);
    EXPECT_EQ(owner_holder->ends.size(), 1u);
}

// A session that failed offers no command it can no longer carry out: the
// buttons go off, an edit turns none back on, and their Alt keys do nothing
// (they once stayed on, and Apply did nothing but say the manager's
// refusal). F5, which has no button, meets the refusal, shown and not fatal.
TEST_F(SettingsEditorSessions, AFailedSessionOffersNoCommandAndARefusalIsShownNotFatal)
{
    open();
    type_into("Station Name", "Before the failure");
    ASSERT_TRUE(editor->get_button(SettingsEditor::id_apply)->IsEnabled());
    device->link_lost = true;
    wxTEST_DIALOG(ASSERT_TRUE(editor->apply()), wxExpectDismissableModal<Tev::Gui::HtmlMessageDialog>(wxID_YES));
    ASSERT_TRUE(pump_until([&] { return !owner_holder->ends.empty(); })) << "the owner heard of no end";
    EXPECT_NE(help_text().find("Commit failed"), std::string::npos) << help_text();
    EXPECT_TRUE(editor->IsEnabled());

    const struct {
        SettingsEditor::ControlId button;
        int key;
    } commands[] = {
        {SettingsEditor::id_apply, 'A'},     {SettingsEditor::id_cancel, 'C'},  {SettingsEditor::id_defaults, 'T'},
        {SettingsEditor::id_read_file, 'R'}, {SettingsEditor::id_summary, 'S'},
    };
    type_into("Station Name", "After the failure");
    ASSERT_TRUE(Tev::Testing::focus(row<StringEditor>("Station Name").get_text()));
    for (const auto& command : commands) {
        SCOPED_TRACE(std::string(1, char(command.key)));
        EXPECT_FALSE(editor->get_button(command.button)->IsEnabled());
        int asked = 0;
        wxTEST_DIALOG(ASSERT_TRUE(input.key(editor, command.key, wxMOD_ALT)),
                      PanelSettingsEditor2::Testing::OnModal<wxDialog>([&](wxDialog&) {
                          ++asked;
                          return wxID_CANCEL;
                      }).Optional());
        // A command would come with the key's handling or an event it left.
        EXPECT_TRUE(quiet()) << "the event loop stayed busy";
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(help_text().find("invalid state"), std::string::npos) << help_text();
    }
    EXPECT_EQ(owner_holder->ends.size(), 1u);
    Tev::Testing::save_screenshot(frame, "failed_session");

    press(WXK_F5);
    ASSERT_TRUE(pump_until([&] { return help_text().find("invalid state") != std::string::npos; })) << help_text();
    EXPECT_TRUE(editor->IsEnabled());
    Tev::Testing::save_screenshot(frame, "refused_command");
}

TEST_F(SettingsEditorSessions, ADeviceTheLibraryDoesNotDescribeEndsTheSession)
{
    const std::string empty_library = testing::TempDir() + "se62_empty_library";
    std::filesystem::create_directories(empty_library);
    manager.bind(new SettingsManager(SharedPtr<Tev::Tunevo::LibraryManager>(
                                         new Tev::Tunevo::LibraryManager(StrAsc(empty_library.c_str()))),
                                     false));
    frame = new wxFrame(nullptr, wxID_ANY, wxS("Settings editor"), wxDefaultPosition, wxSize(800, 700));
    editor = new SettingsEditor(frame, manager, owner_holder.get(), true, StrAsc(), nullptr);
    frame->Show();
    manager->start(SharedPtr<Tev::Tunevo::SessionBase>(session), 0);
    ASSERT_TRUE(pump_until([&] { return !owner_holder->ends.empty(); }));
    const std::string expected = "Load Failed: \nThere is no device description file that describes device type code 61.\n"
                                 "You may need to download a newer version or reinstall the Tunevo.";
    EXPECT_EQ(owner_holder->ends[0].message, expected);
    EXPECT_EQ(owner_holder->ends[0].failure, 1u);
    EXPECT_FALSE(owner_holder->ends[0].security_failure);
    EXPECT_EQ(help_text(), expected);
    EXPECT_TRUE(editor->get_editors().empty());
    EXPECT_FALSE(editor->get_button(SettingsEditor::id_apply)->IsEnabled());
    Tev::Testing::save_screenshot(frame, "load_failed");
}

TEST_F(SettingsEditorJourneys, DraggingTheSashTellsTheOwner)
{
    open();
    auto* splitter = editor->get_splitter();
    editor->set_sash_position(450);
    // A sash move would be told with the call or an event it left.
    EXPECT_TRUE(quiet()) << "the event loop stayed busy";
    ASSERT_TRUE(Tev::Testing::redrawn(splitter));
    EXPECT_TRUE(owner_holder->sash_moves.empty());
    // The panes take their new places in the desktop's own layouts, which
    // the loop does not show: a drag that began over a pane, not the sash,
    // is begun again from where the sash stands then, as a user would.
    int sash = 0;
    const int x = splitter->GetClientSize().x / 2;
    ASSERT_TRUE(pump_until(
        [&] {
            sash = splitter->GetSashPosition();
            return input.drag(splitter, wxPoint(x, sash + 2), wxPoint(x, sash - 120));
        },
        std::chrono::seconds(60)));
    ASSERT_TRUE(pump_until([&] { return !owner_holder->sash_moves.empty(); }));
    EXPECT_LT(owner_holder->sash_moves.back(), sash);
    EXPECT_EQ(owner_holder->sash_moves.back(), splitter->GetSashPosition());
    Tev::Testing::save_screenshot(frame, "sash_moved");
}

TEST_F(SettingsEditorJourneys, PrintRequestsUseTheSummaryHeldWithoutItsSecrets)
{
    open();
    // The frame asks, with no printer, whether the page prints.
    EXPECT_TRUE(editor->print_summary(nullptr, false));
    EXPECT_TRUE(editor->print_summary(nullptr, true));

    editor->find(StrAsc("Network Password"), true);
    auto& password = row<StringEditor>("Network Password");
    ASSERT_TRUE(Tev::Testing::focus(password.get_text()));
    ASSERT_TRUE(input.type(password.get_text(), "Sesame42"));
    EXPECT_TRUE(quiet()) << "the event loop stayed busy";
    const std::string document = make_str_asc(editor->summary_document()).c_str();
    EXPECT_NE(document.find("<title>Settings Summary</title>"), std::string::npos) << document;
    EXPECT_NE(document.find("Station Name"), std::string::npos);
    EXPECT_NE(document.find("Ridge"), std::string::npos);
    EXPECT_EQ(document.find("Sesame42"), std::string::npos);

    wxHtmlEasyPrinting printer(wxS("Settings Summary"), frame);
    ASSERT_TRUE(editor->print_summary(&printer, true));
    wxPreviewFrame* preview = nullptr;
    ASSERT_TRUE(pump_until([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if ((preview = dynamic_cast<wxPreviewFrame*>(window)) != nullptr)
                return preview->IsShown();
        return false;
    }));
    EXPECT_TRUE(quiet()) << "the event loop stayed busy";
    Tev::Testing::save_screenshot(preview, "print_preview");
    preview->Close(true);
    // The preview goes at idle time.
    EXPECT_TRUE(quiet()) << "the event loop stayed busy";
}

TEST_F(SettingsEditorSessions, ValuesThatDoNotFitTheirDescriptionShowWithoutAChange)
{
    // What a device may send that its description does not allow, coming in
    // through a reload: shown as it is, or the reload refused as the manager
    // does, and never a change the user did not make.
    const struct {
        const char* name;
        const char* bytes;
        const char* status;   // null: the manager refuses the reload
        bool row_on;
    } cases[] = {
        {"Station Name", "c328ff4100", "", true},                           // no UTF-8
        {"Record Count", "fde8", "Record Count is out of range", false},   // 65000, above its maximum
        {"Time Zone", "09", nullptr, false},                               // no such item
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        owner_holder = std::make_unique<Owner>();
        open();
        for (auto& setting : device->get_settings())
            if (std::string(setting->get_desc().get_name().c_str()) == c.name) {
                std::string bytes;
                for (const char* at = c.bytes; at[0] != 0 && at[1] != 0; at += 2)
                    bytes.push_back(static_cast<char>(std::stoi(std::string(at, 2), nullptr, 16)));
                SharedPtr<Tev::Tunevo::Message> message(
                    new Tev::Tunevo::Message(Tev::Tunevo::Message::response_to(Tev::Tunevo::Message::type_get_settings), 1));
                message->add_bytes(bytes.data(), static_cast<uint4>(bytes.size()));
                ASSERT_NO_THROW(setting->read_message(message));
            }
        press(WXK_F5);
        ASSERT_TRUE(pump_until([&] { return (editor->IsEnabled() && help_text().empty()) || !owner_holder->ends.empty(); }))
            << help_text();
        EXPECT_TRUE(quiet()) << "the event loop stayed busy";
        EXPECT_FALSE(manager->has_changes());
        Tev::Testing::save_screenshot(frame, std::string("unfit_") + c.name);
        if (c.status == nullptr) {
            ASSERT_EQ(owner_holder->ends.size(), 1u);
            EXPECT_EQ(owner_holder->ends[0].failure, 3u);
            continue;
        }
        EXPECT_TRUE(owner_holder->ends.empty());
        EXPECT_EQ(status_of(c.name), c.status);
        EXPECT_FALSE(row<CompEditorBase>(c.name).has_error());
        EXPECT_EQ(row<CompEditorBase>(c.name).is_enabled(), c.row_on);
        if (c.row_on)
            continue;
        // The count shows its own number, off, until a fitting one comes.
        auto& count = row<IntegerEditor>(c.name);
        EXPECT_EQ(make_str_asc(count.get_spin()->get_text()->GetValue()), StrAsc("65000"));
        EXPECT_FALSE(count.get_spin()->IsEnabled());
        device_sets(c.name, "200");
        press(WXK_F5);
        ASSERT_TRUE(pump_until([&] { return count.get_spin()->IsEnabled(); }));
        EXPECT_EQ(count.get_spin()->get_value(), 200);
        EXPECT_EQ(status_of(c.name), "");
        EXPECT_FALSE(manager->has_changes());
    }
}

// Text beyond what a row holds is refused, typed or pasted (a pasted
// megabyte too), and the row says the limit rather than cutting silently.
TEST_F(SettingsEditorJourneys, TextBeyondARowsLengthIsRefusedAndTheLimitShown)
{
    open();
    auto& name_row = row<StringEditor>("Station Name");
    auto* field = name_row.get_text();
    struct Entry {
        const char* what;
        wxString text;
        bool paste;
    } entries[] = {
        {"typed", wxString(40, 't'), false},
        {"pasted", wxString(1 << 20, 'p'), true},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.what);
        ASSERT_TRUE(Tev::Testing::focus(field));
        field->SelectAll();
        if (entry.paste) {
            ASSERT_TRUE(Tev::Testing::set_clipboard_text(entry.text));
            ASSERT_TRUE(input.key(field, 'V', wxMOD_CONTROL));
        } else {
            ASSERT_TRUE(input.type(field, std::string(make_str_asc(entry.text).c_str())));
        }
        EXPECT_TRUE(quiet()) << "the event loop stayed busy";
        // What fits goes in, as in any limited field; the row is not emptied.
        EXPECT_EQ(field->GetValue(), entry.text.Left(32));
        // The limit is said beside the change mark, which it once hid.
        EXPECT_EQ(status_of("Station Name"), "* holds at most 32 characters");
        EXPECT_FALSE(name_row.has_error());
        Tev::Testing::save_screenshot(frame, std::string("text_limit_") + entry.what);
        // The next edit within the limit shows the change mark again.
        ASSERT_TRUE(input.key(field, WXK_BACK));
        EXPECT_TRUE(pump_until([&] { return status_of("Station Name") == "*"; })) << status_of("Station Name");
        EXPECT_EQ(status_of("Station Name"), "*");
    }
    EXPECT_TRUE(editor->get_button(SettingsEditor::id_apply)->IsEnabled());
}

TEST_F(SettingsEditorSessions, ALongMultiLineRowKeepsItsFirstVisibleLineOnRefresh)
{
    open();
    auto notes_text = [](int changed_line) {
        std::string text;
        for (int i = 1; i <= 40; ++i)
            text += (i > 1 ? "\n" : "") + std::string(i == changed_line ? "Changed line " : "Line ") + std::to_string(i);
        return text;
    };
    device_sets("Site Notes", notes_text(0));
    press(WXK_F5);
    ASSERT_TRUE(pump_until([&] { return shown_text("Site Notes") == notes_text(0); })) << shown_text("Site Notes");
    auto* notes = row<StringEditor>("Site Notes").get_text();
    auto* notebook = editor->get_notebook();
    for (std::size_t page = 0; page < notebook->GetPageCount(); ++page)
        if (notebook->GetPageText(page) == wxS("Notes"))
            notebook->SetSelection(page);
    ASSERT_TRUE(pump_until([&] { return notes->GetSize().GetHeight() >= 120; })) << notes->GetSize().GetHeight();
    ASSERT_GE(notes->GetSize().GetHeight(), 120);
    auto first_visible = [&] {
        long column = 0;
        long line = -1;
        notes->HitTest(wxPoint(4, 4), &column, &line);
        return line;
    };
    // The reader scrolls to the middle of the text.
    notes->ShowPosition(notes->GetLastPosition());
    // The text view lays its lines out in the background: the scroll has to
    // have arrived before the reader scrolls back up.
    ASSERT_TRUE(pump_until([&] { return first_visible() > 15; })) << first_visible();
    notes->ShowPosition(notes->XYToPosition(0, 15));
    ASSERT_TRUE(pump_until([&] { return first_visible() == 15; })) << first_visible();

    // The device changes a line further down; the reader stays where they were.
    device_sets("Site Notes", notes_text(30));
    press(WXK_F5);
    ASSERT_TRUE(pump_until([&] { return shown_text("Site Notes") == notes_text(30); })) << shown_text("Site Notes");
    // The view may glide there; it stays once it has arrived.
    EXPECT_TRUE(pump_until([&] { return first_visible() == 15; })) << first_visible();
    // Staying has nothing to wait for: a glide would go on within this time.
    pump_for(std::chrono::milliseconds(300));
    EXPECT_EQ(first_visible(), 15);
    EXPECT_FALSE(manager->has_changes());
    Tev::Testing::save_screenshot(frame, "multi_line_refreshed");
}

TEST_F(SettingsEditorJourneys, ARowsFileDialogStartsInTheWorkingFolderThenInTheOneUsedLast)
{
    Tev::Testing::TempDir work;
    Tev::Testing::TempDir keys;
    const std::string key =
        keys.write("key.pem", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n").string();
    open(true, work.str());
    auto& tls = row<TlsEditor>("TLS Private Key");
    auto press_set = [&] {
        wxCommandEvent clicked(wxEVT_BUTTON, tls.get_set_button()->GetId());
        tls.get_set_button()->GetEventHandler()->ProcessEvent(clicked);
    };
    Tev::Testing::FileDialogSeen first;
    wxTEST_DIALOG(press_set(), Tev::Testing::ChooseFile(key, &first));
    EXPECT_TRUE(std::filesystem::equivalent(first.folder.utf8_string(), work.path()))
        << "not the process's current folder: " << first.folder.utf8_string();
    EXPECT_EQ(status_of("TLS Private Key"), "* will send " + key);
    Tev::Testing::FileDialogSeen second;
    wxTEST_DIALOG(press_set(), Tev::Testing::ChooseFile(key, &second));
    EXPECT_TRUE(std::filesystem::equivalent(second.folder.utf8_string(), keys.path()))
        << "the folder used last: " << second.folder.utf8_string();
}
