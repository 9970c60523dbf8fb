// The serial port selector on a fake sysfs: the list dialog's entries,
// preselection and OK state, what reaches the parent, the check box's faces.
#include "gui/connect/serial_port_selector.h"

#include "gui/common_strings.h"
#include "testsupport/gui/modal_driver.h"
#include "gui/wx_string.h"
#include "platform/serial_ports.h"
#include "testsupport/fake_sysfs.h"
#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

using namespace Tev::Gui::Connect;
using SerialPortSelectorHelpers::DlgSelectSerialPort;
using Tev::Testing::ModalDriver;
using Tev::Testing::pump_until;
using Tev::Testing::save_screenshot;
using Tev::Testing::UserInput;

namespace {

const int selector_id = 11503;

class Selector : public ::testing::Test {
protected:
    Selector()
    {
        sysfs.add_usb_device("1-2", "FT232R USB UART", "FTDI");
        sysfs.add_usb_serial("1-2", "ttyUSB0");
        sysfs.add_usb_device("1-3", "", "");
        sysfs.add_usb_acm("1-3", "ttyACM0");
        Tev::Platform::Testing::set_serial_roots(sysfs.sysfs_root(), sysfs.dev_root());
        frame = new wxFrame(nullptr, wxID_ANY, "selector", wxPoint(40, 40), wxSize(360, 200));
        frame->Bind(wxEVT_COMMAND_TEXT_UPDATED, [this](wxCommandEvent& event) {
            if (event.GetId() == selector_id)
                notices.push_back(event.GetEventObject() == selector ? "selector" : "other");
        });
    }
    ~Selector() override
    {
        // The frame's handlers write into this fixture: it must be gone first
        // (Destroy only marks it; its children's last focus reports follow).
        wxWeakRef<wxFrame> going(frame);
        frame->Destroy();
        pump_until([&going] { return !going; });
        Tev::Platform::Testing::set_serial_roots(std::nullopt, std::nullopt);
    }

    void make(const wxString& text, bool with_check)
    {
        selector = new SerialPortSelector(frame, selector_id, text, wxPoint(10, 10), wxDefaultSize, with_check);
        frame->Show();
        pump_until([this] { return selector->IsShownOnScreen(); });
        notices.clear();
    }

    // Presses the button; steps run on the list dialog while it is open.
    void choose(std::function<void(DlgSelectSerialPort*)> steps)
    {
        ModalDriver<DlgSelectSerialPort> driver(std::move(steps));
        UserInput().click(selector->get_button(), wxPoint(5, 5));
        EXPECT_TRUE(pump_until([&] { return driver.saw_dialog() && !driver.IsRunning(); }));
        pump_until([] { return false; }, std::chrono::milliseconds(50));
    }

    static std::vector<std::string> entries(DlgSelectSerialPort* dialog)
    {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < dialog->get_list()->GetCount(); ++i)
            texts.push_back(dialog->get_list()->GetString(i).utf8_string());
        return texts;
    }

    Tev::Testing::FakeSysfs sysfs;
    wxFrame* frame = nullptr;
    SerialPortSelector* selector = nullptr;
    std::vector<std::string> notices;
    std::vector<std::pair<wxEventType, int>> focus_heard;
};

} // namespace

TEST_F(Selector, PortsByFriendlyNameAndTheCurrentOnePreselected)
{
    make("ttyUSB0", false);
    EXPECT_EQ(selector->get_text()->GetToolTipText().utf8_string(), "FTDI FT232R USB UART (ttyUSB0)");
    EXPECT_EQ(selector->get_button()->GetLabel(), wxString(L"\u25BC"));
    save_screenshot(frame, "selector");
    choose([&](DlgSelectSerialPort* dialog) {
        EXPECT_EQ(entries(dialog), (std::vector<std::string>{"ttyACM0", "FTDI FT232R USB UART (ttyUSB0)"}));
        EXPECT_EQ(dialog->get_list()->GetSelection(), 1);
        EXPECT_TRUE(dialog->get_ok()->IsEnabled());
        save_screenshot(dialog, "list");
        // Up and Enter: the other port, chosen with the keyboard.
        Tev::Testing::focus(dialog->get_list());
        UserInput().key(dialog->get_list(), WXK_UP);
        EXPECT_EQ(dialog->get_list()->GetSelection(), 0);
        EXPECT_TRUE(Tev::Testing::press_to_end(dialog, dialog->get_list(), WXK_RETURN));
    });
    EXPECT_EQ(selector->get_port(), "ttyACM0");
    EXPECT_EQ(notices, (std::vector<std::string>{"selector", "selector"})) << "the field's change and once more";
    EXPECT_EQ(selector->get_text()->GetToolTipText().utf8_string(), "ttyACM0");
}

