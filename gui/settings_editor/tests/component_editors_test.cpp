// The rows of the settings editor over the SE100 fixture device, played by an
// emulated session from its summary: a page of one row per displayable
// component, driven through the real controls under Xvfb. What a row shows,
// what the user's input does to the component, and the texts of refusals.
#include "gui/address_ctrls.h"
#include "gui/app_base.h"
#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/settings_editor/editors_by_kind.h"
#include "gui/settings_editor/make_editor.h"
#include "gui/settings_editor/settings_panel.h"
#include "gui/settings_editor/text_editors.h"
#include "gui/spin_ctrl.h"
#include "gui/time_ctrls.h"
#include "gui/wx_string.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/temp_dir.h"
#include "tunevo/sessions/emulated_session.h"
#include "tunevo/sessions/tests/support/session_test_clients.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "tunevo/settings/setting_desc.h"
#include "tunevo/summary/config_summary.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace PanelSettingsEditor2;
using Tev::SharedPtr;
using Tev::Gui::make_str_asc;
using Tev::Testing::pump_until;
using Tev::Tunevo::SettingsManager;

const char* const library_dir = TEV_SOURCE_DIR "/standins/device_library/en/v2";

// The least owner: one page with a row for every displayable
// component, counting what the rows report.
class RowPage : public SettingsEditorBase {
public:
    explicit RowPage(const SharedPtr<SettingsManager>& manager_) : manager(manager_)
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("Settings rows"), wxDefaultPosition, wxSize(640, 900));
        page = new SettingsPanel(frame, StrAsc());
        for (auto& setting : manager->get_settings()) {
            if (!setting->get_desc().get_displayable())
                continue;
            int4 position = 0;
            for (auto& component : setting->get_components()) {
                auto editor = make_editor(setting, component, position++);
                if (editor == nullptr)
                    continue;
                page->place(editor);
                editors.push_back(editor);
            }
        }
        page->FitInside();
        frame->Show();
        frame->Layout();
    }
    ~RowPage() override
    {
        frame->Destroy();
        editors.clear();
    }

    void show_description(const StrAsc& text, bool) override { last_description = text; }
    void on_value_changed(CompEditorBase*) override { ++changes; }
    bool can_apply() override { return true; }
    SharedPtr<CompEditorBase> make_editor(const SharedPtr<Tev::Tunevo::Setting>& setting,
                                          const SharedPtr<Tev::Tunevo::SettingComp::CompBase>& component,
                                          int4 position) override
    {
        return make_component_editor(this, setting, component, position);
    }
    void revalidate() override {}
    SharedPtr<SettingsManager> get_manager() override { return manager; }
    bool set_polling_enabled(bool enabled) override
    {
        const bool was = polling;
        polling = enabled;
        return was;
    }
    bool get_polling_enabled() override { return polling; }

    template <typename Editor>
    Editor& row(const std::string& name)
    {
        for (auto& editor : editors)
            if (std::string(editor->get_name().c_str()) == name)
                if (auto* found = dynamic_cast<Editor*>(editor.get_rep()))
                    return *found;
        throw std::runtime_error("no such row: " + name);
    }
    std::string status_of(const std::string& name)
    {
        return std::string(make_str_asc(row<CompEditorBase>(name).get_status_control()->GetLabel()).c_str());
    }
    std::string value_of(const std::string& name)
    {
        return std::string(row<CompEditorBase>(name).get_component()->get_formatted().c_str());
    }

    SharedPtr<SettingsManager> manager;
    wxFrame* frame = nullptr;
    SettingsPanel* page = nullptr;
    std::vector<SharedPtr<CompEditorBase>> editors;
    StrAsc last_description;
    int changes = 0;
    bool polling = true;
};

class ComponentEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tev::Gui::register_string_sections();
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"SettingsEditorTests::MessageWindow", true},
            Tev::Gui::ProgramServices::Hooks{});
        library.bind(new Tev::Tunevo::LibraryManager(StrAsc(library_dir)));
        SharedPtr<Tev::Tunevo::ConfigSummary> summary(
            new Tev::Tunevo::ConfigSummary(StrAsc((std::string(library_dir) + "/se100/summary.xml").c_str()), library));
        ASSERT_TRUE(summary->get_read_errors().empty());
        manager.bind(new SettingsManager(library, false));
        manager->add_client(&client);
        manager->start(SharedPtr<Tev::Tunevo::SessionBase>(new Tev::Tunevo::EmulatedSession(summary)), 0);
        ASSERT_TRUE(pump_until([&] { return !client.events.empty(); }));
        ASSERT_EQ(client.events, std::vector<std::string>{"started"});
        rows = std::make_unique<RowPage>(manager);
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    }
    void TearDown() override
    {
        rows.reset();
        if (manager != nullptr)
            manager->remove_client(&client);
        manager.clear();
        services.reset();
    }

    std::unique_ptr<Tev::Gui::ProgramServices> services;
    SharedPtr<Tev::Tunevo::LibraryManager> library;
    SharedPtr<SettingsManager> manager;
    Tev::Testing::SessionManagerRecorder client;
    std::unique_ptr<RowPage> rows;
    Tev::Testing::UserInput input;
};

TEST_F(ComponentEditors, EveryKindHasItsRowAndHiddenOrNewerBitsHaveNone)
{
    Tev::Testing::save_screenshot(rows->frame, "rows");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Logging Enabled", "bool"}, {"Gain", "float"}, {"Time Zone", "enum"}, {"Clock Source", "choice"},
        {"Station Name", "string"}, {"Wi-Fi Network", "ssid"}, {"TLS Private Key", "tls"},
        {"TLS Certificate", "tls"}, {"Depth", "string"}, {"Heater", "integer"}, {"Total Bytes", "integer"},
        {"IP Address", "ipv4"}, {"IPv6 Address", "ipv6"}, {"Server Address", "any"}, {"Clock", "stamp"},
        {"Serial Number", "string"}};
    for (const auto& [name, kind] : expected) {
        SCOPED_TRACE(name);
        CompEditorBase& editor = rows->row<CompEditorBase>(name);
        if (kind == "bool")
            EXPECT_NE(dynamic_cast<BoolEditor*>(&editor), nullptr);
        else if (kind == "float")
            EXPECT_NE(dynamic_cast<FloatEditor*>(&editor), nullptr);
        else if (kind == "enum")
            EXPECT_NE(dynamic_cast<EnumEditor*>(&editor), nullptr);
        else if (kind == "choice")
            EXPECT_NE(dynamic_cast<ChoiceEditor*>(&editor), nullptr);
        else if (kind == "string")
            EXPECT_NE(dynamic_cast<StringEditor*>(&editor), nullptr);
        else if (kind == "integer")
            EXPECT_NE(dynamic_cast<IntegerEditor*>(&editor), nullptr);
        else if (kind == "ipv4")
            EXPECT_NE(dynamic_cast<IpAddrEditor*>(&editor), nullptr);
        else if (kind == "ipv6")
            EXPECT_NE(dynamic_cast<IpAddr6Editor*>(&editor), nullptr);
        else if (kind == "any")
            EXPECT_NE(dynamic_cast<IpAddrAnyEditor*>(&editor), nullptr);
        else if (kind == "stamp")
            EXPECT_NE(dynamic_cast<TimeStampEditor*>(&editor), nullptr);
        else if (kind == "ssid")
            EXPECT_NE(dynamic_cast<SsidEditor*>(&editor), nullptr);
        else
            EXPECT_NE(dynamic_cast<TlsEditor*>(&editor), nullptr);
        EXPECT_EQ(make_str_asc(editor.get_label_control()->GetLabel()), StrAsc(name.c_str()));
    }
    EXPECT_THROW(rows->row<CompEditorBase>("Factory Trim"), std::runtime_error);
    EXPECT_THROW(rows->row<CompEditorBase>("Fan"), std::runtime_error);
    EXPECT_THROW(rows->row<CompEditorBase>("Hidden Counter"), std::runtime_error);
    // A read-only row shows its prefix and postfix; an editable one the bare value.
    EXPECT_EQ(make_str_asc(rows->row<StringEditor>("Depth").get_text()->GetValue()), "at 12 m");
    EXPECT_EQ(make_str_asc(rows->row<StringEditor>("Station Name").get_text()->GetValue()), "Ridge");
    // Values from the emulated device in their display form (an address's
    // plain form is its number).
    EXPECT_EQ(make_str_asc(rows->row<IpAddrEditor>("IP Address").get_text()->GetValue()), "192.168.1.40");
    EXPECT_EQ(make_str_asc(rows->row<IpAddr6Editor>("IPv6 Address").get_text()->GetValue()), "fe80::1");
    EXPECT_EQ(make_str_asc(rows->row<IpAddrAnyEditor>("Server Address").get_text()->GetValue()), "10.0.0.5");
    // An unsigned value above 2147483647 shows its own number.
    EXPECT_EQ(rows->row<IntegerEditor>("Total Bytes").get_spin()->get_value(), 3000000000LL);
    EXPECT_EQ(rows->row<IntegerEditor>("Total Bytes").get_spin()->get_max(), 4294967295LL);
    EXPECT_EQ(rows->row<IntegerEditor>("Offset").get_spin()->get_value(), -5);
    EXPECT_EQ(rows->row<IntegerEditor>("Offset").get_spin()->get_min(), -1000);
    // The stamp's day in the picker, its time of day in the time field.
    const wxDateTime day = rows->row<TimeStampEditor>("Clock").get_date_picker()->GetValue();
    EXPECT_EQ(day.GetYear(), 2026);
    EXPECT_EQ(day.GetMonth(), wxDateTime::Jan);
    EXPECT_EQ(day.GetDay(), 1);
    // The device's minor version 2 does not offer the item of minor version 3.
    auto* zone = rows->row<EnumEditor>("Time Zone").get_choice();
    ASSERT_EQ(zone->GetCount(), 2u);
    EXPECT_EQ(zone->GetStringSelection(), wxS("Local"));
    // Nothing the rows did while being filled counts as a change.
    EXPECT_EQ(rows->changes, 0);
    EXPECT_FALSE(manager->has_changes());
}

