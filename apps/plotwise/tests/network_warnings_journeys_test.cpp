// Journeys through the planner's network warnings under Xvfb, on the
// shipped device types as a new user places them: stations dropped from
// the tools, peripherals dropped on them, links made with the link tool and
// their pages answered. The warnings pane and the station summary are read
// after each change; every state is saved as a screenshot and every menu
// opened in it.
#include "apps/plotwise/canvas/my_canvas.h"
#include "apps/plotwise/core/plan_file.h"
#include "apps/plotwise/canvas/station_shapes.h"
#include "apps/plotwise/core/edit_tool_rules.h"
#include "apps/plotwise/commands/plan_commands.h"
#include "apps/plotwise/dialogs/dlg_add_peripheral.h"
#include "apps/plotwise/dialogs/dlg_add_station_link.h"
#include "apps/plotwise/dialogs/dlg_harvex_setup.h"
#include "apps/plotwise/dialogs/dlg_station_edits.h"
#include "apps/plotwise/frame/my_frame.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/panels/panel_station_summary.h"
#include "apps/plotwise/panels/panel_todo_list.h"
#include "apps/plotwise/panels/panel_warnings.h"
#include "apps/plotwise/tests/frame_journey.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "rezevud/models/harvex/harvex_todo_item.h"
#include "transport/uri.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/model/plan_xml.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/settings/setting.h"
#include "rezevud/model/tcpip_host.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/models/common/summary_kit.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"

#include <cstring>

#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Testing::save_screenshot;
using namespace std::chrono_literals;
namespace Rz = Tev::Rezevud;

// The shipped types the journeys place.
constexpr uint4 harvex_tool_type = 28;
constexpr uint4 kv2700x_tool_type = 97;
constexpr uint4 kv380_tool_type = 3;
constexpr uint4 jx263a_tool_type = 71;
constexpr uint4 phone_modem_tool_type = 21;
constexpr uint4 ym410_tool_type = 18;
constexpr uint4 yv310_tool_type = 23;

// The pane's text of a device no route reaches (its island's line).
const char* const no_route = "No Pelgram route joins";

