/*
 * Drives number, address, password, time, interval and search controls with simulated keys and
 * clicks, and checks their values along with the events they send. The fixture's panel copies what
 * it hears into one list, which the tests count by event type and control id or read from the end.
 * A typical test makes its controls, calls lay_out, types into a field, moves the focus away so
 * that the control can correct its text, then compares text, value and beeps. The list is not
 * cleared during a test, so counts run from its start.
 */
#include "gui/address_ctrls.h"
#include "gui/common_strings.h"
#include "gui/interval_ctrls.h"
#include "gui/search_ctrl.h"
#include "gui/spin_ctrl.h"
#include "gui/time_ctrls.h"
#include "platform/date_order.h"
#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace Tev::Gui;
using Tev::Testing::pump_until;

namespace {

// What reached the panel that holds the controls.
struct Heard {
    wxEventType type;
    int id;
    // Stays false for other event types, so it has a meaning only together with a spin change.
    bool valid = false;     // MySpinCtrlChangedEvent
    wxString text;          // MySearchEvent, wxEVT_TEXT
    Tev::ZirDate date;      // DateTimeEvent
};

// The panel hears the controls because command events travel from a window to its parent. Controls
// under test therefore have to be made as its children, and before lay_out is called.
class InputPanel : public ::testing::Test {
protected:
    InputPanel()
    {
        register_string_sections();
        frame = new wxFrame(nullptr, wxID_ANY, "input controls", wxPoint(20, 20), wxSize(560, 420));
        panel = new wxPanel(frame);
        // Captures a copy of the shared pointer, not the fixture. wx deletes a destroyed frame
        // later, and a focus event sent on the way may arrive when the fixture is gone; the list
        // is then still alive. The pointer is already set here, as member initialisers run before
        // the constructor's body.
        auto record = [heard = heard](wxCommandEvent& event) {
            // The event object does not outlive its handling, so its data is copied. The casts
            // below add what the program's own event types carry; for other types they give null
            // and the defaults stay.
            Heard h{event.GetEventType(), event.GetId(), false, event.GetString(), Tev::ZirDate()};
            if (auto* spin = dynamic_cast<MySpinCtrlChangedEvent*>(&event))
                h.valid = spin->get_valid();
            if (auto* search = dynamic_cast<MySearchEvent*>(&event))
                h.text = search->get_text();
            if (auto* date = dynamic_cast<DateTimeEvent*>(&event))
                h.date = date->get_date();
            heard->push_back(h);
            // Lets the event go on to further handlers, so that recording does not swallow it.
            event.Skip();
        };
        panel->Bind(wxEVT_TEXT, record);
        panel->Bind(wxEVT_COMMAND_SET_FOCUS, record);
        panel->Bind(wxEVT_COMMAND_KILL_FOCUS, record);
        panel->Bind(EVT_MY_SPIN_CTRL_CHANGED, record);
        panel->Bind(EVT_MY_SEARCH, record);
        panel->Bind(EVT_DATE_TIME_CHANGED, record);
        // Gives the focus somewhere to go when a test leaves a control. As the panel's first child
        // it takes the top of the column.
        other = new wxTextCtrl(panel, wxID_ANY, "elsewhere");
        frame->Show();
    }

    ~InputPanel() override
    {
        // Some tests set a clock format, which would otherwise stay in force for later tests in
        // the same process.
        Tev::Platform::Testing::set_user_clock_format(std::nullopt);
        frame->Destroy();
    }

    // Lays the panel's children out in a column.
    void lay_out()
    {
        // Takes the children that exist at this moment; a control made afterwards would get no
        // place in the column. The wait at the end lets sizes and positions settle before a click
        // relies on them.
        auto* column = new wxBoxSizer(wxVERTICAL);
        for (wxWindow* child : panel->GetChildren())
            column->Add(child, 0, wxALL, 6);
        panel->SetSizer(column);
        frame->Layout();
        panel->Layout();
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    }

    // Type and id are matched together, as one control sends several kinds of event and several
    // controls share the panel. The result is a total: a test that saw one event and causes two
    // more has to expect 3.
    std::size_t count(wxEventType type, int id) const
    {
        std::size_t n = 0;
        for (const Heard& h : *heard)
            if (h.type == type && h.id == id)
                ++n;
        return n;
    }

    // Walks back from the newest entry and gives null when nothing matches. The pointer leads into
    // the vector, so it holds only until the next event is recorded, which may move the entries.
    const Heard* last(wxEventType type, int id) const
    {
        for (auto h = heard->rbegin(); h != heard->rend(); ++h)
            if (h->type == type && h->id == id)
                return &*h;
        return nullptr;
    }

    // Moves the focus away and waits until the control has handled it.
    void leave()
    {
        // A failed ASSERT returns from this helper alone; the test that called it goes on with the
        // failure recorded.
        ASSERT_TRUE(Tev::Testing::focus(other));
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    }

