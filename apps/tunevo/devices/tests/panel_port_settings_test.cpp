// The port settings panel bound to a fixture hello setting: binding, adding
// and removing ranges (each written back with a change event), the interval
// switching the range controls, a selected row filling the spins, the help
// text of each control's focus, and texts that cannot be bound.
#include "apps/tunevo/devices/panel_port_settings.h"


#include "gui/app_base.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/gui_harness.h"
#include "tunevo/settings/tests/support/setting_fixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Tev::Testing;
using Tev::SharedPtr;
using Tev::Tunevo::Setting;

namespace {

// Stands in for the window that owns the panel. The event id is checked before the static_cast,
// because the cast itself checks nothing.
class Owner : public Tev::EventReceiver {
public:
    void receive(SharedPtr<Tev::Event>& event) override
    {
        if (event->get_type() == PanelPortSettings::SettingChangedEvent::event_id)
            ++changes;
        else if (event->get_type() == PanelPortSettings::FocusSetEvent::event_id)
            helps.push_back(static_cast<PanelPortSettings::FocusSetEvent&>(*event).help.c_str());
    }
    int changes = 0;
    // Copies of the help texts in order of arrival, so back() is the latest one.
    std::vector<std::string> helps;
};

class PortSettingsPanel : public ::testing::Test {
protected:
    // The services are set up before the panel exists. The panel is a child of the frame, so the
    // fixture frees neither directly.
    PortSettingsPanel()
    {
        // The panel's events reach their owner through the program's dispatcher.
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"PortSettingsPanel::MessageWindow", true},
            Tev::Gui::ProgramServices::Hooks{});
        frame = new wxFrame(nullptr, wxID_ANY, "port", wxDefaultPosition, wxSize(420, 420));
        panel = new PanelPortSettings(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        setting = Tev::Tunevo::Testing::setting_of(
            "<setting id='3' name='Port1Hello'><string name='hello' length='200'/></setting>");
    }
    // Destroy takes the panel along as the frame's child. Members are destroyed only after this
    // body, so the services and the owner still exist when it runs.
    ~PortSettingsPanel() override { frame->Destroy(); }

    // The setting's text form ends in a newline, which text() also returns, so tests give it
    // without and compare it with one.
    void set_text(const std::string& text) { setting->read_formatted_str((text + "\n").c_str(), false); }
    std::string text() const { return Tev::Tunevo::Testing::text_of(*setting, false); }

    // Reads the list as it is displayed, column 0 as the begin and column 1 as the end, so a
    // single address shows as "20-20".
    std::vector<std::string> rows() const
    {
        std::vector<std::string> result;
        wxListCtrl* list = panel->get_list();
        for (long row = 0; row < list->GetItemCount(); ++row)
            result.push_back((list->GetItemText(row, 0) + "-" + list->GetItemText(row, 1)).utf8_string());
        return result;
    }

    // The range in the spins as a user types it.
    void enter_range(int first, int last)
    {
        // SetValue sends a text event as typing does, where ChangeValue would not. The two spins
        // change one after the other, so going from 5-15 to 4-6 passes through 4-15.
        panel->get_begin()->get_text()->SetValue(wxString::Format("%d", first));
        panel->get_end()->get_text()->SetValue(wxString::Format("%d", last));
    }

    bool click(wxButton* button)
    {
        return input.click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
    }

    // Declared first and therefore destroyed last, after the setting and the owner.
    std::unique_ptr<Tev::Gui::ProgramServices> services;
    wxFrame* frame;
    PanelPortSettings* panel;
    SharedPtr<Setting> setting;
    Owner owner;
    UserInput input;
};

} // namespace