TEST_F(Selector, NoSelectionLeavesOkDisabledAndCancelChangesNothing)
{
    // Only an exact, case-sensitive name selects.
    make("TTYUSB0", false);
    EXPECT_EQ(selector->get_text()->GetToolTipText(), "");
    choose([&](DlgSelectSerialPort* dialog) {
        EXPECT_EQ(dialog->get_list()->GetSelection(), wxNOT_FOUND);
        EXPECT_FALSE(dialog->get_ok()->IsEnabled());
        EXPECT_TRUE(Tev::Testing::press_to_end(dialog, dialog->get_list(), WXK_ESCAPE));
    });
    EXPECT_EQ(selector->get_port(), "TTYUSB0");
    EXPECT_TRUE(notices.empty());

    // A double click chooses and closes.
    choose([&](DlgSelectSerialPort* dialog) {
        wxListBox* list = dialog->get_list();
        UserInput().double_click(list, wxPoint(20, list->GetCharHeight() / 2 + 4));
    });
    EXPECT_EQ(selector->get_port(), "ttyACM0");
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(Selector, APortListThatChangesWhileOpenChangesNothingChosen)
{
    make("", false);
    choose([&](DlgSelectSerialPort* dialog) {
        // The ports go away under the open list; the choice is still the listed one.
        Tev::Platform::Testing::set_serial_roots(std::string("/nonexistent"), std::string("/nonexistent"));
        selector->refresh_ports();
        EXPECT_EQ(entries(dialog).size(), 2u);
        Tev::Testing::focus(dialog->get_list());
        UserInput().key(dialog->get_list(), WXK_DOWN);
        EXPECT_TRUE(dialog->get_ok()->IsEnabled());
        EXPECT_TRUE(Tev::Testing::press_to_end(dialog, dialog->get_list(), WXK_RETURN));
    });
    EXPECT_FALSE(selector->get_port().empty());
}

TEST_F(Selector, ATypedNameThatListsNothingIsReportedAllTheSame)
{
    make("", false);
    UserInput().type(selector->get_text(), "/dev/pts/7");
    EXPECT_EQ(selector->get_port(), "/dev/pts/7");
    EXPECT_EQ(notices.size(), std::string("/dev/pts/7").size()) << "one notice a keystroke";
    EXPECT_EQ(selector->get_text()->GetToolTipText(), "");
}

TEST_F(Selector, TheCheckBoxSwitchesTheFaceOnlyOnAChange)
{
    make("", true);
    const auto& common = Tev::Gui::common_strings();
    const wxString serial_tip = Tev::Gui::make_wx_string(common.get_string(Tev::Gui::common_choose_serial_port));
    const wxString ip_tip = Tev::Gui::make_wx_string(common.get_string(Tev::Gui::common_choose_lan_device));
    EXPECT_EQ(selector->get_button()->GetToolTipText(), serial_tip);
    EXPECT_GE(selector->get_text()->GetSize().GetWidth(), 150);
    const wxSize serial_face = selector->get_button()->GetBestSize();

    UserInput().click(selector->get_check(), wxPoint(6, selector->get_check()->GetSize().GetHeight() / 2));
    EXPECT_TRUE(selector->get_check_state());
    EXPECT_EQ(selector->get_button()->GetToolTipText(), ip_tip);
    EXPECT_EQ(notices.size(), 1u);
    // The face is the glyph, or a picture when the fonts lack it.
    EXPECT_EQ(selector->get_button()->GetLabel().empty(), selector->ip_face_is_picture());
    save_screenshot(frame, "ip_face");

    // The same state again changes nothing, not even a face changed behind its back.
    selector->get_button()->SetToolTip("marker");
    selector->set_check_state(true);
    EXPECT_EQ(selector->get_button()->GetToolTipText(), "marker");
    selector->set_check_state(false);
    EXPECT_EQ(selector->get_button()->GetToolTipText(), serial_tip);
    EXPECT_EQ(selector->get_button()->GetLabel(), wxString(L"\u25BC"));
    // The serial face alone again: no picture left beside the arrow.
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return selector->get_button()->GetBestSize() == serial_face; }))
        << selector->get_button()->GetBestSize().x << " x " << selector->get_button()->GetBestSize().y;
    EXPECT_EQ(selector->get_button()->GetBestSize(), serial_face);
    save_screenshot(frame, "serial_face_again");

    selector->set_check_state(true);
    selector->enable_check(false);
    EXPECT_FALSE(selector->get_check_state());
    EXPECT_FALSE(selector->get_check()->IsEnabled());
    EXPECT_EQ(selector->get_button()->GetToolTipText(), serial_tip);

    selector->hide_check(true);
    EXPECT_FALSE(selector->get_check()->IsShown());
    selector->hide_check(false);
    EXPECT_TRUE(selector->get_check()->IsShown());
}

TEST_F(Selector, FocusOfTheFieldAndButtonReachesTheParentUnderTheSelectorsId)
{
    make("", false);
    // Held by the fixture: the frame hears focus changes until it goes.
    auto& heard = focus_heard;
    auto record = [&heard](wxCommandEvent& event) { heard.emplace_back(event.GetEventType(), event.GetId()); };
    frame->Bind(wxEVT_COMMAND_SET_FOCUS, record);
    frame->Bind(wxEVT_COMMAND_KILL_FOCUS, record);
    ASSERT_TRUE(Tev::Testing::focus(selector->get_text()));
    pump_until([] { return false; }, std::chrono::milliseconds(100));
    heard.clear();
    UserInput().key(selector->get_text(), WXK_TAB);
    pump_until([&] { return selector->get_button()->HasFocus(); });
    Tev::Testing::focus(selector->get_text());
    // The field's arrival and the button's leaving carry the selector's id.
    const std::vector<std::pair<wxEventType, int>> expected{
        {wxEVT_COMMAND_KILL_FOCUS, SerialPortSelector::id_text},
        {wxEVT_COMMAND_SET_FOCUS, SerialPortSelector::id_button},
        {wxEVT_COMMAND_KILL_FOCUS, selector_id},
        {wxEVT_COMMAND_SET_FOCUS, selector_id},
    };
    EXPECT_EQ(heard, expected);
}
