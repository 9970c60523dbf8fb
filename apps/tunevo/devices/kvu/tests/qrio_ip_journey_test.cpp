// The QR I/O IP page against a logger connected through the find page to
// the engine's node: clearing an interface's box disables its fields after
// the notebook's round, an address of 0.0.0.0 disables mask and gateway
// while it is typed, the status text follows the logger except while a
// modal dialog is open, and a logger without the second interface or the
// page's own status shows the first alone with the TCP/IP information.
// Screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/kvu/qrio_ip_sub_panel.h"
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/core/modal_dialog_counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Tev;
using namespace Tev::Testing;
using DevKvu::Deployment;
using DevKvu::QrioIpSubPanel;

namespace {


class KvuQrioIpJourney : public KvuTesting::EngineNodeJourney {
protected:
    void open_model(DevKvu::Model model, const std::string& json)
    {
        host.config->auto_os_updates = false;
        connect_node(model, json);
        book = deployment();
        ASSERT_NE(book, nullptr);
        for (auto* page : book->get_pages())
            if (auto* found = dynamic_cast<QrioIpSubPanel*>(page))
                qrio = found;
        ASSERT_NE(qrio, nullptr);
        wxNotebook* pages = book->get_notebook();
        ASSERT_TRUE(DeviceTesting::show_page(pages, std::size_t(pages->FindPage(qrio)))) << "the page was not shown";
    }
    std::string at() const { return router() + " 5"; }
    int reads()
    {
        const std::string answer = engine.command("pelgram tunevo-reads " + at());
        return answer.rfind("ok ", 0) == 0 ? std::stoi(answer.substr(3)) : -1;
    }
    std::string status_shown() const { return qrio->get_status()->GetValue().utf8_string(); }
    bool shows(const std::string& text)
    {
        return pump_until([&] { return status_shown() == text; }, std::chrono::seconds(20));
    }
    void click(wxCheckBox* box, bool value)
    {
        box->SetValue(value);
        wxCommandEvent clicked(wxEVT_CHECKBOX, box->GetId());
        clicked.SetEventObject(box);
        clicked.SetInt(value ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(clicked);
        EXPECT_TRUE(quiet());
    }
    void look(const std::string& name)
    {
        save_screenshot(frame, name);
        EXPECT_FALSE(is_blank(capture(frame))) << name;
    }
    DevKvu::KvuBase& kvu() { return dynamic_cast<DevKvu::KvuBase&>(*type); }

    Deployment* book = nullptr;
    QrioIpSubPanel* qrio = nullptr;
};

} // namespace

TEST_F(KvuQrioIpJourney, BoxesAndAddressesDecideTheFieldsAndTheStatusWaitsForModalDialogs)
{
    open_model(DevKvu::Model::kv2700x, KvuTesting::node_json(67, "KV2700X.Std.3.1"));
    ASSERT_NE(qrio, nullptr);
    EXPECT_EQ(qrio->get_address(0)->GetValue().utf8_string(), "192.168.2.1");
    EXPECT_EQ(qrio->get_address(1)->GetValue().utf8_string(), "192.168.3.1");
    EXPECT_EQ(status_shown(), "QR I/O IP idle");
    for (int n : {0, 1}) {
        EXPECT_TRUE(qrio->get_enabled(n)->GetValue()) << n;
        EXPECT_TRUE(qrio->get_mask(n)->IsEnabled()) << n;
    }
    EXPECT_FALSE(book->get_button(Deployment::id_apply)->IsEnabled());

    // The status follows the logger; not while a modal dialog is open.
    ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " 120 " + KvuTesting::hex_of("Link on QR I/O")), "ok");
    EXPECT_TRUE(shows("Link on QR I/O")) << status_shown();
    {
        ModalDialogCounter dialog;
        pump_until([&] { return !qrio->is_poll_running(); }, std::chrono::seconds(10));
        const int before = reads();
        ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " 120 " + KvuTesting::hex_of("Link lost")), "ok");
        // A check that nothing comes, so a fixed time: many refresh intervals.
        pump_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(reads(), before) << "a modal dialog is open";
        EXPECT_EQ(status_shown(), "Link on QR I/O");
    }
    EXPECT_TRUE(shows("Link lost")) << status_shown();
    look("kvu-qrio-ip-status");

    // The first interface's box cleared: its three fields after the round.
    click(qrio->get_enabled(0), false);
    EXPECT_EQ(kvu().get_setting(119)->get_comp_int4(1), 0);
    EXPECT_FALSE(qrio->get_address(0)->IsEnabled());
    EXPECT_FALSE(qrio->get_mask(0)->IsEnabled());
    EXPECT_FALSE(qrio->get_gateway(0)->IsEnabled());
    EXPECT_TRUE(qrio->get_enabled(0)->IsEnabled());
    EXPECT_TRUE(qrio->get_address(1)->IsEnabled());
    EXPECT_TRUE(book->get_button(Deployment::id_apply)->IsEnabled());

    // 0.0.0.0 typed into the second: mask and gateway off at once, back on
    // for a real address; a half-typed address is kept as it reads.
    ASSERT_TRUE(KvuTesting::type_text(qrio->get_address(1), "0.0.0.0"));
    EXPECT_FALSE(qrio->get_mask(1)->IsEnabled());
    EXPECT_FALSE(qrio->get_gateway(1)->IsEnabled());
    look("kvu-qrio-ip-zero-address");
    ASSERT_TRUE(KvuTesting::type_text(qrio->get_address(1), "10.0"));
    ASSERT_TRUE(KvuTesting::type_text(qrio->get_address(1), "10.0.0.9"));
    EXPECT_TRUE(qrio->get_mask(1)->IsEnabled());
    EXPECT_EQ(kvu().get_setting(122)->get_component(0)->get_uint4(), 0x0a000009u);

    KvuTesting::apply_answering_yes(*book);
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
    EXPECT_EQ(engine.command("pelgram tunevo-value " + at() + " 122"),
              "ok " + KvuTesting::hex_of(std::string("\x0a\0\0\x09", 4), false));
    EXPECT_EQ(engine.command("pelgram tunevo-value " + at() + " 119"),
              "ok " + KvuTesting::hex_of(std::string("\0\0\x01", 3), false));
}

TEST_F(KvuQrioIpJourney, WithoutTheSecondInterfaceOrItsOwnStatusThePageShowsTheFirstAndTheTcpipInformation)
{
    open_model(DevKvu::Model::torvex12, KvuTesting::node_json(73, "TORVEX12.Std.1.0"));
    ASSERT_NE(qrio, nullptr);
    EXPECT_EQ(status_shown(), "Link up") << "no status of its own: the TCP/IP information";
    EXPECT_EQ(qrio->get_address(1)->GetValue().utf8_string(), "");
    EXPECT_FALSE(qrio->get_address(1)->IsEnabled());
    EXPECT_FALSE(qrio->get_mask(1)->IsEnabled());
    EXPECT_FALSE(qrio->get_gateway(1)->IsEnabled());
    EXPECT_TRUE(qrio->get_enabled(1)->IsEnabled()) << "the flags are there";
    EXPECT_TRUE(qrio->get_address(0)->IsEnabled());
    look("kvu-qrio-ip-one-interface");
}
