// The GOES page against a KV2700X with its transmitter, connected through
// the find page to the engine's node: the status report follows the logger
// while the page is on screen, edits waiting or not; the platform identifier
// takes hexadecimal digits only; an interval reaches the logger by Apply;
// the report's link opens the alignment dialog with the last polled
// position, whose inputs recompute its result. Screenshots go to
// <build>/screenshots.
#include "apps/tunevo/devices/kvu/goes_sub_panel.h"
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "gui/controls.h"
#include "gui/html_window.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/hex.h"
#include "tunevo/protocol/message.h"

#include <gtest/gtest.h>
#include <wx/testing.h>

#include <cmath>
#include <string>

using namespace Tev;
using namespace Tev::Testing;
using DevKvu::Deployment;
using DevKvu::DlgAlignAntenna;
using DevKvu::GoesSubPanel;

namespace {


const char* const degrees = "\xc2\xb0";

std::string status_text(const std::string& battery, const std::string& latitude, const std::string& last_status)
{
    return "0\n2026-12-28 12:05:00\nGOES.Std.2.1\n" + battery + "\n21.5\n12.25\n0\n11.75\n" + latitude +
           "\n-105\n1600\n11:59:00\n0\n0\nLocked\nGood\nOK\n512\n9.8\n0.2\n1.1\n0\n12:00:00\n195\n0\n64\n0\n" +
           last_status + "\n";
}

class KvuGoesJourney : public KvuTesting::EngineNodeJourney {
protected:
    void open() { open_model(DevKvu::Model::kv2700x, KvuTesting::node_json(67, "KV2700X.Std.3.1")); }
    void open_model(DevKvu::Model model, const std::string& json)
    {
        host.config->auto_os_updates = false;
        connect_node(model, json);
        book = deployment();
        ASSERT_NE(book, nullptr);
        for (auto* page : book->get_pages())
            if (auto* found = dynamic_cast<GoesSubPanel*>(page))
                goes = found;
        ASSERT_NE(goes, nullptr);
        ASSERT_TRUE(DeviceTesting::show_page(book->get_notebook(), std::size_t(book->get_notebook()->FindPage(goes))))
            << "the GOES page was not shown";
    }
    std::string at() const { return router() + " 5"; }
    // The logger's status changes on the logger itself: the text form,
    // sent in the status setting's binary form.
    void logger_reports(const std::string& text, int status_id = 388)
    {
        Tev::Tunevo::Setting copy(*kvu().get_setting(193));
        copy.read_formatted_str(text.c_str(), false);
        SharedPtr<Tev::Tunevo::Message> message(new Tev::Tunevo::Message);
        copy.write_message(message);
        const std::string binary = Tev::Testing::hex_of(message->get_storage() + Tev::Tunevo::Message::header_size,
                                                   message->length() - Tev::Tunevo::Message::header_size);
        ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " " + std::to_string(status_id) + " " + binary), "ok");
    }
    bool report_shows(const std::string& text)
    {
        return pump_until([&] { return goes->get_report_html().find(text) != std::string::npos; },
                          std::chrono::seconds(20));
    }
    void look(wxWindow* window, const std::string& name)
    {
        save_screenshot(window, name);
        EXPECT_FALSE(is_blank(capture(window))) << name;
    }
    DevKvu::KvuBase& kvu() { return dynamic_cast<DevKvu::KvuBase&>(*type); }
    StrAsc config_text(uint4 index)
    {
        StrAsc text;
        kvu().get_setting(192)->format_component(text, index);
        return text;
    }

    Deployment* book = nullptr;
    GoesSubPanel* goes = nullptr;
};

// Checks the dialog the link opens, then closes it with OK.
class CheckAlignment : public wxExpectModalBase<DlgAlignAntenna, CheckAlignment> {
public:
    explicit CheckAlignment(std::string* seen) : seen(seen) {}

protected:
    int OnInvoked(DlgAlignAntenna* dialog) const override
    {
        *seen = dialog->get_text(DlgAlignAntenna::id_latitude)->GetValue().utf8_string() + "|" +
                dialog->get_result_html();
        return wxID_OK;
    }

private:
    std::string* seen;
};

} // namespace