    // Uses key presses so that the field's own filter sees the characters: abc12 leaves 12 in a
    // number field. The focus stays in the field afterwards, so a test can look at the text before
    // the correction on leaving has run.
    void type_over(wxTextCtrl* field, const std::string& text)
    {
        ASSERT_TRUE(Tev::Testing::focus(field));
        // What the focus brings (the toolkit's own selection on entry, a
        // field's posted set-up) runs first, so the typing replaces it all.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        field->SelectAll();
        // Typing an empty text would press no key and leave the selected text standing, so Delete
        // removes it.
        if (text.empty())
            ASSERT_TRUE(input.key(field, WXK_DELETE));
        else
            ASSERT_TRUE(input.type(field, text));
    }

    wxFrame* frame;
    wxPanel* panel;
    wxTextCtrl* other;
    std::shared_ptr<std::vector<Heard>> heard = std::make_shared<std::vector<Heard>>();
    Tev::Testing::UserInput input;
};

} // namespace

TEST_F(InputPanel, SpinStepsWithTheKeysAndStopsAtItsLimits)
{
    // Starts one below its maximum, so the first Up reaches the limit of 10 and the second one is
    // refused.
    auto* spin = new MySpinCtrl(panel, 7101, 1, 10, 9);
    lay_out();
    Tev::Testing::save_screenshot(frame, "spin");
    ASSERT_TRUE(Tev::Testing::focus(spin->get_text()));

    ASSERT_TRUE(input.key(spin->get_text(), WXK_UP));
    EXPECT_EQ(spin->get_value(), 10);
    EXPECT_EQ(spin->get_text()->GetValue(), "10");
    EXPECT_EQ(count(wxEVT_TEXT, 7101), 1u);
    ASSERT_NE(last(EVT_MY_SPIN_CTRL_CHANGED, 7101), nullptr);
    EXPECT_TRUE(last(EVT_MY_SPIN_CTRL_CHANGED, 7101)->valid);
    EXPECT_EQ(spin->get_button()->GetValue(), 10) << "the button follows";

    // The beeps are a running total, so a check compares with a count taken shortly before.
    long beeps = beeps_so_far();
    ASSERT_TRUE(input.key(spin->get_text(), WXK_UP));
    EXPECT_EQ(beeps_so_far(), beeps + 1) << "Up at the maximum beeps";
    EXPECT_EQ(spin->get_text()->GetValue(), "10") << "and keeps the text";
    EXPECT_EQ(count(wxEVT_TEXT, 7101), 1u) << "and reports nothing";

    ASSERT_TRUE(input.key(spin->get_text(), WXK_DOWN));
    ASSERT_TRUE(input.key(spin->get_text(), WXK_DOWN));
    EXPECT_EQ(spin->get_value(), 8);
    EXPECT_EQ(spin->get_text()->GetValue(), "8");

    EXPECT_FALSE(spin->set_value(11)) << "outside the range";
    EXPECT_EQ(spin->get_value(), 8);
    // The text overload parses its argument: 3 is taken, while a word is refused and leaves the 3
    // in place.
    EXPECT_TRUE(spin->set_value(wxString("3")));
    EXPECT_FALSE(spin->set_value(wxString("three")));
    EXPECT_EQ(spin->get_text()->GetValue(), "3");
    // One accepted Up and two Downs make three; the refused Up and the set_value calls add
    // nothing.
    EXPECT_EQ(count(wxEVT_TEXT, 7101), 3u) << "set_value reports nothing";
}

TEST_F(InputPanel, SpinButtonArrowsStepTheValue)
{
    auto* spin = new MySpinCtrl(panel, 7102, 0, 5, 2);
    lay_out();
    wxWindow* button = spin->get_button();
    wxSize size = button->GetClientSize();
    // The button's increasing arrow is its upper (GTK: right) half.
    bool vertical = size.y > size.x;
    // Aims at the middle of an arrow. In a button 60 wide and 30 high the arrows lie side by side,
    // and up is hit at (45, 15), down at (15, 15).
    wxPoint up = vertical ? wxPoint(size.x / 2, size.y / 4) : wxPoint(size.x * 3 / 4, size.y / 2);
    wxPoint down = vertical ? wxPoint(size.x / 2, size.y * 3 / 4) : wxPoint(size.x / 4, size.y / 2);
    ASSERT_TRUE(input.click(button, up));
    EXPECT_TRUE(pump_until([&] { return spin->get_value() == 3; }));
    EXPECT_EQ(spin->get_text()->GetValue(), "3");
    EXPECT_EQ(count(wxEVT_TEXT, 7102), 1u);
    ASSERT_TRUE(input.click(button, down));
    ASSERT_TRUE(input.click(button, down));
    // From 3, two clicks down give 1. With the click up before them that is three steps and three
    // text events.
    EXPECT_TRUE(pump_until([&] { return spin->get_value() == 1; }));
    EXPECT_EQ(count(wxEVT_TEXT, 7102), 3u);
    EXPECT_EQ(count(wxEVT_TEXT, 1), 0u) << "the parts' own events stop at the control";
}

