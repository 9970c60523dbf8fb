// The toolkit half of a device type: its palette bitmap, the off-line pages
// with the baud rate they set, and the description page's links and print
// events, on real windows.
#include "apps/tunevo/devices/device.h"
#include "gui/page_events.h"
#include "apps/tunevo/devices/os_send_panel.h"
#include "apps/tunevo/devices/panel_description.h"
#include "apps/tunevo/devices/tests/support/frame_host.h"
#include "apps/tunevo/server/server.h"
#include "apps/tunevo/osloaders/dk72a_loader.h"
#include "apps/tunevo/osloaders/large_srecord_loader.h"
#include "apps/tunevo/osloaders/qros_loader.h"
#include "apps/tunevo/osloaders/qrterm_loader.h"
#include "apps/tunevo/osloaders/simple_srecord.h"
#include "gui/browser.h"
#include "gui/html_window.h"
#include "gui/wx_string.h"
#include "foundation/xml.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/html/htmlcell.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/panel.h>

#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {

SharedPtr<Tunevo::DeviceDesc> read_desc(const TempDir& dir, const std::string& attributes)
{
    const auto path =
        dir.write("dev.dd", "<?xml version=\"1.0\"?>\n<device-description " + attributes + "></device-description>\n");
    return SharedPtr<Tunevo::DeviceDesc>(new Tunevo::DeviceDesc(path.string().c_str(), dir.str().c_str()));
}

void write_png(const TempDir& dir, const std::string& name, int width, int height)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 40, 90, 160);
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8((dir / name).string()), wxBITMAP_TYPE_PNG));
}

// The main frame's part, its configuration in the folder's "work".
struct Host : ::DeviceTesting::FrameHost {
    explicit Host(const TempDir& dir) : FrameHost(StrAsc((dir.str() + "/work/").c_str())) {}
};

class CountingDevice : public Device {
public:
    void install_usb_driver(wxWindow*) override { ++installs; }
    uint4 get_min_baud_rate() const override { return min_rate; }
    int installs = 0;
    uint4 min_rate = 1200;
};

class DeviceWindows : public ::testing::Test {
protected:
    DeviceWindows()
    {
        wxInitAllImageHandlers();
        frame = new wxFrame(nullptr, wxID_ANY, "device", wxDefaultPosition, wxSize(700, 500));
        notebook = new wxNotebook(frame, wxID_ANY);
        frame->Show();
        Gui::set_browser_launcher([this](const wxString& address) {
            opened.push_back(address.utf8_string());
            return true;
        });
    }
    ~DeviceWindows() override
    {
        Gui::set_browser_launcher(nullptr);
        frame->Destroy();
    }

    TempDir dir;
    wxFrame* frame;
    wxNotebook* notebook;
    std::vector<std::string> opened;
    UserInput input;
};

} // namespace

TEST(DeviceFilesOrder, IsKeptUnderTheModelTheTypeShows)
{
    TempDir dir;
    AppConfig config(StrAsc((dir.str() + "/work/").c_str()));
    config.last_model = "LS300";
    CountingDevice kvx;
    kvx.set_description(read_desc(dir, "model-no=\"KVX\""));
    // A customised type shows (and keeps its values under) its present name.
    CountingDevice acme;
    acme.set_description(read_desc(dir, "model-no=\"KV6700\""));
    SharedPtr<Xml::Element> control(new Xml::Element(u"control"));
    std::istringstream xml("<control><device model=\"KV6700\" present=\"Acme Logger\"/></control>");
    control->input(xml);
    ASSERT_TRUE(acme.is_included(control));

    EXPECT_EQ(kvx.get_files_order(config), 0) << "none kept yet";
    config.changed = false;
    kvx.set_files_order(config, 4);
    EXPECT_TRUE(config.changed);
    acme.set_files_order(config, -3);
    EXPECT_EQ(kvx.get_files_order(config), 4);
    EXPECT_EQ(acme.get_files_order(config), -3);
    EXPECT_EQ(config.get_files_order("KVX"), 4);
    EXPECT_EQ(config.get_files_order("Acme Logger"), -3);
    EXPECT_EQ(config.get_files_order("KV6700"), 0);
    EXPECT_EQ(config.get_files_order("LS300"), 0) << "the current model's record is left alone";
}