TEST_F(ComponentEditors, ChoosingFromAListStoresTheItemAndMarksTheRow)
{
    auto& logging = rows->row<BoolEditor>("Logging Enabled");
    auto* choice = logging.get_choice();
    ASSERT_EQ(choice->GetCount(), 2u);
    EXPECT_EQ(choice->GetString(0), wxS("False"));
    EXPECT_EQ(choice->GetString(1), wxS("True"));
    EXPECT_EQ(choice->GetSelection(), 1);
    // The device's own value chosen again is no change; another is.
    auto choose = [&](int item) {
        choice->SetSelection(item);
        wxCommandEvent selected(wxEVT_CHOICE, choice->GetId());
        selected.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(selected);
    };
    ASSERT_TRUE(Tev::Testing::focus(choice));
    choose(1);
    EXPECT_EQ(rows->status_of("Logging Enabled"), "");
    EXPECT_FALSE(rows->polling) << "the user's choice stops automatic refresh";
    choose(0);
    EXPECT_EQ(rows->status_of("Logging Enabled"), "*");
    EXPECT_GE(rows->changes, 1);
    EXPECT_EQ(rows->row<CompEditorBase>("Logging Enabled").get_component()->get_int4(), 0);
    Tev::Testing::save_screenshot(rows->frame, "marked");
}

TEST_F(ComponentEditors, TypedTextGoesToTheComponentOrShowsWhyNot)
{
    // A focused row shows its component's help.
    ASSERT_TRUE(Tev::Testing::focus(rows->row<StringEditor>("Station Name").get_text()));
    pump_until([&] { return rows->last_description.length() > 0; }, std::chrono::seconds(2));
    EXPECT_NE(std::string(rows->last_description.c_str()).find("The name the station reports for itself."),
              std::string::npos);

    auto& gain = rows->row<FloatEditor>("Gain");
    EXPECT_EQ(make_str_asc(gain.get_text()->GetValue()), "1.5");
    struct Case {
        const char* typed;
        const char* status;
        bool error;
        double value;
    };
    const Case cases[] = {
        {"1e3", "Gain is -10 to 10", true, 1.5},      // 1000 lies beyond the maximum 10
        {"-", "Invalid value: Gain", true, 1.5},      // a lone sign is no number
        {"2.25", "*", false, 2.25},
        {"x7", "*", false, 7},                        // the filter drops the letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        gain.get_text()->Clear();
        ASSERT_TRUE(input.type(gain.get_text(), c.typed));
        pump_until([&] { return false; }, std::chrono::milliseconds(50));
        EXPECT_EQ(rows->status_of("Gain"), c.status);
        EXPECT_EQ(gain.has_error(), c.error);
        if (!c.error) {
            EXPECT_DOUBLE_EQ(gain.get_component()->get_double(), c.value);
        }
    }
    Tev::Testing::save_screenshot(rows->frame, "float");

    // An SSID of 33 bytes (the field counts 32 characters; "é" is two bytes).
    auto& ssid = rows->row<SsidEditor>("Wi-Fi Network");
    ssid.get_text()->ChangeValue(wxString::FromUTF8("\xc3\xa9") + wxString('n', 31));
    wxCommandEvent typed(wxEVT_TEXT, ssid.get_text()->GetId());
    ssid.get_text()->GetEventHandler()->ProcessEvent(typed);
    EXPECT_TRUE(ssid.has_error());
    EXPECT_EQ(rows->value_of("Wi-Fi Network"), "fieldnet");
}