TEST_F(KvuGoesJourney, TheReportFollowsTheLoggerAndTheLinkOpensTheAlignmentAtThePolledPosition)
{
    open();
    EXPECT_NE(goes->get_report_html().find("GOES.Std.2.1"), std::string::npos) << goes->get_report_html();
    EXPECT_NE(goes->get_report_html().find("12.5 V"), std::string::npos);
    EXPECT_NE(goes->get_report_html().find("?command=orient-antenna"), std::string::npos);
    EXPECT_TRUE(goes->get_enabled()->GetValue());
    EXPECT_EQ(goes->get_choice(GoesSubPanel::id_com_port)->GetStringSelection().utf8_string(), "C1");
    EXPECT_EQ(goes->get_spin(GoesSubPanel::id_self_timed_channel)->get_value(), 195);
    EXPECT_TRUE(goes->get_choice(GoesSubPanel::id_self_timed_baud)->IsEnabled());
    EXPECT_FALSE(goes->get_choice(GoesSubPanel::id_random_baud)->IsEnabled()) << "random channel 0";
    EXPECT_EQ(goes->get_interval(GoesSubPanel::id_tx_rate)->get_field(1)->get_value(), 1);
    EXPECT_EQ(goes->get_interval(GoesSubPanel::id_tx_offset)->get_field(2)->get_value(), 5);
    // At the frame's first size the page is taller than the notebook: it
    // scrolls to its report rather than cutting it off or taking the
    // description's room below the notebook.
    EXPECT_TRUE(pump_until([&] { return goes->GetVirtualSize().y > goes->GetClientSize().y; }))
        << "the page fits its notebook";
    goes->Scroll(0, goes->GetVirtualSize().y);
    EXPECT_TRUE(pump_until([&] { return goes->GetViewStart().y > 0; })) << "the page did not scroll";
    ASSERT_TRUE(quiet());
    const wxRect shown = goes->GetScreenRect();
    const wxRect report_rect = goes->get_status_window()->GetScreenRect();
    EXPECT_LE(report_rect.GetBottom(), shown.GetBottom() + 1) << "the report's end is in view";
    look(frame, "kvu-goes-scrolled");
    goes->Scroll(0, 0);
    // Tall enough for the report below the boxes.
    ASSERT_TRUE(DeviceTesting::resize_to(frame, wxSize(1200, 1000)));
    look(frame, "kvu-goes");
    // The report is taller than the room the page's layout leaves it: its
    // end, with the link, is one scroll away.
    Gui::MyHtmlWindow* report = goes->get_status_window();
    report->Scroll(0, report->GetVirtualSize().y);
    EXPECT_TRUE(pump_until([&] { return report->GetViewStart().y > 0; })) << "the report did not scroll";
    ASSERT_TRUE(quiet());
    look(frame, "kvu-goes-report-end");
    report->Scroll(0, 0);

    logger_reports(status_text("13.25", "41.5", "Sent <b>&"));
    EXPECT_TRUE(report_shows("13.25 V")) << goes->get_report_html();
    EXPECT_TRUE(report_shows("Sent &lt;b&gt;&amp;")) << goes->get_report_html();

    // The platform identifier: hexadecimal digits only, at most eight, stored
    // in capitals.
    Gui::MyTextCtrl* id = goes->get_platform_id();
    EXPECT_TRUE(id->accepts('e'));
    EXPECT_TRUE(id->accepts('E'));
    EXPECT_FALSE(id->accepts('g'));
    EXPECT_FALSE(id->accepts('-'));
    ASSERT_TRUE(KvuTesting::type_text(id, "3b1a"));
    EXPECT_EQ(config_text(4).to_string(), "3B1A");
    EXPECT_EQ(id->GetValue().utf8_string(), "3b1a");

    // With changes pending the report still follows.
    ASSERT_TRUE(kvu().get_settings_manager()->has_changes());
    logger_reports(status_text("11", "40", "Sent"));
    EXPECT_TRUE(report_shows("<tt>\n11 V")) << goes->get_report_html();

    // TX rate: one day.
    auto* rate = goes->get_interval(GoesSubPanel::id_tx_rate);
    rate->get_field(1)->get_text()->SetValue("0");
    ASSERT_TRUE(quiet());
    rate->get_field(0)->get_text()->SetValue("1");
    EXPECT_TRUE(pump_until([&] { return config_text(10).to_string() == "01:00:00:00"; }));
    EXPECT_EQ(config_text(10).to_string(), "01:00:00:00");

    // The link: the dialog at the last polled position (40, -105, 1600 m).
    std::string seen;
    wxTEST_DIALOG(goes->open_alignment_dialog(), CheckAlignment(&seen));
    EXPECT_EQ(seen.substr(0, seen.find('|')), "40");
    EXPECT_NE(seen.find(std::string("146.3") + degrees), std::string::npos) << seen;

    KvuTesting::apply_answering_yes(*book);
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    const std::string stored = engine.command("pelgram tunevo-value " + at() + " 386");
    EXPECT_NE(stored.find(KvuTesting::hex_of("01:00:00:00")), std::string::npos) << stored;
    EXPECT_NE(stored.find(KvuTesting::hex_of("3B1A")), std::string::npos) << stored;
}

