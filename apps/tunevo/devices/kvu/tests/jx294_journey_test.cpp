// The JX294 page against a KV2700X with its built-in radio, connected
// through the find page to the engine's node: the versions field, the
// controls off from the first refresh when the radio is, and the mode with
// its repeater flag stored on the logger by Apply. Screenshots go to
// <build>/screenshots.
#include "apps/tunevo/devices/kvu/jx294_sub_panel.h"
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/modal_driver.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tev;
using namespace Tev::Testing;
using DevKvu::Deployment;
using DevKvu::Jx294SubPanel;

namespace {


// Drives the radio page as a user would and lets a test compare three places: the controls, the
// settings the session holds (through kvu()), and what the node has stored (through node_value()).
// An edit is expected in the first two at once and on the node after Apply. The tests call open()
// or open_model() first, because book and radio are null until then.
class KvuJx294Journey : public KvuTesting::EngineNodeJourney {
protected:
    // The map replaces single values of the node before it is connected, keyed by the node's
    // setting number. These numbers differ from the ones kvu().get_setting() takes: in this file
    // 155, 159 and 168 there are 239, 243 and 252 on the node.
    void open(const std::map<uint2, std::string>& values = {})
    {
        open_model(DevKvu::Model::kv2700x, KvuTesting::node_json(67, "KV2700X.Std.3.1", 5, {}, values));
    }
    void open_model(DevKvu::Model model, const std::string& json)
    {
        // Switched off so that no automatic update check starts and brings another page forward
        // during the test.
        host.config->auto_os_updates = false;
        connect_node(model, json);
        book = deployment();
        ASSERT_NE(book, nullptr);
        // The page is picked by its type, not by title or position. With no match radio stays
        // null, which the assertion after the loop catches.
        for (auto* page : book->get_pages())
            if (auto* found = dynamic_cast<Jx294SubPanel*>(page))
                radio = found;
        ASSERT_NE(radio, nullptr);
        wxNotebook* pages = book->get_notebook();
        ASSERT_TRUE(DeviceTesting::show_page(pages, std::size_t(pages->FindPage(radio)))) << "the page was not shown";
    }
    // Addresses the node in engine commands. If router() gives R, node_value(243) sends "pelgram
    // tunevo-value R 5 243".
    std::string at() const { return router() + " 5"; }
    std::string node_value(int id) { return engine.command("pelgram tunevo-value " + at() + " " + std::to_string(id)); }
    void choose_mode(int value)
    {
        Gui::MyChoice* choice = radio->get_mode();
        // The value is the mode code kept as the entry's data, not its position in the list.
        // Selecting from code sends no choice event in wxWidgets, so the event is built and
        // processed by hand below; without it the page would not learn of the change.
        choice->select_by_data(value);
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        chosen.SetEventObject(choice);
        chosen.SetInt(choice->GetSelection());
        choice->GetEventHandler()->ProcessEvent(chosen);
        EXPECT_TRUE(quiet());
    }
    void click(Gui::MyCheckBox* box)
    {
        // SetValue sends no check box event either. The box is toggled first so that a handler
        // sees the new state both in the control and in the event.
        box->SetValue(!box->GetValue());
        wxCommandEvent clicked(wxEVT_CHECKBOX, box->GetId());
        clicked.SetEventObject(box);
        clicked.SetInt(box->GetValue() ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(clicked);
        EXPECT_TRUE(quiet());
    }
    void look(const std::string& name)
    {
        save_screenshot(frame, name);
        EXPECT_FALSE(is_blank(capture(frame))) << name;
    }
    // A cast to a reference throws std::bad_cast on a wrong type instead of giving null, so it
    // needs a connected logger of this family.
    DevKvu::KvuBase& kvu() { return dynamic_cast<DevKvu::KvuBase&>(*type); }

    Deployment* book = nullptr;
    Jx294SubPanel* radio = nullptr;
};

} // namespace

TEST_F(KvuJx294Journey, ChoosingSlaveRepeaterStoresTheModeAndTheRepeaterFlagOnTheLogger)
{
    open();
    EXPECT_EQ(radio->get_versions()->GetValue().utf8_string(), "Daughter: JX294.Std.1.2 / Module: RM 4.7");
    EXPECT_EQ(radio->get_serial()->GetValue().utf8_string(), "R-29401");
    EXPECT_TRUE(radio->get_enabled()->GetValue());
    EXPECT_EQ(radio->get_mode()->get_selected_data(), 3);
    EXPECT_EQ(radio->get_spin(Jx294SubPanel::id_network)->get_value(), 1200);
    EXPECT_EQ(radio->get_spin(Jx294SubPanel::id_frequency)->get_value(), 5);
    EXPECT_TRUE(radio->get_repeater_key()->IsEnabled());
    EXPECT_FALSE(book->get_button(Deployment::id_apply)->IsEnabled()) << "loading reported no change";
    look("kvu-jx294");

    // Mode 2 is the master. The repeater flag stays 0, and the repeater key and low power go off
    // while the network spin stays on.
    choose_mode(2);
    EXPECT_EQ(kvu().get_setting(159)->get_comp_int4(0), 2);
    EXPECT_EQ(kvu().get_setting(168)->get_comp_int4(0), 0);
    EXPECT_FALSE(radio->get_repeater_key()->IsEnabled()) << "master";
    EXPECT_FALSE(radio->get_spin(Jx294SubPanel::id_low_power)->IsEnabled()) << "master";
    EXPECT_TRUE(radio->get_spin(Jx294SubPanel::id_network)->IsEnabled());
    look("kvu-jx294-master");

    // One choice changes two settings: 159 takes the mode itself and 168, the repeater flag, goes
    // from 0 to 1.
    choose_mode(7);
    EXPECT_EQ(kvu().get_setting(168)->get_comp_int4(0), 1);
    EXPECT_TRUE(radio->get_repeater_key()->IsEnabled());
    KvuTesting::apply_answering_yes(*book);
    // Apply finishes while events are pumped, so the node is read after the host has received its
    // report; an earlier read could still see the old values.
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    EXPECT_EQ(node_value(243), "ok 00000007") << "int4, big-endian";
    EXPECT_EQ(node_value(252), "ok 00000001");
}

TEST_F(KvuJx294Journey, WithTheRadioOffEveryOtherControlIsOffFromTheFirstRefresh)
{
    // Setting 239 on the node is the one read below as 155, so the page loads with the radio
    // already off and no click is involved.
    open({{239, "0"}});
    EXPECT_FALSE(radio->get_enabled()->GetValue());
    EXPECT_TRUE(radio->get_enabled()->IsEnabled());
    EXPECT_FALSE(radio->get_mode()->IsEnabled());
    EXPECT_FALSE(radio->get_serial()->IsEnabled());
    EXPECT_FALSE(radio->get_repeaters_used()->IsEnabled());
    for (int id : {Jx294SubPanel::id_network, Jx294SubPanel::id_frequency, Jx294SubPanel::id_power,
                   Jx294SubPanel::id_low_power, Jx294SubPanel::id_receive_subnet, Jx294SubPanel::id_transmit_subnet})
        EXPECT_FALSE(radio->get_spin(id)->IsEnabled()) << id;
    look("kvu-jx294-radio-off");

    // The box goes from off to on, which must write 1 and bring the controls back without a new
    // connection.
    click(radio->get_enabled());
    EXPECT_EQ(kvu().get_setting(155)->get_comp_int4(0), 1);
    EXPECT_TRUE(radio->get_mode()->IsEnabled());
    EXPECT_TRUE(radio->get_spin(Jx294SubPanel::id_network)->IsEnabled());
}

TEST_F(KvuJx294Journey, AModeChangeWithoutTheRepeaterFlagIsReportedAndThePageGoesOn)
{
    // The TORVEX 4's catalogue holds the radio without setting 168: the
    // mode is stored, and the missing flag reaches the device-error dialog
    // before the notebook hears of the change.
    open_model(DevKvu::Model::torvex4, KvuTesting::node_json(72, "TORVEX4.Std.1.0"));
    host.server = server.get_rep();
    EXPECT_EQ(radio->get_mode()->get_selected_data(), 2);
    EXPECT_FALSE(radio->get_repeater_key()->IsEnabled()) << "master from the first refresh";
    // The lookup gives a null handle for a setting the catalogue lacks. This is the precondition
    // of the test: storing the mode can succeed while the flag has nowhere to go.
    EXPECT_TRUE(kvu().get_setting(168).is_null());
    std::string title;
    {
        // The driver has to exist before the mode is chosen, since the dialog is modal and its
        // callback is what closes it. The title is copied out because the dialog is not at hand
        // after the block.
        ModalDriver<Gui::Connect::DlgDeviceCommError> shown([&](Gui::Connect::DlgDeviceCommError* dialog) {
            title = dialog->GetTitle().utf8_string();
            save_screenshot(dialog, "kvu-jx294-no-repeater-flag");
            EXPECT_FALSE(is_blank(capture(dialog)));
            dialog->EndModal(wxID_OK);
        });
        choose_mode(7);
        ASSERT_TRUE(pump_until([&] { return shown.saw_dialog(); }, std::chrono::seconds(10)));
    }
    EXPECT_EQ(title, "TORVEX 4");
    EXPECT_EQ(kvu().get_setting(159)->get_comp_int4(0), 7);
    EXPECT_FALSE(book->get_button(Deployment::id_apply)->IsEnabled()) << "the notebook was not told";
    EXPECT_TRUE(host.reports.empty()) << "the session goes on";

    // The next edit goes through and takes the stored mode with it.
    radio->get_spin(Jx294SubPanel::id_network)->get_text()->SetValue("1300");
    // Setting the text from code does send a text event, so none is built here, unlike for the
    // choice and the check boxes. Apply coming on shows that this change reached the notebook.
    EXPECT_TRUE(pump_until([&] { return book->get_button(Deployment::id_apply)->IsEnabled(); }) && quiet());
    EXPECT_TRUE(book->get_button(Deployment::id_apply)->IsEnabled());
    EXPECT_TRUE(radio->get_repeater_key()->IsEnabled()) << "no longer master";
    look("kvu-jx294-torvex4");
    KvuTesting::apply_answering_yes(*book);
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    EXPECT_EQ(node_value(243), "ok 00000007");
    // 1300 is 0x514 (5 * 256 + 20), written as four bytes.
    EXPECT_EQ(node_value(244), "ok 00000514");
}