// Replaces a field's text with typed keys, as a user selecting it all would.
bool type_over(Tev::Testing::UserInput& input, wxTextCtrl* field, const std::string& text)
{
    if (!Tev::Testing::focus(field))
        return false;
    field->SelectAll();
    if (text.empty()) {
        field->Clear();
        return true;
    }
    return input.type(field, text);
}

TEST_F(ComponentEditors, NumbersAndAddressesGoToTheComponentOrShowWhyNot)
{
    // A whole number typed into the spin reaches the component at its own
    // width: above 2147483647 for the unsigned row.
    auto& total = rows->row<IntegerEditor>("Total Bytes");
    ASSERT_TRUE(type_over(input, total.get_spin()->get_text(), "4000000000"));
    EXPECT_EQ(rows->status_of("Total Bytes"), "*");
    EXPECT_EQ(total.get_component()->get_uint4(), 4000000000u);
    auto& offset = rows->row<IntegerEditor>("Offset");
    ASSERT_TRUE(type_over(input, offset.get_spin()->get_text(), "-12"));
    EXPECT_EQ(offset.get_component()->get_int4(), -12);
    // Text beyond the spin's range reaches no component.
    ASSERT_TRUE(type_over(input, offset.get_spin()->get_text(), "5000"));
    EXPECT_EQ(offset.get_component()->get_int4(), 500);   // the last number in range typed on the way
    auto& heater = rows->row<IntegerEditor>("Heater");
    EXPECT_EQ(heater.get_spin()->get_max(), 1);

    struct Case {
        const char* row;
        const char* typed;
        const char* status;
        const char* value;   // the component's plain text afterwards
    };
    const Case cases[] = {
        {"IP Address", "10.1.2.3", "*", "167838211"},
        // A partial address is stored as the field completes it on leaving
        // (10.1.0.0), never as 10.0.0.1 or, for "10.", 255.255.255.255.
        {"IP Address", "10.1", "*", "167837696"},
        {"IP Address", "10.", "*", "167772160"},
        {"Server Address", "", "*", ""},
        {"Server Address", "192.168.1.1", "*", "192.168.1.1"},
        {"Server Address", "fe80::1", "*", "fe80::1"},
        {"Server Address", "192.168", "Invalid value: address incomplete for IPv4", "fe80::1"},
        {"IPv6 Address", "fe80::2", "*", "fe80::2"},
        {"IPv6 Address", "fe80:", "Invalid value: IPv6 Address", "fe80::2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " <- " + c.typed);
        wxTextCtrl* text = nullptr;
        if (std::string(c.row) == "IP Address")
            text = rows->row<IpAddrEditor>(c.row).get_text();
        else if (std::string(c.row) == "IPv6 Address")
            text = rows->row<IpAddr6Editor>(c.row).get_text();
        else
            text = rows->row<IpAddrAnyEditor>(c.row).get_text();
        ASSERT_TRUE(type_over(input, text, c.typed));
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        EXPECT_EQ(rows->status_of(c.row), c.status);
        EXPECT_EQ(rows->value_of(c.row), c.value);
    }
    Tev::Testing::save_screenshot(rows->frame, "addresses");
}

TEST_F(ComponentEditors, TheDateAndTheTimeOfAStampEachKeepTheOtherHalf)
{
    auto& clock = rows->row<TimeStampEditor>("Clock");
    const auto stamp = [&] { return Tev::ZirDate(clock.get_component()->get_int8()); };
    ASSERT_EQ(stamp(), Tev::ZirDate(2026, 1, 1));
    // A typed minute keeps the day.
    ASSERT_TRUE(type_over(input, clock.get_time_control()->get_minute_field(), "07"));
    EXPECT_EQ(stamp(), Tev::ZirDate(2026, 1, 1, 0, 7, 0));
    EXPECT_EQ(rows->status_of("Clock"), "*");
    // A picked day keeps the time.
    wxDateEvent pick(clock.get_date_picker(), wxDateTime(14, wxDateTime::Feb, 2026), wxEVT_DATE_CHANGED);
    clock.get_date_picker()->GetEventHandler()->ProcessEvent(pick);
    EXPECT_EQ(stamp(), Tev::ZirDate(2026, 2, 14, 0, 7, 0));
    // Shown again, both halves come from the component.
    clock.show_value();
    EXPECT_EQ(clock.get_date_picker()->GetValue().GetMonth(), wxDateTime::Feb);
    EXPECT_EQ(clock.get_time_control()->get_minute_field()->GetValue(), wxS("07"));
    Tev::Testing::save_screenshot(rows->frame, "time-stamp");
}

TEST_F(ComponentEditors, APasswordStaysInvalidUntilItsConfirmationAgrees)
{
    auto& admin = rows->row<StringEditor>("Admin Password");
    ASSERT_NE(admin.get_confirm(), nullptr);
    EXPECT_EQ(rows->row<StringEditor>("Network Password").get_confirm(), nullptr);
    ASSERT_TRUE(input.type(admin.get_text(), "abc"));
    EXPECT_TRUE(admin.has_error());
    EXPECT_EQ(rows->status_of("Admin Password"), "Password value does not match its confirmation value");
    ASSERT_TRUE(input.type(admin.get_confirm(), "ABC"));
    EXPECT_TRUE(admin.has_error());
    admin.get_confirm()->SetValue(wxS("abc"));
    EXPECT_FALSE(admin.has_error());
    EXPECT_EQ(rows->status_of("Admin Password"), "*");
}

TEST_F(ComponentEditors, AKeyFileIsSentClearedOrRefusedWithItsReason)
{
    Tev::Testing::TempDir dir;
    const std::string key = dir.write("key.pem", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n").string();
    auto& tls = rows->row<TlsEditor>("TLS Private Key");
    EXPECT_EQ(rows->status_of("TLS Private Key"), "not set");

    tls.load_file(StrAsc(key.c_str()));
    // Changed, the row keeps its "*" beside the note.
    EXPECT_EQ(rows->status_of("TLS Private Key"), "* will send " + key);
    EXPECT_FALSE(tls.has_error());
    const std::size_t size = std::string(tls.get_component()->get_formatted().c_str()).size();
    tls.show_value();
    EXPECT_EQ(rows->status_of("TLS Private Key"), "* specified with " + std::to_string(size) + " bytes");
    Tev::Testing::save_screenshot(rows->frame, "tls");

    // A file that cannot be read, or a folder, changes nothing and says why.
    manager->get_setting(36)->get_component(0)->set_has_changed(false);
    const int changes = rows->changes;
    for (const std::string& path : {dir.path().string() + "/missing.pem", dir.path().string()}) {
        SCOPED_TRACE(path);
        tls.load_file(StrAsc(path.c_str()));
        EXPECT_NE(rows->status_of("TLS Private Key").find("Unable to open"), std::string::npos);
        EXPECT_EQ(rows->changes, changes);
    }

    wxCommandEvent clicked(wxEVT_BUTTON, tls.get_clear_button()->GetId());
    tls.get_clear_button()->GetEventHandler()->ProcessEvent(clicked);
    // Cleared back to the device's empty value: no change, no mark.
    EXPECT_EQ(rows->status_of("TLS Private Key"), "not set");
    EXPECT_EQ(rows->value_of("TLS Private Key"), "");

    // The set button's focus opens no dialog (one would block this test, no
    // answer being set up for it).
    ASSERT_TRUE(Tev::Testing::focus(rows->row<TlsEditor>("TLS Certificate").get_set_button()));
    // A dialog would come with the focus or an event it left.
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    EXPECT_EQ(rows->status_of("TLS Certificate"), "not set");
}

} // namespace
