// The TLS page against a logger connected through the find page to the
// engine's node: a key chosen in the file dialog travels at Apply, a clear
// reports a change, a file the key refuses is named in a message and changes
// nothing, Cancel in the dialog changes nothing, and a key larger than one
// request reaches the logger whole in fragments. Screenshots of each
// state go to <build>/screenshots.
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "apps/tunevo/devices/kvu/tls_sub_panel.h"
#include "foundation/hex_text.h"
#include "foundation/message_digest.h"
#include "gui/controls.h"
#include "testsupport/gui/choose_file.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <string>

using namespace Tev;
using namespace Tev::Testing;
using DevKvu::Deployment;
using DevKvu::TlsSubPanel;

namespace {

const std::string key_pem = "-----BEGIN PRIVATE KEY-----\nAAECAwQFBgcICQoLDA0ODw==\n-----END PRIVATE KEY-----\n";

class KvuTlsJourney : public KvuTesting::EngineNodeJourney {
protected:
    void open()
    {
        host.config->auto_os_updates = false;
        connect(DevKvu::Model::kv9, 63, "KV9.Std.3.0");
        book = deployment();
        ASSERT_NE(book, nullptr);
        for (auto* page : book->get_pages())
            if (auto* found = dynamic_cast<TlsSubPanel*>(page))
                tls = found;
        ASSERT_NE(tls, nullptr);
        wxNotebook* pages = book->get_notebook();
        ASSERT_TRUE(DeviceTesting::show_page(pages, std::size_t(pages->FindPage(tls)))) << "the page was not shown";
        const int at = book->get_notebook()->GetSelection();
        ASSERT_EQ(book->get_notebook()->GetPageText(std::size_t(at)).utf8_string(), "TLS");
    }
    void press(int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(tls->get_button(id));
        tls->get_button(id)->GetEventHandler()->ProcessEvent(click);
        EXPECT_TRUE(quiet());
    }
    std::string key_text() const { return tls->get_key_label()->GetLabel().utf8_string(); }
    DevKvu::KvuBase& kvu() { return dynamic_cast<DevKvu::KvuBase&>(*type); }
    bool apply_enabled() const { return book->get_button(Deployment::id_apply)->IsEnabled(); }
    void look(const std::string& name)
    {
        save_screenshot(frame, name);
        EXPECT_FALSE(is_blank(capture(frame))) << name;
    }

    Deployment* book = nullptr;
    TlsSubPanel* tls = nullptr;
};

} // namespace

TEST_F(KvuTlsJourney, AChosenKeyTravelsAtApplyAndRefusedFilesChangeNothing)
{
    open();
    EXPECT_EQ(key_text(), "Private key not set");
    EXPECT_EQ(tls->get_certificate_label()->GetLabel().utf8_string(), "Certificate not set");
    // The model has the TLS settings but no SFTP ones.
    EXPECT_FALSE(tls->get_button(TlsSubPanel::id_set_sftp_key)->IsEnabled());
    EXPECT_FALSE(tls->get_button(TlsSubPanel::id_clear_sftp_key)->IsEnabled());
    EXPECT_FALSE(tls->get_sftp_public_key()->IsEnabled());
    EXPECT_EQ(tls->get_sftp_label()->GetLabel().utf8_string(), "SFTP Private Key not set");
    look("kvu-tls-kv9");

    // Cancel in the dialog changes nothing.
    wxTEST_DIALOG(press(TlsSubPanel::id_set_key), wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    EXPECT_EQ(key_text(), "Private key not set");
    EXPECT_FALSE(apply_enabled());

    // A file without a key: its error in a message, setting and label as they were.
    const std::string no_key = work.write("no_key.txt", "not a PEM file\n").string();
    wxTEST_DIALOG(press(TlsSubPanel::id_set_key), ChooseFile(no_key),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("the refusal"));
    EXPECT_EQ(key_text(), "Private key not set");
    EXPECT_EQ(kvu().get_setting(152)->get_component(0)->get_formatted().to_string(), "");
    EXPECT_FALSE(apply_enabled());

    // A file over what one item holds is refused before it is read.
    const std::string big = work.write("big.pem", std::string(70000, 'A')).string();
    wxTEST_DIALOG(press(TlsSubPanel::id_set_key), ChooseFile(big),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("the size"));
    EXPECT_EQ(key_text(), "Private key not set");

    const std::string key = work.write("key.pem", key_pem).string();
    wxTEST_DIALOG(press(TlsSubPanel::id_set_key), ChooseFile(key));
    EXPECT_EQ(key_text(), "Will send \"" + key + "\"");
    EXPECT_TRUE(apply_enabled());

    press(TlsSubPanel::id_clear_certificate);
    EXPECT_EQ(tls->get_certificate_label()->GetLabel().utf8_string(), "Certificate not set");
    look("kvu-tls-key-chosen");

    KvuTesting::apply_answering_yes(*book);
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    const std::string log = engine.command("pelgram tunevo-log " + router() + " 5");
    EXPECT_NE(log.find("set 145"), std::string::npos) << log;
    // The key as the logger holds it: its 16-bit length, then the file's bytes.
    const std::string length{char(key_pem.size() >> 8), char(key_pem.size() & 0xFF)};
    EXPECT_EQ(engine.command("pelgram tunevo-value " + router() + " 5 145"),
              "ok " + KvuTesting::hex_of(length + key_pem, false));
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
}

TEST_F(KvuTlsJourney, AKeyLargerThanAnAnswerTravelsInFragmentsWhole)
{
    open();
    // Fifty lines of base64: well over what one set-settings request holds.
    std::string body;
    for (int line = 0; line < 50; ++line)
        body += std::string(64, char('A' + line % 26)) + "\n";
    const std::string large_pem = "-----BEGIN PRIVATE KEY-----\n" + body + "-----END PRIVATE KEY-----\n";
    const std::string key = work.write("large.pem", large_pem).string();
    wxTEST_DIALOG(press(TlsSubPanel::id_set_key), ChooseFile(key));
    EXPECT_EQ(key_text(), "Will send \"" + key + "\"");

    KvuTesting::apply_answering_yes(*book);
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
    // What the logger holds: the 16-bit length, then the file's bytes.
    const std::string held = std::string{char(large_pem.size() >> 8), char(large_pem.size() & 0xFF)} + large_pem;
    Sha256Digest digest;
    digest.reset();
    digest.update(held.data(), uint4(held.size()));
    EXPECT_EQ(engine.command("pelgram tunevo-digest " + router() + " 5 145"),
              "ok " + std::to_string(held.size()) + " " + hex_text(digest.final(), Sha256Digest::digest_size));
}

TEST_F(KvuTlsJourney, AnEmptyFileEmptiesTheKeyAndReportsAChange)
{
    open();
    const std::string empty = work.write("empty.pem", "").string();
    wxTEST_DIALOG(press(TlsSubPanel::id_set_key), ChooseFile(empty));
    EXPECT_EQ(key_text(), "Will send \"" + empty + "\"");
    EXPECT_TRUE(apply_enabled());
}