class NetworkWarningJourneys : public Plotwise::Testing::FrameJourney {
protected:
    NetworkWarningJourneys() : FrameJourney("NetworkWarningJourneys::MessageWindow") {}
    void SetUp() override
    {
        FrameJourney::SetUp();
        open_roomy_frame();
        canvas = frame->get_canvas();
    }

    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
    }
    static wxPoint centre(const wxRect& r) { return r.GetPosition() + r.GetSize() / 2; }
    MyStationShape* shape(const Rz::Station& station) const { return canvas->find_station_shape(station); }
    const std::string& warnings() const { return frame->get_warnings()->get_page(); }
    // The pane's page once the changes' notices have been heard.
    std::string settled_warnings()
    {
        settle();
        return warnings();
    }

    // The type's tool clicked at the window point; the new station's
    // properties taken as they come. The new station.
    SharedPtr<Rz::Station> place(uint4 type, wxPoint at)
    {
        const std::size_t before = frame->get_model()->get_stations().size();
        menu(int(Rz::DeviceCreator::tool_of_type(type)));
        Tev::Testing::ModalDriver<Plotwise::DlgProperties> ok(
            [](Plotwise::DlgProperties* dialog) { dialog->EndModal(wxID_OK); });
        EXPECT_TRUE(input.move(canvas, at));
        EXPECT_TRUE(input.click(canvas, at));
        Tev::Testing::pump_until([&] { return frame->get_model()->get_stations().size() > before; }, 10s);
        settle();
        const auto& stations = frame->get_model()->get_stations();
        EXPECT_EQ(stations.size(), before + 1) << "type " << type;
        return stations.size() > before ? stations.back() : SharedPtr<Rz::Station>();
    }

    // Where every journey starts: a server computer and a KV2700X beside
    // it, unlinked.
    bool place_server_and_logger()
    {
        server = place(harvex_tool_type, {160, 160});
        hill = place(kv2700x_tool_type, {460, 160});
        return server && hill;
    }

    // Chooses the first entry of the list that holds part; false (with
    // the entries) when none does.
    static bool choose_entry(Tev::Gui::MyListBox* list, const std::string& part)
    {
        std::string entries;
        for (unsigned i = 0; i < list->GetCount(); ++i) {
            const std::string entry = list->GetString(i).utf8_string();
            entries += entry + "; ";
            if (entry.find(part) == std::string::npos)
                continue;
            list->SetSelection(int(i));
            wxCommandEvent picked(wxEVT_LISTBOX, list->GetId());
            picked.SetInt(int(i));
            picked.SetEventObject(list);
            list->ProcessWindowEvent(picked);
            return true;
        }
        ADD_FAILURE() << "no entry with " << part << " among " << entries;
        return false;
    }
    static void press(wxButton* button)
    {
        wxCommandEvent pressed(wxEVT_BUTTON, button->GetId());
        pressed.SetEventObject(button);
        button->ProcessWindowEvent(pressed);
    }

    // What the properties that a link asks for get: the serial port of the
    // server computer's page that has none yet (the dialog shows the
    // server's other ports too), then OK as a user presses it. The help
    // pane's text when OK stayed greyed.
    struct PortAnswer {
        std::string port;
        // Typed into an empty Ethernet page of the new link's far end, with
        // its mask and gateway, when given.
        std::string address;
        std::string refusal;
        bool asked = false;
        // The new link's properties asked for an address (their Ethernet
        // page empty, Apply off until one is given).
        bool asked_for_address = false;
    };
    void answer_properties(Plotwise::DlgProperties* dialog, PortAnswer& answer)
    {
        answer.asked = true;
        wxNotebook* notebook = dialog->get_notebook();
        for (std::size_t i = 0; i < notebook->GetPageCount(); ++i) {
            if (auto* selector = dynamic_cast<Tev::Gui::Connect::SerialPortSelector*>(
                    notebook->GetPage(i)->FindWindow(Plotwise::PageIds::harvex_port));
                selector != nullptr && selector->get_port().empty())
                selector->set_port(wxString::FromUTF8(answer.port), true);
            auto* address = dynamic_cast<wxTextCtrl*>(notebook->GetPage(i)->FindWindow(Plotwise::PageIds::ip_address));
            if (address == nullptr || !address->GetValue().empty())
                continue;
            Tev::Testing::pump_until([&] { return !dialog->get_apply()->IsEnabled(); }, 2s);
            answer.asked_for_address = !dialog->get_apply()->IsEnabled();
            if (answer.address.empty())
                continue;
            notebook->SetSelection(i);
            address->SetValue(wxString::FromUTF8(answer.address));
            const std::pair<int, const char*> rows[] = {{Plotwise::PageIds::ip_net_mask, "255.255.255.0"},
                                                        {Plotwise::PageIds::ip_gateway, "192.168.1.1"}};
            for (const auto& row : rows)
                if (auto* field = dynamic_cast<wxTextCtrl*>(notebook->GetPage(i)->FindWindow(row.first)))
                    field->SetValue(row.second);
            Tev::Testing::pump_until([&] { return dialog->get_apply()->IsEnabled(); }, 5s);
        }
        settle();
        save_screenshot(dialog, "link-properties-" + std::to_string(++properties_shown));
        if (dialog->get_apply()->IsEnabled()) {
            press(dialog->get_apply());
            return;
        }
        answer.refusal = dialog->get_pane_text().c_str();
        dialog->EndModal(wxID_CANCEL);
    }

    // The entry holding part chosen in a link dialog, OK pressed and the
    // properties that follow answered; the dialog cancelled when either
    // fails.
    template <class Dialog>
    void choose_and_answer(Dialog* dialog, const std::string& part, PortAnswer& answer)
    {
        if (!choose_entry(dialog->get_link_list(), part)) {
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        Tev::Testing::ModalDriver<Plotwise::DlgProperties> properties(
            [&](Plotwise::DlgProperties* page) { answer_properties(page, answer); });
        press(dialog->get_ok());
        settle();
        if (dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    }

    // The peripheral's tool dropped on the station, the link entry holding
    // part chosen and its properties answered.
    void drop_on(uint4 type, const Rz::Station& station, const std::string& part)
    {
        PortAnswer answer;
        Tev::Testing::ModalDriver<DlgAddPeripheral> driver([&](DlgAddPeripheral* dialog) {
            choose_and_answer(dialog, part, answer);
        });
        menu(int(Rz::DeviceCreator::tool_of_type(type)));
        const wxPoint on = centre(shape(station)->get_window_rect());
        ASSERT_TRUE(input.move(canvas, on));
        ASSERT_TRUE(input.click(canvas, on));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return driver.saw_dialog(); }, 10s));
        settle();
    }

    // The link tool dragged from one station to the other, the entry
    // holding part chosen and the properties answered with the port.
    PortAnswer link(const Rz::Station& from, const Rz::Station& to, const std::string& part,
                    const std::string& port = "", const std::string& address = "")
    {
        PortAnswer answer;
        answer.port = port;
        answer.address = address;
        menu(ID_LINK_TOOL);
        Tev::Testing::ModalDriver<DlgAddStationLink> driver([&](DlgAddStationLink* dialog) {
            if (dialog->get_show_all()->IsEnabled() && !dialog->get_show_all()->GetValue()) {
                dialog->get_show_all()->SetValue(true);
                wxCommandEvent ticked(wxEVT_CHECKBOX, DlgAddStationLink::show_all_id);
                ticked.SetEventObject(dialog->get_show_all());
                dialog->get_show_all()->ProcessWindowEvent(ticked);
            }
            choose_and_answer(dialog, part, answer);
        });
        EXPECT_TRUE(input.drag(canvas, centre(shape(from)->get_window_rect()), centre(shape(to)->get_window_rect())));
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return driver.saw_dialog(); }, 10s));
        settle();
        menu(ID_HAND_TOOL);
        return answer;
    }

    // F2 on the selected station, the name typed and OK clicked.
    void rename(const SharedPtr<Rz::Station>& station, const char* name)
    {
        canvas->set_selection(shape(*station), false);
        settle();
        Tev::Testing::ModalDriver<DlgRenameStation> driver([&](DlgRenameStation* dialog) {
            dialog->get_text()->SetValue(wxString::FromUTF8(name));
            EXPECT_TRUE(Tev::Testing::pump_until([&] { return dialog->get_ok()->IsEnabled(); })) << name;
            EXPECT_TRUE(dialog->get_ok()->IsEnabled()) << name;
            EXPECT_TRUE(input.click(dialog->get_ok(), wxPoint(10, 10)));
        });
        ASSERT_TRUE(input.key(canvas, WXK_F2));
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return driver.saw_dialog(); }, 10s));
        settle();
        EXPECT_EQ(std::string(station->get_name().c_str()), name);
    }

    // Selects the station: the summary shows it.
    const std::string& summary_of(const SharedPtr<Rz::Station>& station)
    {
        frame->select_station(station, false);
        settle();
        return frame->get_summary()->get_page();
    }

    // Saves the state at two zooms and opens every menu in it.
    void look(const std::string& shot)
    {
        settle_drawn();
        save_screenshot(frame, shot);
        menu(ID_ZOOM_OUT);
        settle_drawn();
        save_screenshot(frame, shot + "-zoomed-out");
        menu(ID_ZOOM_IN);
        Tev::Testing::MenuOpener opener(frame);
        EXPECT_EQ(opener.open_each(), (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"})) << shot;
    }

    MyCanvas* canvas = nullptr;
    Tev::Testing::UserInput input;
    int properties_shown = 0;
    SharedPtr<Rz::Station> server;
    SharedPtr<Rz::Station> hill;
};

// A server computer cabled to a logger, radios dropped on that logger and
// on another one and linked: every device reaches every other, as the
// summary shows, and the pane warns of nothing.
TEST_F(NetworkWarningJourneys, RadiosOnCabledLoggersLeaveNoRouteWarnings)
{
    ASSERT_TRUE(place_server_and_logger());
    EXPECT_NE(settled_warnings().find(no_route), std::string::npos) << "two unlinked Pelgram devices";
    const PortAnswer cable = link(*server, *hill, "RS-232", "ttyUSB0");
    EXPECT_TRUE(cable.asked) << "the server's port page";
    EXPECT_EQ(cable.refusal, "");
    ASSERT_EQ(frame->get_model()->get_links().size(), 1u);
    EXPECT_EQ(settled_warnings().find(no_route), std::string::npos) << warnings();
    look("cabled");

    drop_on(jx263a_tool_type, *hill, "RS-232");
    ASSERT_EQ(hill->get_devices().size(), 2u);
    EXPECT_EQ(settled_warnings().find(no_route), std::string::npos) << warnings();
    look("radio-on-the-cabled-logger");

    const SharedPtr<Rz::Station> dale = place(kv380_tool_type, {460, 420});
    ASSERT_TRUE(dale);
    drop_on(jx263a_tool_type, *dale, "RS-232");
    ASSERT_EQ(dale->get_devices().size(), 2u);
    link(*hill, *dale, "Radio");
    ASSERT_EQ(frame->get_model()->get_links().size(), 2u);
    const auto& radios = *frame->get_model()->get_links().back();
    EXPECT_EQ(std::string(radios.get_first()->get_name().c_str()), "Radio");
    EXPECT_EQ(std::string(radios.get_second()->get_name().c_str()), "Radio");
    const std::string page = settled_warnings();
    EXPECT_EQ(page.find(no_route), std::string::npos) << page;
    // The summary routes the far logger to the server through the radios.
    const std::string& summary = summary_of(dale);
    EXPECT_NE(summary.find("Harvex_1:Harvex"), std::string::npos) << summary;
    look("radio-link");
}

// The warnings name the stations as they are called now, and take in the
// stations placed after a rename, as the summary does.
TEST_F(NetworkWarningJourneys, WarningsFollowARenameAndTheStationsPlacedAfterIt)
{
    ASSERT_TRUE(place_server_and_logger());
    // The pane says the second's island once, naming the first; the
    // summaries keep each device's own texts.
    EXPECT_NE(settled_warnings().find("No Pelgram route joins KV2700X_1:KV2700X with Harvex_1:Harvex, the plan's "
                                      "one other Pelgram device"),
              std::string::npos)
        << warnings();
    rename(hill, "Hill & Dale");
    std::string page = settled_warnings();
    EXPECT_NE(page.find("No Pelgram route joins Hill &amp; Dale:KV2700X with Harvex_1:Harvex"), std::string::npos)
        << page;
    EXPECT_EQ(page.find("KV2700X_1"), std::string::npos) << page;
    EXPECT_NE(summary_of(server).find("There is no Pelgram route to Hill &amp; Dale:KV2700X"), std::string::npos)
        << frame->get_summary()->get_page();
    look("renamed");

    const SharedPtr<Rz::Station> dale = place(kv380_tool_type, {460, 420});
    ASSERT_TRUE(dale);
    page = settled_warnings();
    const std::string others = " with any of the other 2 Pelgram devices of the plan (in 2 stations)";
    EXPECT_NE(page.find("No Pelgram route joins KV380_1:KV380" + others), std::string::npos) << page;
    EXPECT_NE(page.find("No Pelgram route joins Hill &amp; Dale:KV2700X" + others), std::string::npos) << page;
    rename(server, "Office");
    page = settled_warnings();
    EXPECT_EQ(page.find("Harvex_1"), std::string::npos) << page;
    EXPECT_NE(summary_of(dale).find("There is no Pelgram route to Office:Harvex"), std::string::npos)
        << frame->get_summary()->get_page();
    look("placed-after-the-renames");
}

// One serial port of the server computer holds one device: the page of a
// second link refuses the port the first holds, and a plan that holds two
// anyway warns under the server. A phone link whose far end has no number
// to call warns until a number is entered.
TEST_F(NetworkWarningJourneys, AServerPortHoldsOneDeviceAndAPhoneCallNeedsItsNumber)
{
    ASSERT_TRUE(place_server_and_logger());
    EXPECT_EQ(link(*server, *hill, "RS-232", "ttyUSB0").refusal, "");
    // A phone modem beside the server, dialling a modem on another logger.
    const SharedPtr<Rz::Station> base = place(phone_modem_tool_type, {160, 420});
    ASSERT_TRUE(base);
    const PortAnswer second = link(*server, *base, "RS232", "ttyUSB0");
    EXPECT_TRUE(second.asked);
    EXPECT_NE(second.refusal.find("The serial port ttyUSB0 is used by KV2700X_1:KV2700X already"), std::string::npos)
        << second.refusal;
    EXPECT_EQ(frame->get_model()->get_links().size(), 1u) << "the refused page takes the link back";
    EXPECT_EQ(link(*server, *base, "RS232", "ttyUSB1").refusal, "");
    ASSERT_EQ(frame->get_model()->get_links().size(), 2u);
    EXPECT_EQ(settled_warnings().find("serial port"), std::string::npos) << warnings();
    look("two-ports");

    const SharedPtr<Rz::Station> dale = place(kv380_tool_type, {460, 420});
    ASSERT_TRUE(dale);
    drop_on(ym410_tool_type, *dale, "QR I/O");
    ASSERT_EQ(dale->get_devices().size(), 2u);
    link(*base, *dale, "Phone Link");
    ASSERT_EQ(frame->get_model()->get_links().size(), 3u);
    std::string page = settled_warnings();
    EXPECT_NE(page.find("There is no phone number to call KV380_1:YM410"), std::string::npos) << page;
    EXPECT_NE(summary_of(server).find("There is no phone number to call KV380_1:YM410"), std::string::npos)
        << frame->get_summary()->get_page();
    look("phone-link-without-a-number");

    // The far station's properties hold the call's page: its number clears
    // the warning at once.
    bool entered = false;
    Tev::Testing::ModalDriver<Plotwise::DlgProperties> properties([&](Plotwise::DlgProperties* dialog) {
        wxNotebook* notebook = dialog->get_notebook();
        for (std::size_t i = 0; i < notebook->GetPageCount(); ++i) {
            const wxWindowList& children = notebook->GetPage(i)->GetChildren();
            for (auto it = children.begin(); it != children.end(); ++it) {
                auto* label = dynamic_cast<wxStaticText*>(*it);
                auto next = std::next(it);
                if (label == nullptr || next == children.end() ||
                    label->GetLabel().utf8_string().find("to Call KV380_1:YM410") == std::string::npos)
                    continue;
                if (auto* number = dynamic_cast<wxTextCtrl*>(*next)) {
                    notebook->SetSelection(i);
                    number->SetValue("555 1234");
                    entered = true;
                }
            }
        }
        settle();
        save_screenshot(dialog, "phone-number");
        press(dialog->get_apply());
    });
    ASSERT_TRUE(input.double_click(canvas, centre(shape(*dale)->get_window_rect())));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return properties.saw_dialog(); }, 10s));
    EXPECT_TRUE(entered) << "the call's page";
    page = settled_warnings();
    EXPECT_EQ(page.find("phone number"), std::string::npos) << page;
    EXPECT_EQ(summary_of(server).find("phone number"), std::string::npos) << frame->get_summary()->get_page();
    look("phone-number-entered");
}