TEST_F(InputPanel, SpinTypingAndCorrectionOnLeaving)
{
    auto* from_zero = new MySpinCtrl(panel, 7103, 0, 100, 7);
    auto* vlan = new MySpinCtrl(panel, 7104, 1, 4094, 12);
    lay_out();

    // A minus passes the filter; the value stays and the change is invalid.
    type_over(from_zero->get_text(), "-");
    EXPECT_EQ(from_zero->get_text()->GetValue(), "-");
    EXPECT_EQ(from_zero->get_value(), 7);
    ASSERT_NE(last(EVT_MY_SPIN_CTRL_CHANGED, 7103), nullptr);
    EXPECT_FALSE(last(EVT_MY_SPIN_CTRL_CHANGED, 7103)->valid);
    EXPECT_FALSE(from_zero->is_valid());
    EXPECT_EQ(count(wxEVT_TEXT, 7103), 0u) << "no text event for an invalid text";
    long beeps = beeps_so_far();
    leave();
    EXPECT_EQ(from_zero->get_text()->GetValue(), "7") << "leaving puts the value back";
    EXPECT_EQ(beeps_so_far(), beeps + 1);
    EXPECT_TRUE(from_zero->is_valid());

    struct LeaveCase {
        const char* typed;
        const char* shown;
        bool beeps;
    };
    // The cases share one control and build on each other: 5000 is cut to the maximum 4094, and
    // the emptied field then goes back to that 4094. A 0 lies below the range and becomes the
    // minimum, 1.
    const LeaveCase cases[] = {
        {"5000", "4094", true},
        {"", "4094", true},       // emptied: the value it had, not the minimum
        {"12", "12", false},
        {"0", "1", true},
        {"abc12", "12", false},   // the letters never arrive
    };
    for (const auto& c : cases) {
        type_over(vlan->get_text(), c.typed);
        // Read after the typing, so that a beep during it does not count, only one made on
        // leaving.
        beeps = beeps_so_far();
        leave();
        EXPECT_EQ(vlan->get_text()->GetValue(), c.shown) << c.typed;
        EXPECT_EQ(vlan->get_value(), std::stoll(c.shown)) << c.typed;
        EXPECT_EQ(beeps_so_far() - beeps, c.beeps ? 1 : 0) << c.typed;
        EXPECT_GE(vlan->get_value(), 1);
        EXPECT_LE(vlan->get_value(), 4094);
    }
    EXPECT_EQ(last(wxEVT_TEXT, 7104)->text, "12") << "a correction is reported as a change";
    EXPECT_GE(count(wxEVT_COMMAND_KILL_FOCUS, 7104), 1u) << "its focus comes as one control's";
    EXPECT_EQ(count(wxEVT_COMMAND_KILL_FOCUS, 2), 0u);
}

// Tab from the field goes past the arrows, and digits typed with the
// focus on the arrows (GTK's spin button has a text part of its own) go to
// the field: never a jump to a limit, never a busy loop.
TEST_F(InputPanel, DigitsTypedOnTheArrowsNeverJumpTheValue)
{
    // A narrow range, and one wide enough that stepping to a typed value
    // one report at a time kept the program busy for seconds.
    MySpinCtrl* spins[] = {new MySpinCtrl(panel, 7108, 1, 4094, 9), new MySpinCtrl(panel, 7109, 1, 60000, 100)};
    lay_out();
    Tev::Testing::UserInput input;
    for (MySpinCtrl* spin : spins) {
        const int8 was = spin->get_value();
        SCOPED_TRACE(spin->get_max());
        ASSERT_TRUE(Tev::Testing::focus(spin->get_text()));
        input.key(spin->get_text(), WXK_TAB);
        EXPECT_TRUE(pump_until([&] { return Tev::Testing::focused_within(frame) != spin->get_text(); })) << "Tab left the focus in the field";
        EXPECT_NE(Tev::Testing::focused_within(frame), spin->get_button()) << "Tab stopped on the arrows";
        // Given the focus all the same (a click may), the digits go to the field.
        spin->get_button()->SetFocus();
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        auto typed_at = std::chrono::steady_clock::now();
        input.key(spin->get_button(), '5');
        // The digit may have moved the focus from the arrows to the field, so the Tab goes to
        // whichever window has it now, or to the frame when none does.
        wxWindow* focused = Tev::Testing::focused_within(frame);
        input.key(focused ? focused : frame, WXK_TAB);
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        EXPECT_LT(std::chrono::steady_clock::now() - typed_at, std::chrono::seconds(5)) << "busy after a digit";
        const int8 value = spin->get_value();
        // Two results are right: the digit was dropped, or it was added to the text, which turns 9
        // into 95 and 100 into 1005. A jump to 4094 or 60000 fails, and so does a bare 5.
        EXPECT_TRUE(value == was || value == was * 10 + 5) << value;
    }
}

