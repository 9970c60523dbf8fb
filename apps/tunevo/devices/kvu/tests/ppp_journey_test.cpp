// The PPP page against a logger connected through the find page to the
// engine's node, on a KV2700X and a KV690 (whose user name is component 2 of
// the PPP setting, not 3): the configuration decides which fields take
// input, refused entries are listed password first and keep Apply off, the
// status text follows the logger, and Apply writes each value into the
// component the model names. Screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/kvu/ppp_sub_panel.h"
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tev;
using namespace Tev::Testing;
using DevKvu::Deployment;
using DevKvu::PppSubPanel;

namespace {


class KvuPppJourney : public KvuTesting::EngineNodeJourney {
protected:
    void open_model(DevKvu::Model model, const std::string& json)
    {
        host.config->auto_os_updates = false;
        connect_node(model, json);
        book = deployment();
        ASSERT_NE(book, nullptr);
        for (auto* page : book->get_pages())
            if (auto* found = dynamic_cast<PppSubPanel*>(page))
                ppp = found;
        ASSERT_NE(ppp, nullptr);
        wxNotebook* pages = book->get_notebook();
        ASSERT_TRUE(DeviceTesting::show_page(pages, std::size_t(pages->FindPage(ppp)))) << "the page was not shown";
    }
    std::string at() const { return router() + " 5"; }
    std::string status_shown() const { return ppp->get_status()->GetValue().utf8_string(); }
    std::string messages() const { return book->get_messages_html().utf8_string(); }
    bool apply_enabled() const { return book->get_button(Deployment::id_apply)->IsEnabled(); }
    void choose_config(int value)
    {
        Gui::MyChoice* choice = ppp->get_config();
        choice->select_by_data(value);
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        chosen.SetEventObject(choice);
        chosen.SetInt(choice->GetSelection());
        choice->GetEventHandler()->ProcessEvent(chosen);
        EXPECT_TRUE(quiet());
    }
    bool fields_enabled() const
    {
        bool all = ppp->get_ip_address()->IsEnabled();
        bool any = all;
        for (int id : {PppSubPanel::id_user_name, PppSubPanel::id_password, PppSubPanel::id_dial_string,
                       PppSubPanel::id_dial_response}) {
            all = all && ppp->get_text_field(id)->IsEnabled();
            any = any || ppp->get_text_field(id)->IsEnabled();
        }
        EXPECT_EQ(all, any) << "the five fields go together";
        return all;
    }
    void look(const std::string& name)
    {
        save_screenshot(frame, name);
        EXPECT_FALSE(is_blank(capture(frame))) << name;
    }

    // The whole journey on one model; the logger's PPP status is its
    // setting status_id; options: the main family's component 2 before the
    // user name.
    void edits_and_applies(const std::string& shot, int status_id, bool options)
    {
        EXPECT_EQ(ppp->get_config()->GetStringSelection().utf8_string(), "RS-232");
        EXPECT_EQ(ppp->get_config()->GetCount(), 3u) << "an item newer than the catalogue is left out";
        EXPECT_EQ(ppp->get_text_field(PppSubPanel::id_user_name)->GetValue().utf8_string(), "dialer");
        EXPECT_EQ(ppp->get_text_field(PppSubPanel::id_dial_string)->GetValue().utf8_string(), "ATDT5551234");
        EXPECT_TRUE(fields_enabled());
        EXPECT_TRUE(ppp->get_timer().IsRunning());
        EXPECT_FALSE(apply_enabled()) << "loading reported no change";

        // The status follows the logger while nothing waits.
        ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " " + std::to_string(status_id) + " " +
                                 KvuTesting::hex_of("PPP up\r\npeer 10.0.0.1")),
                  "ok");
        EXPECT_TRUE(pump_until([&] { return status_shown() == "PPP up\r\npeer 10.0.0.1"; }, std::chrono::seconds(20)))
            << status_shown();

        choose_config(0);
        EXPECT_FALSE(fields_enabled()) << "configuration 0";
        EXPECT_TRUE(ppp->get_config()->IsEnabled());
        look(shot + "inactive");
        choose_config(1);
        EXPECT_TRUE(fields_enabled());

        // Both refused, the password named first; Apply waits.
        ASSERT_TRUE(KvuTesting::type_text(ppp->get_text_field(PppSubPanel::id_user_name), "bad name!"));
        ASSERT_TRUE(KvuTesting::type_text(ppp->get_text_field(PppSubPanel::id_password), std::string(17, 'p')));
        const std::string listed = messages();
        const auto password_at = listed.find("Invalid password: too long");
        const auto user_at = listed.find("Invalid user name: ");
        ASSERT_NE(password_at, std::string::npos) << listed;
        ASSERT_NE(user_at, std::string::npos) << listed;
        EXPECT_LT(password_at, user_at) << listed;
        EXPECT_FALSE(apply_enabled());
        look(shot + "refused");

        ASSERT_TRUE(KvuTesting::type_text(ppp->get_text_field(PppSubPanel::id_user_name), "newuser"));
        ASSERT_TRUE(KvuTesting::type_text(ppp->get_text_field(PppSubPanel::id_password), "pw"));
        ASSERT_TRUE(KvuTesting::type_text(ppp->get_ip_address(), "10.1.2"));   // half-way
        ASSERT_TRUE(KvuTesting::type_text(ppp->get_ip_address(), "10.1.2.3"));
        EXPECT_TRUE(messages().empty()) << messages();
        EXPECT_TRUE(apply_enabled());

        KvuTesting::apply_answering_yes(*book);
        ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
        EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
        std::string expected("\x01\x0a\x01\x02\x03", 5);
        if (options)
            expected += std::string(1, '\0');
        for (const char* text : {"newuser", "pw", "ATDT5551234", "CONNECT"})
            expected += std::string(text) + '\0';
        EXPECT_EQ(engine.command("pelgram tunevo-value " + at() + " " + std::to_string(options ? 56 : 40)),
                  "ok " + KvuTesting::hex_of(expected, false));
    }

    Deployment* book = nullptr;
    PppSubPanel* ppp = nullptr;
};

} // namespace

TEST_F(KvuPppJourney, TheKv2700xWritesTheUserNameIntoComponentThree)
{
    open_model(DevKvu::Model::kv2700x, KvuTesting::node_json(67, "KV2700X.Std.3.1"));
    ASSERT_NE(ppp, nullptr);
    EXPECT_EQ(status_shown(), "PPP idle");
    edits_and_applies("kvu-ppp-kv2700x-", 59, true);
}

TEST_F(KvuPppJourney, TheKv690WritesTheUserNameIntoComponentTwoAndShowsTheEthernetStatus)
{
    open_model(DevKvu::Model::kv690, KvuTesting::kv6xx_node_json(66, "KV690.Std.1.0"));
    ASSERT_NE(ppp, nullptr);
    EXPECT_EQ(status_shown(), "Link up, 10 Mbit/s") << "no PPP status setting: the TCP/IP information";
    edits_and_applies("kvu-ppp-kv690-", 87, false);
}