TEST_F(DeviceWindows, TheBitmapIsTheIconScaledSoThat120PixelsBecome32)
{
    struct Case {
        const char* icon;    // written when it has a size
        int width, height;   // 0: the file holds no picture
        int shown_width, shown_height;
    };
    const Case cases[] = {
        {"i120.png", 120, 120, 32, 32},
        {"i119.png", 119, 119, 31, 31},
        {"wide.png", 240, 120, 64, 32},
        {"tiny.png", 3, 3, 0, 0},          // too small to show: no bitmap
        {"broken.png", 0, 0, 0, 0},        // does not load: no bitmap
        {"", 0, 0, 0, 0},                  // no icon
    };
    for (const Case& c : cases) {
        std::string attributes = "model-no=\"M\"";
        if (*c.icon) {
            if (c.width)
                write_png(dir, c.icon, c.width, c.height);
            else
                dir.write(c.icon, "not a picture");
            attributes += std::string(" icon=\"") + c.icon + "\"";
        }
        Device device;
        device.set_description(read_desc(dir, attributes));
        wxBitmap bitmap = device.get_bitmap();
        if (c.shown_width == 0) {
            EXPECT_FALSE(bitmap.IsOk()) << c.icon;
            continue;
        }
        ASSERT_TRUE(bitmap.IsOk()) << c.icon;
        EXPECT_EQ(bitmap.GetWidth(), c.shown_width) << c.icon;
        EXPECT_EQ(bitmap.GetHeight(), c.shown_height) << c.icon;
    }
}

TEST_F(DeviceWindows, OfflinePagesSetTheBaudRateAndShowTheDescription)
{
    dir.write("dev/connect.html", "<html><body><p>Plug it in.</p></body></html>");
    struct Case {
        const char* name;
        std::string attributes;
        uint4 stored;     // the model's stored rate before
        uint4 min_rate;
        uint4 selected;
        bool enabled;
        uint4 stored_after;
    };
    const Case cases[] = {
        {"forced rate", "config-baud-rate=\"9600\" force-baud-rate=\"true\"", 57600, 1200, 9600, false, 9600},
        {"own rate, not forced", "config-baud-rate=\"38400\"", 0, 1200, 38400, true, 38400},
        {"stored rate below the limit", "", 300, 1200, 1200, true, 300},
        {"stored rate above the limit", "", 230400, 1200, 115200, true, 230400},
        {"nothing stored", "", 0, 1200, 9600, true, 9600},
        {"a type with a higher minimum", "", 0, 19200, 19200, true, 9600},
    };
    for (const Case& c : cases) {
        TempDir work;
        Host host(work);
        host.config->set_baud_rate(c.stored, "KVX");
        CountingDevice device;
        device.min_rate = c.min_rate;
        device.set_description(read_desc(dir, "model-no=\"KVX\" connect-instructions=\"dev/connect.html\" " + c.attributes));
        notebook->DeleteAllPages();
        device.create_offline_panels(notebook, host, nullptr);
        EXPECT_EQ(host.baud_rate, c.selected) << c.name;
        EXPECT_EQ(host.baud_enabled, c.enabled) << c.name;
        EXPECT_EQ(host.config->model_record("KVX").baud_rate, c.stored_after) << c.name;
        ASSERT_EQ(notebook->GetPageCount(), 1u) << c.name;
        EXPECT_EQ(notebook->GetPageText(0), "KVX");
        auto* page = dynamic_cast<PanelDescription*>(notebook->GetPage(0));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(std::string(page->get_location().c_str()), dir.str() + "/dev/connect.html") << c.name;
        EXPECT_TRUE(page->get_html()->ToText().Contains("Plug it in.")) << c.name;
    }
    save_screenshot(frame, "description");

    // Without a description there is no page and the rate stays.
    Host host(dir);
    Device bare;
    notebook->DeleteAllPages();
    bare.create_offline_panels(notebook, host, nullptr);
    EXPECT_EQ(notebook->GetPageCount(), 0u);
    EXPECT_EQ(host.baud_rate, 0u);
}

TEST_F(DeviceWindows, ADescriptionPageWithoutItsPageSaysSoInALine)
{
    struct MissingPageCase {
        const char* name;
        std::string attributes;
        std::string line;
    } cases[] = {
        {"no page named", "",
         "The KVX has no connection instructions: choose its port and baud rate on the left and press Connect."},
        {"a page that is not there", "connect-instructions=\"dev/gone.html\"",
         "The connection instructions could not be read from " + dir.str() + "/dev/gone.html."},
    };
    for (const MissingPageCase& c : cases) {
        Host host(dir);
        CountingDevice device;
        device.set_description(read_desc(dir, "model-no=\"KVX\" " + c.attributes));
        notebook->DeleteAllPages();
        device.create_offline_panels(notebook, host, nullptr);
        ASSERT_EQ(notebook->GetPageCount(), 1u) << c.name;
        auto* page = dynamic_cast<PanelDescription*>(notebook->GetPage(0));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->get_html()->ToText().Trim(false).Trim().utf8_string(), c.line) << c.name;
        frame->Layout();
        ASSERT_TRUE(quiet());
        save_screenshot(frame, std::string("description-without-page-") + (c.attributes.empty() ? "none" : "gone"));
    }
}