TEST_F(InputPanel, SpinHoldsUnsigned32BitValues)
{
    auto* spin = new MySpinCtrl(panel, 7105, 0, 4294967295LL, 0);
    lay_out();
    // Lies above 2147483647, the largest signed 32-bit number, so a conversion to such a type on
    // the way would change the value.
    EXPECT_TRUE(spin->set_value(3000000000LL));
    EXPECT_EQ(spin->get_text()->GetValue(), "3000000000");
    ASSERT_TRUE(Tev::Testing::focus(spin->get_text()));
    ASSERT_TRUE(input.key(spin->get_text(), WXK_UP));
    EXPECT_EQ(spin->get_value(), 3000000001LL);
    type_over(spin->get_text(), "4294967295");
    EXPECT_EQ(spin->get_value(), 4294967295LL);
    // One above the maximum. The field is flagged while the text stands, and after leaving the
    // value is 4294967295.
    type_over(spin->get_text(), "4294967296");
    EXPECT_FALSE(spin->is_valid());
    leave();
    EXPECT_EQ(spin->get_value(), 4294967295LL);
}

TEST_F(InputPanel, SpinShowsAStoredValueBeyondItsRangeFlagged)
{
    auto* spin = new MySpinCtrl(panel, 7107, 7, 8, 7);
    lay_out();
    // Unlike set_value, which refuses a number outside the range, show_stored displays it. Text
    // and value then disagree, 0 against 7, and the red colour marks that until a number within 7
    // to 8 is shown.
    spin->show_stored(0);
    EXPECT_EQ(spin->get_text()->GetValue(), "0") << "the stored number, not a stale one";
    EXPECT_EQ(spin->get_value(), 7);
    EXPECT_FALSE(spin->is_valid());
    EXPECT_EQ(spin->get_text()->GetForegroundColour(), *wxRED);
    spin->show_stored(8);
    EXPECT_EQ(spin->get_text()->GetValue(), "8");
    EXPECT_EQ(spin->get_value(), 8);
    EXPECT_TRUE(spin->is_valid());
    EXPECT_NE(spin->get_text()->GetForegroundColour(), *wxRED);
}

TEST_F(InputPanel, PastedTextOfAnyLengthOrScript)
{
    auto* spin = new MySpinCtrl(panel, 7106, 1, 4094, 12);
    auto* ipv4 = new MyIpAddressCtrl(panel, 7107);
    auto* interval = new MyIntervalCtrl(panel, 7108, 60000, 1000, 86400000, false, false);
    lay_out();

    struct PasteCase {
        const char* name;
        wxString clipboard;
    };
    // The long texts have 1 << 20 = 1048576 characters; the last is half dots and half ones.
    // Full-width digits are digits to Unicode but lie outside '0' to '9', the range the address
    // check below allows.
    const PasteCase cases[] = {
        {"letters", "abc"},
        {"full-width digits", wxString::FromUTF8("\xef\xbc\x91\xef\xbc\x92")},
        {"a megabyte of digits", wxString(1 << 20, '9')},
        {"a megabyte of dots and digits", wxString(1 << 19, '.') + wxString(1 << 19, '1')},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Tev::Testing::set_clipboard_text(c.clipboard));
        // The address control is a text field itself, while the other two hold theirs as a part;
        // the casts bring the three to one type for the list.
        for (wxTextCtrl* field : {static_cast<wxTextCtrl*>(spin->get_text()), static_cast<wxTextCtrl*>(ipv4),
                                  static_cast<wxTextCtrl*>(interval->get_number()->get_text())}) {
            ASSERT_TRUE(Tev::Testing::focus(field)) << c.name;
            field->SelectAll();
            ASSERT_TRUE(input.key(field, 'V', wxMOD_CONTROL)) << c.name;
            // The context menu's paste comes as a paste event.
            wxClipboardTextEvent paste(wxEVT_TEXT_PASTE, field->GetId());
            // An event built by hand has no sender until one is set, and a handler may ask for it.
            paste.SetEventObject(field);
            field->GetEventHandler()->ProcessEvent(paste);
            // Leaving makes the field correct what was pasted, so the checks below see the
            // corrected state and not the raw text.
            leave();
        }
        // Limits are checked, not exact results: a field may drop the paste or cut it, but has to
        // end with a value it allows.
        EXPECT_GE(spin->get_value(), 1) << c.name;
        EXPECT_LE(spin->get_value(), 4094) << c.name;
        EXPECT_GE(interval->get_number()->get_value(), 1) << c.name;
        EXPECT_GE(interval->get_interval(), 1000) << c.name;
        for (wxUniChar ch : ipv4->GetValue())
            EXPECT_TRUE(ch == '.' || (ch >= '0' && ch <= '9')) << c.name;
    }
}