TEST_F(KvuGoesJourney, TheAlignmentDialogRecomputesOnEveryInput)
{
    open();
    DlgAlignAntenna dialog(frame, 40, -105, 1600);
    dialog.Show();
    ASSERT_TRUE(pump_until([&] { return dialog.IsShownOnScreen(); })) << "the dialog was not shown";
    ASSERT_TRUE(quiet());
    const auto shows = [&](const std::string& text) {
        return dialog.get_result_html().find("<td>" + text + degrees + "</td>") != std::string::npos;
    };
    EXPECT_EQ(dialog.get_text(DlgAlignAntenna::id_declination)->GetValue().utf8_string(), "7.98");
    EXPECT_EQ(dialog.get_east_west()->get_selected_data(), 1);
    EXPECT_TRUE(shows("146.3")) << dialog.get_result_html();
    look(&dialog, "kvu-goes-dialog");

    auto choose = [&](Gui::MyChoice* choice, int data) {
        choice->select_by_data(data);
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        chosen.SetEventObject(choice);
        chosen.SetInt(choice->GetSelection());
        choice->GetEventHandler()->ProcessEvent(chosen);
    };
    choose(dialog.get_east_west(), -1);
    EXPECT_TRUE(shows("130.3")) << dialog.get_result_html();
    dialog.get_text(DlgAlignAntenna::id_declination)->SetValue("0");
    EXPECT_TRUE(shows("138.3")) << dialog.get_result_html();
    EXPECT_TRUE(shows("34.5"));
    choose(dialog.get_satellite(), 1);
    EXPECT_TRUE(shows("224.4")) << dialog.get_result_html();
    EXPECT_TRUE(shows("33.1"));
    dialog.get_text(DlgAlignAntenna::id_longitude)->SetValue("60");
    dialog.get_text(DlgAlignAntenna::id_altitude)->SetValue("0");
    EXPECT_TRUE(shows("-52.3")) << dialog.get_result_html();
    EXPECT_NE(dialog.get_result_html().find("Warning: the calculated elevation"), std::string::npos);
    look(&dialog, "kvu-goes-dialog-warning");

    // A letter keeps the last result; an empty altitude computes with 0 m.
    dialog.get_text(DlgAlignAntenna::id_longitude)->SetValue("-105");
    dialog.get_text(DlgAlignAntenna::id_altitude)->SetValue("1600");
    const std::string before = dialog.get_result_html();
    dialog.get_text(DlgAlignAntenna::id_altitude)->SetValue("x");
    EXPECT_EQ(dialog.get_result_html(), before);
    dialog.get_text(DlgAlignAntenna::id_altitude)->SetValue("");
    const std::string at_zero = dialog.get_result_html();
    dialog.get_text(DlgAlignAntenna::id_altitude)->SetValue("0");
    EXPECT_EQ(dialog.get_result_html(), at_zero);

    // A position that is no number (a GPS without a fix) shows what it can.
    DlgAlignAntenna lost(frame, std::nan(""), HUGE_VAL, std::nan(""));
    EXPECT_EQ(lost.get_text(DlgAlignAntenna::id_declination)->GetValue().utf8_string(), "0");
    EXPECT_NE(lost.get_result_html().find("NAN"), std::string::npos) << lost.get_result_html();
}