// A plan saved by a planner that let two links onto one serial port of the
// server: it opens, the warnings say the port holds both devices, and saving
// it again writes what was read (the port's addresses are not added to).
TEST_F(NetworkWarningJourneys, APlanWithTwoDevicesOnOneServerPortOpensWithAWarning)
{
    ASSERT_TRUE(place_server_and_logger());
    const SharedPtr<Rz::Station> dale = place(kv2700x_tool_type, {460, 420});
    ASSERT_TRUE(dale);
    EXPECT_EQ(link(*server, *hill, "RS-232", "ttyUSB0").refusal, "");
    EXPECT_EQ(link(*server, *dale, "RS-232", "ttyUSB1").refusal, "");
    ASSERT_EQ(frame->get_model()->get_links().size(), 2u);
    // The file's second link names the first link's port.
    std::ostringstream written;
    Rz::write_plan_xml(written, *frame->get_model());
    std::string text = written.str();
    const std::string port = "name=\"Serial Port\" type-id=\"1\"";
    const std::size_t first = text.find(port);
    const std::size_t second = text.find(port, first + 1);
    ASSERT_NE(second, std::string::npos) << text;
    // Where the port element's id attribute before its name starts, and its length.
    auto id_at = [&](std::size_t at) {
        const std::size_t start = text.rfind(" id=\"", at);
        return std::pair{start, text.find('"', start + 5) + 1 - start};
    };
    const auto [first_at, first_length] = id_at(first);
    const auto [second_at, second_length] = id_at(second);
    text.replace(second_at, second_length, text.substr(first_at, first_length));
    std::istringstream edited(text);
    Rz::PlanRead read = Rz::read_plan_xml(edited);
    const std::string path = (dir / "two-on-one-port.plw").string();
    Plotwise::write_plan_file(StrAsc(path.c_str()), *read.model, Plotwise::ViewState{}, Plotwise::BackgroundPicture());

    frame->open_model(StrAsc(path.c_str()));
    settle();
    ASSERT_EQ(frame->get_model()->get_links().size(), 2u) << "the plan opens whole";
    const std::string page = settled_warnings();
    EXPECT_NE(page.find("is given to both KV2700X_1:KV2700X and KV2700X_2:KV2700X: one port holds one device"),
              std::string::npos)
        << page;
    look("two-devices-on-one-port");
    std::ostringstream once;
    Rz::write_plan_xml(once, *frame->get_model());
    std::istringstream again_in(once.str());
    Rz::PlanRead again = Rz::read_plan_xml(again_in);
    std::ostringstream twice;
    Rz::write_plan_xml(twice, *again.model);
    EXPECT_EQ(twice.str(), once.str());
}