TEST_F(DeviceWindows, TheDescriptionPageKeepsItsCommandAndHandsOtherLinksOn)
{
    dir.write("dev/connect.html", "<html><body><a href=\"?cmd=install-usb-driver\">driver</a> "
                                  "<a href=\"http://example.org/?cmd=install-usb-driver\">web</a> "
                                  "<a href=\"guide.html\">guide</a></body></html>");
    Host host(dir);
    CountingDevice device;
    device.set_description(read_desc(dir, "model-no=\"KVX\" connect-instructions=\"dev/connect.html\""));
    device.create_offline_panels(notebook, host, nullptr);
    auto* page = dynamic_cast<PanelDescription*>(notebook->GetPage(0));
    ASSERT_NE(page, nullptr);
    frame->Layout();
    auto click = [&](const wxString& href) {
        auto* html = page->get_html();
        if (!pump_until([&] { return html->GetInternalRepresentation() != nullptr; }))
            return false;
        quiet();
        const wxHtmlContainerCell* root = html->GetInternalRepresentation();
        for (wxHtmlTerminalCellsInterator cell(root->GetFirstTerminal(), root->GetLastTerminal()); cell; ++cell) {
            if (cell->GetLink() == nullptr || cell->GetLink()->GetHref() != href)
                continue;
            wxPoint at = cell->GetAbsPos() + wxPoint(cell->GetWidth() / 2, cell->GetHeight() / 2);
            return input.click(html, html->CalcScrolledPosition(at));
        }
        return false;
    };
    ASSERT_TRUE(click("?cmd=install-usb-driver"));
    EXPECT_EQ(device.installs, 1);
    EXPECT_TRUE(opened.empty());
    ASSERT_TRUE(click("http://example.org/?cmd=install-usb-driver"));
    EXPECT_EQ(device.installs, 1) << "a link with a host is the view's";
    ASSERT_TRUE(click("guide.html"));
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/?cmd=install-usb-driver", dir.str() + "/dev/guide.html"}));

    // A print event without a printer is handled (the page can print) and
    // changes nothing.
    TevPrintEvent ask(EVT_TEV_PRINT, nullptr);
    EXPECT_TRUE(page->ProcessWindowEvent(ask));
    TevPrintEvent ask_preview(EVT_TEV_PRINT_PREVIEW, nullptr);
    EXPECT_TRUE(page->ProcessWindowEvent(ask_preview));
}