TEST_F(InputPanel, AddressFieldsCheckTheirTextOnLeaving)
{
    auto* ipv4 = new MyIpAddressCtrl(panel, 7201);
    auto* ipv6 = new MyIp6AddressCtrl(panel, 7202);
    auto* any = new MyIpAnyAddressCtrl(panel, 7203);
    lay_out();
    Tev::Testing::save_screenshot(frame, "empty");

    type_over(ipv4, "192.168.1");
    // Read after the typing, which sends text events of its own, so that the difference shows what
    // leaving adds.
    std::size_t changes = count(wxEVT_TEXT, 7201);
    long beeps = beeps_so_far();
    leave();
    EXPECT_EQ(ipv4->GetValue(), "192.168.1.0");
    EXPECT_EQ(count(wxEVT_TEXT, 7201), changes + 1) << "the completion is reported";
    EXPECT_EQ(beeps_so_far(), beeps);
    // The first part of the address takes the highest byte: 192 is C0, 168 is A8, then 01 and 00.
    EXPECT_EQ(ipv4->get_address(), 0xC0A80100u);
    EXPECT_EQ(ipv4->get_address_text(), "192.168.1.0");
    EXPECT_TRUE(ipv4->is_valid());
    EXPECT_GE(count(wxEVT_COMMAND_KILL_FOCUS, 7201), 1u);

    type_over(ipv4, "300.1.1.1");
    changes = count(wxEVT_TEXT, 7201);
    leave();
    EXPECT_EQ(ipv4->GetValue(), "300.1.1.1") << "it stays for the user to mend";
    // The count still dates from before the first address: completing that one made no beep, so
    // the single beep belongs to 300.1.1.1.
    EXPECT_EQ(beeps_so_far(), beeps + 1);
    EXPECT_EQ(count(wxEVT_TEXT, 7201), changes);
    EXPECT_FALSE(ipv4->is_valid());
    EXPECT_EQ(ipv4->get_address(), 0xFFFFFFFFu);

    ipv4->set_address(0x0A000001);
    EXPECT_EQ(ipv4->GetValue(), "10.0.0.1");
    EXPECT_EQ(count(wxEVT_TEXT, 7201), changes) << "set_address reports nothing";

    // The IPv6 field: empty becomes "::0"; an address resolves numerically.
    type_over(ipv6, "");
    // Stays the reference for the next three departures: the emptied field and fe80::1/64 must be
    // silent, so that the one beep comes from the second double colon.
    beeps = beeps_so_far();
    leave();
    EXPECT_EQ(ipv6->GetValue(), "::0");
    type_over(ipv6, "fe80::1/64");
    leave();
    EXPECT_EQ(ipv6->GetValue(), "fe80::1/64");
    EXPECT_TRUE(ipv6->is_valid());
    Tev::SocketAddress address;
    ipv6->get_address(address);
    // The prefix length /64 stays in the field's text but is no part of the address.
    EXPECT_EQ(address.format_address(), "fe80::1");
    type_over(ipv6, "1::2::3");
    leave();
    EXPECT_EQ(beeps_so_far(), beeps + 1) << "a second \"::\" beeps";
    // The object still holds fe80::1 from the call above, so a length of 0 shows that get_address
    // cleared it.
    ipv6->get_address(address);
    EXPECT_EQ(address.get_length(), 0u) << "no address: all zero";
    type_over(ipv6, "example.com");
    EXPECT_FALSE(ipv6->GetValue().Contains("x")) << "letters beyond hex never arrive";

    struct AnyCase {
        const char* typed;
        bool beeps;
    };
    // This field takes both families but completes nothing: 10.0 beeps and stays, where the IPv4
    // field turns 192.168.1 into 192.168.1.0. An empty field is accepted silently.
    const AnyCase cases[] = {{"10.0.0.1", false}, {"::1", false}, {"10.0", true}, {"", false}};
    for (const auto& c : cases) {
        type_over(any, c.typed);
        beeps = beeps_so_far();
        leave();
        EXPECT_EQ(beeps_so_far() - beeps, c.beeps ? 1 : 0) << c.typed;
        EXPECT_EQ(any->GetValue(), c.typed) << c.typed << ": never changed";
    }
    type_over(ipv4, "10.1");
    type_over(ipv6, "fe80::");
    Tev::Testing::save_screenshot(frame, "typed");
}