TEST_F(PortSettingsPanel, BindingShowsTheIntervalAndTheRanges)
{
    EXPECT_FALSE(panel->IsEnabled());
    // Dialect 0 is the interval, then begin,count pairs, then a closing 0. Here "1,10" covers 1 to
    // 10 and "20,1" covers only 20.
    set_text("300 1,10 20,1 0");
    panel->bind_setting(&owner, setting, 0);
    EXPECT_TRUE(panel->IsEnabled());
    EXPECT_EQ(panel->get_interval()->get_value(), 300);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1-10", "20-20"}));
    EXPECT_TRUE(panel->get_begin()->IsEnabled());
    EXPECT_TRUE(panel->get_add()->IsEnabled());
    EXPECT_TRUE(panel->get_remove()->IsEnabled());   // 1 to 1 lies in a listed range
    save_screenshot(frame, "bound");
    // A check that binding reports no change: what it set going has all run.
    ASSERT_TRUE(quiet());
    EXPECT_EQ(owner.changes, 0) << "binding is no change";

    // An interval of 0 leaves the list empty and the range controls off.
    set_text("0 1,10 0");
    panel->bind_setting(&owner, setting, 0);
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(panel->get_begin()->IsEnabled());
    EXPECT_FALSE(panel->get_add()->IsEnabled());
    EXPECT_FALSE(panel->get_remove()->IsEnabled());

    // Dialect 1.
    set_text("60:1 5-9");
    // Dialect 1 puts a colon after the interval and writes ranges with both ends inclusive, so
    // "5-9" is 5 to 9 and a lone "1" is 1 to 1.
    panel->bind_setting(&owner, setting, 1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1-1", "5-9"}));
    EXPECT_EQ(panel->get_interval()->get_value(), 60);
}

TEST_F(PortSettingsPanel, AddingAndRemovingRangesWritesTheSettingBack)
{
    set_text("300 1,10 0");
    panel->bind_setting(&owner, setting, 0);

    // 5-15 overlaps the listed 1-10, so the two merge into 1-15, written back as begin 1 and count
    // 15.
    enter_range(5, 15);
    ASSERT_TRUE(click(panel->get_add()));
    EXPECT_EQ(rows(), (std::vector<std::string>{"1-15"}));
    EXPECT_EQ(text(), "300 1,15 0\n");
    // 5-15 now lies wholly inside 1-15: there is nothing left to add, but something to remove.
    EXPECT_FALSE(panel->get_add()->IsEnabled());
    EXPECT_TRUE(panel->get_remove()->IsEnabled());
    // The text is written during the click, while the event comes through the dispatcher and has
    // to be waited for. The count runs on through the test: 1, 2, then 3.
    EXPECT_TRUE(pump_until([&] { return owner.changes == 1; }));

    // Taking 4-6 out of the middle of 1-15 splits it. The second part has the count 15 - 7 + 1 =
    // 9, hence "7,9".
    enter_range(4, 6);
    ASSERT_TRUE(click(panel->get_remove()));
    EXPECT_EQ(rows(), (std::vector<std::string>{"1-3", "7-15"}));
    EXPECT_EQ(text(), "300 1,3 7,9 0\n");
    EXPECT_TRUE(panel->get_add()->IsEnabled());
    EXPECT_FALSE(panel->get_remove()->IsEnabled());
    EXPECT_TRUE(pump_until([&] { return owner.changes == 2; }));
    save_screenshot(frame, "split");

    // End below begin: neither button.
    enter_range(9, 2);
    EXPECT_FALSE(panel->get_add()->IsEnabled());
    EXPECT_FALSE(panel->get_remove()->IsEnabled());

    // A selected row fills the spins.
    panel->get_list()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(pump_until([&] { return panel->get_begin()->get_value() == 7; }));
    EXPECT_EQ(panel->get_end()->get_value(), 15);
    EXPECT_FALSE(panel->get_add()->IsEnabled());
    EXPECT_TRUE(panel->get_remove()->IsEnabled());

    // The interval to 0: the ranges are not written and their controls go off.
    panel->get_interval()->get_text()->SetValue("0");
    // With interval 0 the text is the interval alone, without even the closing 0 of the range
    // list.
    EXPECT_EQ(text(), "0\n");
    EXPECT_FALSE(panel->get_list()->IsEnabled());
    EXPECT_FALSE(panel->get_begin()->IsEnabled());
    EXPECT_FALSE(panel->get_add()->IsEnabled());
    EXPECT_TRUE(pump_until([&] { return owner.changes == 3; }));
    panel->get_interval()->get_text()->SetValue("45");
    // The ranges outlive the zero interval in the panel, so a new interval writes them out again
    // unchanged.
    EXPECT_EQ(text(), "45 1,3 7,9 0\n");
    EXPECT_TRUE(panel->get_begin()->IsEnabled());
}

TEST_F(PortSettingsPanel, EachControlsFocusPostsItsHelp)
{
    set_text("300 1,10 0");
    panel->bind_setting(&owner, setting, 0);
    // Only the openings of the help texts, compared as prefixes below.
    const std::string interval_help = "<b>Hello Setting Verify Interval</b>\n<p>This value specifies";
    const std::string ranges_help = "<b>Hello Setting Address Ranges</b>\n<p>The range list";
    struct Case {
        wxWindow* control;
        const std::string& help;
    } cases[] = {
        {panel->get_interval()->get_text(), interval_help}, {panel->get_list(), ranges_help},
        {panel->get_begin()->get_text(), ranges_help},      {panel->get_end()->get_text(), ranges_help},
        {panel->get_add(), ranges_help},                    {panel->get_remove(), ranges_help},
        {panel->get_interval()->get_text(), interval_help},
    };
    // The interval's text control comes first and last, so the final round also checks the way
    // back from the range controls.
    for (const Case& c : cases) {
        // Several neighbouring cases expect the same help, so one left from the previous round
        // would pass for this one's.
        owner.helps.clear();
        ASSERT_TRUE(focus(c.control));
        // The focus that moved here may still deliver the previous control's
        // help first: wait for this one's.
        EXPECT_TRUE(pump_until([&] {
            return std::any_of(owner.helps.begin(), owner.helps.end(),
                               [&](const std::string& help) { return help.rfind(c.help, 0) == 0; });
        })) << c.control->GetId();
    }
    // The ranges' help names the two buttons as they read.
    owner.helps.clear();
    // The loop left the focus on the interval, so this is a real move and posts a new help.
    ASSERT_TRUE(focus(panel->get_remove()));
    ASSERT_TRUE(pump_until([&] { return !owner.helps.empty() && owner.helps.back().rfind(ranges_help, 0) == 0; }));
    // Refers into helps, so no events may be pumped while it is in use: another push_back could
    // move the strings.
    const std::string& shown = owner.helps.back();
    // GetLabelText drops the mnemonic ampersands, giving the label as the user reads it.
    for (wxButton* button : {panel->get_add(), panel->get_remove()})
        EXPECT_NE(shown.find("<b>" + button->GetLabelText().utf8_string() + "</b>"), std::string::npos)
            << button->GetLabelText().utf8_string();
    EXPECT_EQ(shown.find("Delete"), std::string::npos) << "no button reads Delete";
}

TEST_F(PortSettingsPanel, TextsThatCannotBeBoundLeaveThePanelAsItWas)
{
    set_text("300 1,10 0");
    panel->bind_setting(&owner, setting, 0);
    struct Case {
        const char* text;
        int dialect;
        const char* error;
    } cases[] = {
        {"300 1;10 0", 0, "Hello Setting Syntax Error"},
        {"300 1,10 0", 2, "Invalid hello setting dialect specified"},
    };
    // The first text has a semicolon where the comma belongs. The second is well formed, so only
    // its dialect, 2, can be refused.
    for (const Case& c : cases) {
        // This changes the bound setting itself, yet the panel must go on showing what it read
        // before.
        set_text(c.text);
        try {
            panel->bind_setting(&owner, setting, c.dialect);
            // Reached only when binding did not throw. ADD_FAILURE does not end the test, so the
            // checks below still run.
            ADD_FAILURE() << c.text;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
        EXPECT_EQ(rows(), (std::vector<std::string>{"1-10"})) << c.text;
        EXPECT_EQ(panel->get_interval()->get_value(), 300);
    }
}