TEST_F(KvuGoesJourney, ThePlatformIdentifierTakesEightHexadecimalDigitsAsTyped)
{
    open();
    Gui::MyTextCtrl* id = goes->get_platform_id();
    ASSERT_EQ(id->GetValue().utf8_string(), "3B1A0000");
    // Typed through the X server: the letter beyond F and the minus sign
    // are refused, and so is the ninth character, while the first eight stay.
    id->SelectAll();
    UserInput input;
    ASSERT_TRUE(input.type(id, "3b1ag-5c7d9"));
    EXPECT_EQ(id->GetValue().utf8_string(), "3b1a5c7d");
    EXPECT_EQ(config_text(4).to_string(), "3B1A5C7D");
    look(frame, "kvu-goes-platform-id-typed");

    // The field is full: one more key at its end leaves it as it is (the
    // focus is still there; taking it anew would select the text).
    id->SetInsertionPointEnd();
    ASSERT_TRUE(input.key(id, 'E'));
    EXPECT_EQ(id->GetValue().utf8_string(), "3b1a5c7d");
    EXPECT_EQ(config_text(4).to_string(), "3B1A5C7D");

    KvuTesting::apply_answering_yes(*book);
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    const std::string stored = engine.command("pelgram tunevo-value " + at() + " 386");
    EXPECT_NE(stored.find(KvuTesting::hex_of("3B1A5C7D")), std::string::npos) << stored;
}