TEST_F(InputPanel, PasswordShowBoxShowsAndMasks)
{
    auto* password = new MyPasswordCtrl(panel, 7301);
    lay_out();
    type_over(password->get_text_part(), "secret");
    EXPECT_EQ(last(wxEVT_TEXT, 7301)->text, "secret") << "the part's changes come with the control's id";
    EXPECT_FALSE(password->is_unmasked());
    EXPECT_TRUE(password->get_text_part()->HasFlag(wxTE_PASSWORD));
    Tev::Testing::save_screenshot(frame, "masked");

    wxCheckBox* box = password->get_show_box();
    // Clicks near the left edge at half height, where the check mark sits, as the middle of the
    // control may be blank space.
    ASSERT_TRUE(input.click(box, wxPoint(8, box->GetClientSize().y / 2)));
    ASSERT_TRUE(pump_until([&] { return password->is_unmasked(); }));
    // The part is fetched again after a switch and not kept in a variable: masking is a style a
    // text field is created with, so another window may stand there now.
    EXPECT_EQ(password->get_text_part()->GetValue(), "secret");
    EXPECT_FALSE(password->get_text_part()->HasFlag(wxTE_PASSWORD));
    EXPECT_TRUE(password->get_text_part()->IsShown());
    Tev::Testing::save_screenshot(frame, "shown");

    // Typed while unmasked, so the changed text has to survive the way back to the masked state as
    // well.
    type_over(password->get_text_part(), "other");
    ASSERT_TRUE(input.click(box, wxPoint(8, box->GetClientSize().y / 2)));
    ASSERT_TRUE(pump_until([&] { return !password->is_unmasked(); }));
    EXPECT_EQ(password->get_text_part()->GetValue(), "other");
    EXPECT_TRUE(password->get_text_part()->HasFlag(wxTE_PASSWORD));
}

TEST_F(InputPanel, TimeOnThe12And24HourClock)
{
    // The user's format is the 12-hour clock and is set before the controls are made. The first
    // control comes out with an AM/PM choice; the second, made with mode 0, has none.
    Tev::Platform::Testing::set_user_clock_format(Tev::Platform::ClockFormat{false, "AM", "PM"});
    auto* twelve = new TimeInputControl(panel, 7401, Tev::ZirDate(1990, 1, 1, 0, 5, 0), true, 2);
    auto* twenty_four = new TimeInputControl(panel, 7402, Tev::ZirDate(1990, 1, 1, 13, 45, 30), false, 0);
    lay_out();
    Tev::Testing::save_screenshot(frame, "clocks");

    ASSERT_NE(twelve->get_half_choice(), nullptr);
    // Five minutes past midnight: hour 0 is shown as 12 with AM, and get_time has to turn it back
    // into 0.
    EXPECT_EQ(twelve->get_hour_field()->GetValue(), "12");
    EXPECT_EQ(twelve->get_minute_field()->GetValue(), "05");
    EXPECT_EQ(twelve->get_half_choice()->GetStringSelection(), "AM");
    EXPECT_EQ(twelve->get_time(), Tev::ZirDate(1990, 1, 1, 0, 5, 0));

    twelve->set_time(Tev::ZirDate(2024, 3, 1, 13, 30, 9));
    EXPECT_EQ(twelve->get_hour_field()->GetValue(), "01");
    EXPECT_EQ(twelve->get_half_choice()->GetStringSelection(), "PM");
    EXPECT_EQ(twelve->get_second_field()->GetValue(), "09");
    // Only the time of day is kept. The date passed in, 1 March 2024, is dropped and the answer is
    // dated 1 January 1990.
    EXPECT_EQ(twelve->get_time(), Tev::ZirDate(1990, 1, 1, 13, 30, 9));
    EXPECT_EQ(count(wxEVT_TEXT, 7401), 0u) << "set_time reports nothing";

    EXPECT_TRUE(twenty_four->is_24_hour()) << "mode 0 whatever the user's format";
    EXPECT_EQ(twenty_four->get_half_choice(), nullptr);
    EXPECT_EQ(twenty_four->get_second_field(), nullptr);
    EXPECT_EQ(twenty_four->get_hour_field()->GetValue(), "13");
    // The 30 seconds it was made with are gone, as a control without a second field reads back 0.
    EXPECT_EQ(twenty_four->get_time(), Tev::ZirDate(1990, 1, 1, 13, 45, 0));

    type_over(twenty_four->get_minute_field(), "99");
    EXPECT_GE(count(wxEVT_TEXT, 7402), 1u);
    long beeps = beeps_so_far();
    leave();
    EXPECT_EQ(twenty_four->get_minute_field()->GetValue(), "59") << "a field above its maximum takes it";
    EXPECT_EQ(beeps_so_far(), beeps + 1);
    EXPECT_EQ(twenty_four->get_time(), Tev::ZirDate(1990, 1, 1, 13, 59, 0));

    twelve->get_half_choice()->SetSelection(0);
    // In wx a SetSelection from code sends no event, so the one a user's choice would cause is
    // sent by hand. With AM, 01:30:09 is read as 1:30:09 and no longer as 13:30:09.
    wxCommandEvent choose(wxEVT_CHOICE, twelve->get_half_choice()->GetId());
    choose.SetEventObject(twelve->get_half_choice());
    twelve->get_half_choice()->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(twelve->get_time(), Tev::ZirDate(1990, 1, 1, 1, 30, 9));
    EXPECT_EQ(count(wxEVT_TEXT, 7401), 1u) << "choosing AM or PM is a change";
}