// The server computer reaching a YV310 by TCP Client: the new link's
// properties ask for the YV310's address. A plan saved without one (by a
// planner that did not ask) opens with the warnings and the server's to-do
// entry saying that the link has none, and configuring the server names the
// link instead of exporting a port without an address. The YV310's address,
// given on its station's page, ends all three.
// A logger that calls its network link over "Pelgram/TCP/Ethernet Client"
// while the link has no address (a plan from a file: the link's page asks
// for one) is warned in Network Warnings and in its to-do entry, and its
// summary names no empty server address; an address mends all three.
TEST_F(NetworkWarningJourneys, ALoggerCallingALinkWithoutAnAddressIsWarnedAndGetsNoEmptyAddress)
{
    Rz::Model& plan = *frame->get_model();
    auto mast = Plotwise::make_dropped_station(plan, yv310_tool_type, {460, 160});
    auto hill_station = Plotwise::make_dropped_station(plan, kv2700x_tool_type, {160, 160});
    auto& history = frame->get_command_processor();
    ASSERT_TRUE(history.submit_checked(new Command::AddStation(frame->get_model(), mast)));
    ASSERT_TRUE(history.submit_checked(new Command::AddStation(frame->get_model(), hill_station)));
    std::vector<SharedPtr<Rz::ProtocolStack>> mine;
    std::vector<SharedPtr<Rz::ProtocolStack>> theirs;
    hill_station->get_free_stacks(mine);
    mast->get_free_stacks(theirs);
    std::vector<SharedPtr<Rz::DeviceLink>> candidates;
    Rz::find_possible_links(candidates, mine, theirs);
    SharedPtr<Rz::DeviceLink> client;
    for (const auto& candidate : candidates)
        if (std::string(candidate->get_first()->get_name().c_str()) == "Pelgram/TCP/Ethernet Client")
            client = candidate;
    ASSERT_TRUE(client) << "the KV2700X offers its Ethernet client";
    ASSERT_TRUE(history.submit_checked(new Command::AddStationLink(frame->get_model(), client)));
    settle();
    const std::string said = std::string(hill_station->get_name().c_str()) + ":" +
                             hill_station->get_main_device()->get_name().c_str() + " calls " +
                             mast->get_name().c_str() + ":" + mast->get_main_device()->get_name().c_str() +
                             " over TCP/IP, but " + mast->get_name().c_str() + ":" +
                             mast->get_main_device()->get_name().c_str() + " has no address to be given";
    std::string page = settled_warnings();
    EXPECT_NE(page.find(said), std::string::npos) << page;
    frame->get_todo_list()->select_station_item(*hill_station);
    settle();
    EXPECT_NE(frame->get_todo_list()->get_description_page().find(said), std::string::npos)
        << frame->get_todo_list()->get_description_page();
    look("logger-calls-a-link-without-an-address");
    auto* logger = dynamic_cast<Rz::TunevoDevice*>(hill_station->get_main_device());
    ASSERT_NE(logger, nullptr);
    // The shipped library the program reads its summaries from.
    Rz::set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
        new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")));
    struct LibraryTakenBack {
        ~LibraryTakenBack() { Rz::set_summary_library({}); }
    } library_taken_back;
    try {
        logger->make_config_summary();
        ADD_FAILURE() << "a summary with an empty server address";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(said), std::string::npos) << e.what();
    }

    // The link's address: the warnings go, and the summary names it.
    dynamic_cast<Rz::TcpIpHost&>(*mast->get_main_device()).get_interfaces().front()->set_address("192.168.1.50");
    frame->get_model()->notify_changed();
    page = settled_warnings();
    EXPECT_EQ(page.find(said), std::string::npos) << page;
    const auto summary = logger->make_config_summary();
    ASSERT_TRUE(summary);
    bool named = false;
    for (const auto& setting : summary->get_settings()) {
        std::ostringstream text;
        setting->format(text, false);
        named = named || text.str().find("192.168.1.50") != std::string::npos;
    }
    EXPECT_TRUE(named) << "the summary gives the logger the link's address";
}