TEST_F(KvuGoesJourney, TheReportFollowsWhileTheAlignmentDialogIsOpenAndEnterOrEscapeClosesIt)
{
    open();
    ASSERT_TRUE(DeviceTesting::resize_to(frame, wxSize(1200, 1000)));
    std::string latitude;
    int ended_with = 0;
    {
        ModalDriver<DlgAlignAntenna> shown([&](DlgAlignAntenna* dialog) {
            latitude = dialog->get_text(DlgAlignAntenna::id_latitude)->GetValue().utf8_string();
            EXPECT_EQ(dialog->GetTitle().utf8_string(), "Orient Antenna");
            // The logger goes on reporting while the dialog is open, and the
            // page goes on reading it.
            logger_reports(status_text("14.75", "41.5", "Sent while aligning"));
            EXPECT_TRUE(report_shows("14.75 V")) << goes->get_report_html();
            EXPECT_TRUE(report_shows("Sent while aligning"));
            look(dialog, "kvu-goes-dialog-while-polling");
            EXPECT_TRUE(press_to_end(dialog, dialog->get_text(DlgAlignAntenna::id_altitude), WXK_RETURN));
            ended_with = dialog->GetReturnCode();
        });
        goes->open_alignment_dialog();
        EXPECT_TRUE(shown.saw_dialog());
    }
    EXPECT_EQ(latitude, "40");
    EXPECT_EQ(ended_with, wxID_OK) << "Enter presses the default button";

    // Opened again: the position the last poll read, closed by Escape.
    {
        ModalDriver<DlgAlignAntenna> shown([&](DlgAlignAntenna* dialog) {
            latitude = dialog->get_text(DlgAlignAntenna::id_latitude)->GetValue().utf8_string();
            EXPECT_TRUE(press_to_end(dialog, dialog->get_text(DlgAlignAntenna::id_latitude), WXK_ESCAPE));
        });
        goes->open_alignment_dialog();
        EXPECT_TRUE(shown.saw_dialog());
    }
    EXPECT_EQ(latitude, "41.5");
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(KvuGoesJourney, TheTorvex12TakesItsTransmitterFromTheMapsSecondIdentifier)
{
    // Its catalogue has 387, not the 386 the map names first.
    open_model(DevKvu::Model::torvex12, KvuTesting::node_json(73, "TORVEX12.Std.1.0"));
    EXPECT_EQ(goes->get_platform_id()->GetValue().utf8_string(), "12AB34CD");
    EXPECT_EQ(goes->get_choice(GoesSubPanel::id_com_port)->GetStringSelection().utf8_string(), "C2");
    EXPECT_NE(goes->get_report_html().find("GOES.Std.2.1"), std::string::npos) << goes->get_report_html();
    look(frame, "kvu-goes-torvex12");

    logger_reports(status_text("12", "39.5", "Sent"));
    EXPECT_TRUE(report_shows("39.5")) << goes->get_report_html();
    ASSERT_TRUE(KvuTesting::type_text(goes->get_platform_id(), "ab12"));
    KvuTesting::apply_answering_yes(*book);
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    const std::string stored = engine.command("pelgram tunevo-value " + at() + " 387");
    EXPECT_NE(stored.find(KvuTesting::hex_of("AB12")), std::string::npos) << stored;
}

TEST_F(KvuGoesJourney, TheKv640ReadsItsTransmitterAndStatusUnderItsOwnIdentifiers)
{
    open_model(DevKvu::Model::kv640, KvuTesting::kv6xx_node_json(68, "KV640.Std.1.0"));
    EXPECT_EQ(goes->get_platform_id()->GetValue().utf8_string(), "3B1A0000");
    EXPECT_NE(goes->get_report_html().find("?command=orient-antenna"), std::string::npos);
    logger_reports(status_text("12.75", "38.25", "Sent"), 701);
    EXPECT_TRUE(report_shows("12.75 V")) << goes->get_report_html();
    EXPECT_TRUE(report_shows("Lat 38.25")) << goes->get_report_html();
    look(frame, "kvu-goes-kv640");
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(KvuGoesJourney, ANonFiniteBatteryOrPositionShowsWhatItCan)
{
    open();
    // A transmitter without a fix, with a battery reading that is no number.
    logger_reports(status_text("nan", "nan", "Sent"));
    EXPECT_TRUE(report_shows("Lat NAN, Long -105")) << goes->get_report_html();
    EXPECT_NE(goes->get_report_html().find("nan V"), std::string::npos) << goes->get_report_html();
    std::string seen;
    wxTEST_DIALOG(goes->open_alignment_dialog(), CheckAlignment(&seen));
    EXPECT_NE(seen.find("NAN"), std::string::npos) << seen;
    look(frame, "kvu-goes-no-fix");
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(KvuGoesJourney, TheTorvex4FindsItsTransmitterUnderTheIdentifierTheModelAdds)
{
    // Neither 386 of the map: 384, the model's own, and the transmitter off.
    open_model(DevKvu::Model::torvex4, KvuTesting::node_json(72, "TORVEX4.Std.1.0"));
    EXPECT_FALSE(goes->get_enabled()->GetValue());
    EXPECT_TRUE(goes->get_enabled()->IsEnabled());
    EXPECT_FALSE(goes->get_platform_id()->IsEnabled()) << "off";
    EXPECT_EQ(goes->get_choice(GoesSubPanel::id_com_port)->GetStringSelection().utf8_string(), "CS I/O");
    look(frame, "kvu-goes-torvex4-off");

    wxCommandEvent clicked(wxEVT_CHECKBOX, goes->get_enabled()->GetId());
    goes->get_enabled()->SetValue(true);
    clicked.SetEventObject(goes->get_enabled());
    clicked.SetInt(1);
    goes->get_enabled()->GetEventHandler()->ProcessEvent(clicked);
    EXPECT_TRUE(pump_until([&] { return goes->get_platform_id()->IsEnabled(); }));
    EXPECT_TRUE(goes->get_platform_id()->IsEnabled());
    EXPECT_EQ(kvu().get_setting(192)->get_comp_int4(0), 1);
    KvuTesting::apply_answering_yes(*book);
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    const std::string stored = engine.command("pelgram tunevo-value " + at() + " 384");
    EXPECT_EQ(stored.substr(0, 11), "ok 00000001") << stored;
}