TEST_F(InputPanel, DateAndTimeSetAndReadBack)
{
    Tev::Platform::Testing::set_user_clock_format(Tev::Platform::ClockFormat{true, "AM", "PM"});
    Tev::ZirDate start(2024, 5, 1, 13, 45, 30);
    auto* control = new DateTimeInputControl(panel, 7501, start);
    lay_out();
    Tev::Testing::save_screenshot(frame, "date-time");
    EXPECT_EQ(control->get_date(), start);
    wxDateTime picked = control->get_picker()->GetValue();
    EXPECT_EQ(picked.GetYear(), 2024);
    EXPECT_EQ(picked.GetMonth(), wxDateTime::May);
    EXPECT_EQ(picked.GetDay(), 1);
    EXPECT_EQ(control->get_time_control()->get_minute_field()->GetValue(), "45");

    Tev::ZirDate later(2025, 12, 31, 23, 59, 58);
    control->set_date(later);
    EXPECT_EQ(control->get_date(), later);
    EXPECT_EQ(control->get_picker()->GetValue().GetYear(), 2025);
    EXPECT_EQ(count(EVT_DATE_TIME_CHANGED, 7501), 0u) << "set_date reports nothing";

    // A typed minute keeps the day.
    type_over(control->get_time_control()->get_minute_field(), "07");
    ASSERT_NE(last(EVT_DATE_TIME_CHANGED, 7501), nullptr);
    EXPECT_EQ(last(EVT_DATE_TIME_CHANGED, 7501)->date, Tev::ZirDate(2025, 12, 31, 23, 7, 58));
    EXPECT_EQ(control->get_date(), Tev::ZirDate(2025, 12, 31, 23, 7, 58));

    // A picked day keeps the time.
    wxDateEvent pick(control->get_picker(), wxDateTime(14, wxDateTime::Feb, 2026), wxEVT_DATE_CHANGED);
    // The picker's own value was not touched, so the new day comes from the event. Hour, minute
    // and second stay 23:07:58, with the minute typed before.
    control->get_picker()->GetEventHandler()->ProcessEvent(pick);
    EXPECT_EQ(control->get_date(), Tev::ZirDate(2026, 2, 14, 23, 7, 58));
    EXPECT_EQ(last(EVT_DATE_TIME_CHANGED, 7501)->date, Tev::ZirDate(2026, 2, 14, 23, 7, 58));
    EXPECT_EQ(count(wxEVT_DATE_CHANGED, 10010), 0u);
}

TEST_F(InputPanel, IntervalUnitsAndValues)
{
    // The numbers are milliseconds: 7200000 is 2 hours and 86400000 one day. The value divides
    // evenly by seconds and minutes too, and the largest unit that fits is shown.
    auto* interval = new MyIntervalCtrl(panel, 7601, 7200000, 1000, 86400000, false, false);
    lay_out();
    Tev::Testing::save_screenshot(frame, "interval");
    MyChoice* unit = interval->get_unit();
    ASSERT_EQ(unit->GetCount(), 4u);
    EXPECT_EQ(unit->GetString(0), "seconds");
    EXPECT_EQ(unit->GetString(3), "days");
    EXPECT_EQ(interval->get_number()->get_value(), 2);
    EXPECT_EQ(unit->GetStringSelection(), "hours");
    EXPECT_EQ(interval->get_interval(), 7200000);

    // A minute and a half is no whole number of minutes, so it is shown as 90 seconds.
    interval->set_interval(90000);
    EXPECT_EQ(interval->get_number()->get_value(), 90);
    EXPECT_EQ(unit->GetStringSelection(), "seconds");
    interval->set_interval(1500);
    EXPECT_EQ(interval->get_interval(), 90000) << "no unit fits: nothing changes";
    EXPECT_EQ(count(wxEVT_TEXT, 7601), 0u) << "set_interval reports nothing";

    type_over(interval->get_number()->get_text(), "3");
    EXPECT_EQ(interval->get_interval(), 3000);
    EXPECT_GE(count(wxEVT_TEXT, 7601), 1u);
    EXPECT_EQ(count(EVT_MY_SPIN_CTRL_CHANGED, 12001), 0u) << "the parts' events stop at the control";
    // The count stays and is read in the new unit: 3 seconds become 3 minutes, which is 180000.
    unit->SetSelection(1);
    wxCommandEvent choose(wxEVT_CHOICE, unit->GetId());
    choose.SetEventObject(unit);
    unit->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(interval->get_interval(), 180000);

    // More minutes than a day holds are refused: the interval never passes the day.
    type_over(interval->get_number()->get_text(), "99999");
    // 99999 minutes would be 5999940000 milliseconds. The check leaves open which count remains,
    // as long as it fits into a day.
    EXPECT_LE(interval->get_interval(), 86400000);
    // A larger unit chosen after a count takes that unit's limit.
    type_over(interval->get_number()->get_text(), "1000");
    EXPECT_EQ(interval->get_interval(), 60000000);
    unit->SetSelection(3);
    // The event object carries no selection, so the control has to read the new unit from the
    // choice itself.
    unit->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(interval->get_interval(), 86400000) << "1000 days became one";
    interval->set_interval(90000);
    // The limit of one day must not hold for the new count: 90 is above it, but right for seconds.
    EXPECT_EQ(interval->get_number()->get_value(), 90) << "set_interval still takes any unit's count";
}