TEST_F(DeviceWindows, TheSendOsPageComesWithTheLoaderOfItsDescription)
{
    dir.write("dev/os.html", "<html><body><p>Hold the reset button.</p></body></html>");
    struct OsPageCase {
        const char* name;
        std::string os_config;
        bool page;
        const char* filter;
        const char* admonition;
        uint4 baud;
        // The loader the page was given; null for the configuration protocol's.
        std::function<bool(OsLoader::OsLoaderBase*)> is_loader = nullptr;
    };
    auto is = [](auto* typed) {
        return [](OsLoader::OsLoaderBase* loader) { return dynamic_cast<decltype(typed)>(loader) != nullptr; };
    };
    // The model a record-image loader waits for.
    auto waits_for = [](const char* model, bool usb) {
        return [model, usb](OsLoader::OsLoaderBase* loader) {
            auto* records = dynamic_cast<OsLoader::LargeSRecordLoader*>(loader);
            return records != nullptr && records->get_model_text().to_string() == model &&
                   (dynamic_cast<OsLoader::SRecordUsbLoader*>(loader) != nullptr) == usb;
        };
    };
    const std::vector<OsPageCase> cases = {
        {"over the configuration protocol",
         "<os-config protocol=\"tunevo\" baud-rate=\"57600\" file-name-image=\"Images (*.img)|*.img\" "
         "instructions-url=\"dev/os.html\"><os-admonition>Wait for the green light.</os-admonition></os-config>",
         true, "Images (*.img)|*.img", "Wait for the green light.", 57600},
        {"without a filter", "<os-config protocol=\"tunevo\"/>", true, "OBJ Files (*.obj)|*.obj", "", 0},
        {"boot terminal", "<os-config protocol=\"qrterm\"/>", true, "OBJ files (*.obj)|*.obj|OS Files (*.os)|*.os", "",
         0, is(static_cast<OsLoader::QrtermLoader*>(nullptr))},
        {"object image", "<os-config protocol=\"qros\" file-name-image=\"*.bin\"/>", true, "*.obj", "", 0,
         is(static_cast<OsLoader::QrosLoader*>(nullptr))},
        {"records, the model confirmed by the image",
         "<os-config protocol=\"srecord\"><srecord model-no=\"JX250\" should-confirm=\"true\"/></os-config>", true,
         "*.a43", "", 0, waits_for("", false)},
        {"records for a fixed model",
         "<os-config protocol=\"srecord\"><srecord model-no=\"JX250\" should-confirm=\"false\"/></os-config>", true,
         "*.a43", "", 0, waits_for("JX250", false)},
        {"records over USB", "<os-config protocol=\"srecord+usb\"/>", true, "*.a43", "", 0, waits_for("", true)},
        {"S-records", "<os-config protocol=\"simplified-srecord\"/>", true, "*.mot", "", 0,
         is(static_cast<OsLoader::SimpleSRecord*>(nullptr))},
        {"the sonic sensor", "<os-config protocol=\"dk72a\"/>", true, "", "", 0,
         is(static_cast<OsLoader::Dk72aLoader*>(nullptr))},
        {"an unknown protocol", "<os-config protocol=\"zmodem\"/>", false, "", "", 0},
        {"no os-config", "", false, "", "", 0},
    };
    // Pages keep their type and host until the notebook lets them go.
    std::vector<std::unique_ptr<Device>> devices;
    std::vector<std::unique_ptr<Host>> hosts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notebook->DeleteAllPages();
        const auto path = dir.write("os.dd", "<?xml version=\"1.0\"?>\n<device-description model-no=\"KVX\">" +
                                                 c.os_config + "</device-description>\n");
        hosts.push_back(std::make_unique<Host>(dir));
        devices.push_back(std::make_unique<Device>());
        Host& host = *hosts.back();
        // The loader's session runs on the frame's timers.
        host.timer.bind(new OneShot);
        Device& device = *devices.back();
        device.set_description(
            SharedPtr<Tunevo::DeviceDesc>(new Tunevo::DeviceDesc(path.string().c_str(), dir.str().c_str())));
        device.create_offline_panels(notebook, host, nullptr);
        ASSERT_EQ(notebook->GetPageCount(), c.page ? 2u : 1u);
        if (!c.page)
            continue;
        EXPECT_EQ(notebook->GetPageText(1), "Send OS");
        EXPECT_EQ(notebook->GetSelection(), 0) << "the description stays in front";
        auto* page = dynamic_cast<PanelOsSend*>(notebook->GetPage(1));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->get_loader()->get_file_filter().to_string(), c.filter);
        if (c.is_loader) {
            EXPECT_TRUE(c.is_loader(page->get_loader().get_rep()));
        }
        EXPECT_EQ(page->get_loader()->get_os_admonition().to_string(), c.admonition);
        EXPECT_EQ(page->get_send_baud_rate(), c.baud);
        EXPECT_FALSE(page->is_sending());
        EXPECT_TRUE(device.query_disconnect_clients()) << "an idle page lets the type go";
        if (c.baud != 0) {
            EXPECT_EQ(std::string(page->get_instructions().c_str()), dir.str() + "/dev/os.html");
            notebook->SetSelection(1);
            EXPECT_TRUE(page->get_html()->ToText().Contains("Hold the reset button."));
            save_screenshot(frame, "send-os-page");
        }
    }
    notebook->DeleteAllPages();
}

TEST_F(DeviceWindows, ATypeWithoutAConfigurationProtocolGetsAManagerWithoutASessionOrPages)
{
    Host host(dir);
    Device device;
    device.set_description(read_desc(dir, "model-no=\"X1\" config-protocol=\"none\""));
    notebook->AddPage(new wxPanel(notebook), "X1");
    // No session: nothing is asked of the server (there is none here).
    device.create_session_panels(notebook, host, SharedPtr<Server>(), false, StrAsc());
    EXPECT_EQ(notebook->GetPageCount(), 0u) << "no editor and no terminal without a session";
    ASSERT_TRUE(device.get_connect_session());
    auto manager = device.get_connect_session()->get_manager();
    ASSERT_TRUE(manager);
    EXPECT_FALSE(manager->get_session());
    EXPECT_EQ(device.confirm_disconnect(), Tev::Tunevo::DisconnectStep::now) << "nothing to save: it may go at once";
    device.end_session();
    EXPECT_FALSE(device.get_connect_session());
}