TEST_F(NetworkWarningJourneys, ATcpClientLinkWithoutAnAddressIsWarnedUntilTheFarEndHasOne)
{
    server = place(harvex_tool_type, {160, 160});
    SharedPtr<Rz::Station> mast = place(yv310_tool_type, {460, 160});
    ASSERT_TRUE(server && mast);
    const PortAnswer made = link(*server, *mast, "TCP Client", "", "192.168.1.50");
    EXPECT_TRUE(made.asked_for_address) << "the new link's Ethernet page of the YV310";
    ASSERT_EQ(frame->get_model()->get_links().size(), 1u);
    EXPECT_EQ(settled_warnings().find("has no address to connect to"), std::string::npos);

    // The same plan as a planner that asked no address saved it.
    std::ostringstream written;
    Rz::write_plan_xml(written, *frame->get_model());
    std::string text = written.str();
    for (const char* value : {"\"192.168.1.50\"", "\"255.255.255.0\"", "\"192.168.1.1\""})
        for (std::size_t at = text.find(value); at != std::string::npos; at = text.find(value, at))
            text.replace(at, std::strlen(value), "\"\"");
    std::istringstream edited(text);
    Rz::PlanRead read = Rz::read_plan_xml(edited);
    const std::string path = (dir / "tcp-client-without-an-address.plw").string();
    Plotwise::write_plan_file(StrAsc(path.c_str()), *read.model, Plotwise::ViewState{}, Plotwise::BackgroundPicture());
    frame->open_model(StrAsc(path.c_str()));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return frame->get_model()->get_links().size() == 1u; }, 10s));
    server = SharedPtr<Rz::Station>();
    mast = SharedPtr<Rz::Station>();
    for (const SharedPtr<Rz::Station>& station : frame->get_model()->get_stations())
        (station->get_name() == StrAsc("YV310_1") ? mast : server) = station;
    ASSERT_TRUE(server && mast);
    const std::string no_address = "TCP link to YV310_1:YV310 has no address to connect to";
    std::string page = settled_warnings();
    EXPECT_NE(page.find(no_address), std::string::npos) << page;
    frame->get_todo_list()->select_station_item(*server);
    settle();
    EXPECT_NE(frame->get_todo_list()->get_description_page().find(no_address), std::string::npos)
        << frame->get_todo_list()->get_description_page();
    look("tcp-client-without-an-address");

    // Configuring names the link; nothing reaches a server. The to-do
    // link runs the export dialog as the program's start registers it.
    Rz::HarvexSetupServices opener;
    opener.config = [this] { return config.get(); };
    opener.parent = [this]() -> wxWindow* { return frame; };
    Rz::register_harvex_setup_opener(opener);
    struct OpenerTakenBack {
        ~OpenerTakenBack() { Rz::set_harvex_setup_opener({}); }
    } taken_back;
    auto& item = dynamic_cast<Rz::HarvexTodoItem&>(*server->get_devices().front()->get_todo_items().at(0));
    std::string box;
    Tev::Testing::ModalDriver<Tev::Gui::HtmlMessageDialog> failure([&](Tev::Gui::HtmlMessageDialog* dialog) {
        box = dialog->GetTitle().utf8_string() + "|" + dialog->get_html()->ToText().utf8_string();
        save_screenshot(dialog, "tcp-client-configuration-error");
        dialog->EndModal(wxID_OK);
    });
    EXPECT_FALSE(item.execute(Tev::Uri(item.get_action_uri())));
    EXPECT_EQ(box.rfind("Harvex Configuration Error|", 0), 0u) << box;
    EXPECT_NE(box.find("the TCP link of Harvex_1:Harvex to YV310_1:YV310 has no address to connect to"),
              std::string::npos)
        << box;
    EXPECT_FALSE(item.is_done());

    // The YV310's address on its station's page.
    bool entered = false;
    Tev::Testing::ModalDriver<Plotwise::DlgProperties> properties([&](Plotwise::DlgProperties* dialog) {
        wxNotebook* notebook = dialog->get_notebook();
        for (std::size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (auto* address = dynamic_cast<wxTextCtrl*>(notebook->GetPage(i)->FindWindow(Plotwise::PageIds::ip_address))) {
                notebook->SetSelection(i);
                address->SetValue("192.168.1.50");
                const std::pair<int, const char*> rows[] = {{Plotwise::PageIds::ip_net_mask, "255.255.255.0"},
                                                            {Plotwise::PageIds::ip_gateway, "192.168.1.1"}};
                for (const auto& [id, value] : rows)
                    if (auto* field = dynamic_cast<wxTextCtrl*>(notebook->GetPage(i)->FindWindow(id)))
                        field->SetValue(value);
                entered = true;
            }
        settle();
        save_screenshot(dialog, "yv310-address");
        EXPECT_TRUE(dialog->get_apply()->IsEnabled()) << dialog->get_pane_text().c_str();
        if (dialog->get_apply()->IsEnabled())
            press(dialog->get_apply());
        else
            dialog->EndModal(wxID_CANCEL);
    });
    ASSERT_TRUE(input.double_click(canvas, centre(shape(*mast)->get_window_rect())));
    ASSERT_TRUE(Tev::Testing::pump_until([&] { return properties.saw_dialog(); }, 10s));
    EXPECT_TRUE(entered) << "the YV310's Ethernet page";
    page = settled_warnings();
    EXPECT_EQ(page.find("no address to connect to"), std::string::npos) << page;
    frame->get_todo_list()->select_station_item(*server);
    settle();
    EXPECT_EQ(frame->get_todo_list()->get_description_page().find("no address"), std::string::npos)
        << frame->get_todo_list()->get_description_page();
    look("tcp-client-with-an-address");
}

} // namespace