TEST_F(InputPanel, SearchSuggestionsWithTheKeys)
{
    auto* search = new MySearchCtrl(panel, 7701);
    lay_out();
    for (const char* model : {"CR1000X", "CR300", "CR6"})
        search->add_item(model);
    MyTextCtrl* text = search->get_text_part();

    ASSERT_TRUE(input.type(text, "cr"));
    EXPECT_TRUE(search->is_list_shown()) << "typing shows the list";
    EXPECT_EQ(count(wxEVT_TEXT, 7701), 2u);
    EXPECT_EQ(last(wxEVT_TEXT, 7701)->text, "cr");
    Tev::Testing::save_screenshot(frame, "suggestions");

    struct MoveCase {
        int key;
        int selected;
    };
    // The first Down selects row 0, as typing selected none. The selection wraps at both ends of
    // the three rows: Up from 0 goes to 2 and Down from 2 goes to 0. It ends on row 2, which makes
    // Enter choose CR6.
    const MoveCase moves[] = {{WXK_DOWN, 0}, {WXK_DOWN, 1}, {WXK_UP, 0}, {WXK_UP, 2}, {WXK_DOWN, 0}, {WXK_UP, 2}};
    for (const auto& m : moves) {
        ASSERT_TRUE(input.key(text, m.key));
        EXPECT_EQ(search->get_selected_row(), m.selected);
        EXPECT_EQ(search->get_list()->GetSelection(), m.selected);
    }
    ASSERT_TRUE(input.key(text, WXK_RETURN));
    ASSERT_NE(last(EVT_MY_SEARCH, 7701), nullptr);
    EXPECT_EQ(last(EVT_MY_SEARCH, 7701)->text, "CR6");
    EXPECT_EQ(text->GetValue(), "CR6");
    EXPECT_FALSE(search->is_list_shown());
    EXPECT_EQ(count(wxEVT_TEXT, 7701), 2u) << "the chosen text is no typed change";

    // Nothing selected: Enter chooses nothing.
    search->clear_items();
    search->add_item("RF451");
    // F4 opens the list without changing the text, and opening it selects no row, so the Enter
    // that follows has nothing to report.
    ASSERT_TRUE(input.key(text, WXK_F4));
    EXPECT_TRUE(search->is_list_shown());
    ASSERT_TRUE(input.key(text, WXK_RETURN));
    EXPECT_EQ(count(EVT_MY_SEARCH, 7701), 1u);
    ASSERT_TRUE(input.key(text, WXK_ESCAPE));
    EXPECT_FALSE(search->is_list_shown());
    ASSERT_TRUE(input.key(text, WXK_ESCAPE)) << "Escape with the list hidden does nothing";
    EXPECT_FALSE(search->is_list_shown());

    // A click on a suggestion chooses it.
    ASSERT_TRUE(input.key(text, WXK_F4));
    // The click goes to a place on the screen, so the list has to be visible and settled before
    // it.
    ASSERT_TRUE(pump_until([&] { return search->get_list()->IsShownOnScreen(); }));
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    ASSERT_TRUE(input.click(search->get_list(), wxPoint(10, 5)));
    EXPECT_TRUE(pump_until([&] { return count(EVT_MY_SEARCH, 7701) == 2u; }));
    EXPECT_EQ(text->GetValue(), "RF451");

    // The list closes when the focus leaves.
    ASSERT_TRUE(input.key(text, WXK_F4));
    leave();
    // Polled, as the list may close a little after the focus has moved.
    EXPECT_TRUE(pump_until([&] { return !search->is_list_shown(); }));
}
