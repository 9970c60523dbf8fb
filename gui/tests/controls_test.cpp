/*
 * Drives the program's own controls as a user would and checks what they show, what they report to
 * their parent and how much room they ask for. A fixture puts the controls on a panel in a shown
 * frame and collects the focus reports that reach the panel; each test adds its controls, lays
 * them out and then sends real keys, clicks and pointer moves or calls the control directly. Since
 * the toolkit answers through its event loop, a test waits for a condition or until the loop is
 * quiet before it judges. Where nothing more may happen, such as a second focus report or another
 * repaint, it is the quiet loop that makes the count final.
 */
#include "gui/combo_box.h"
#include "gui/controls.h"
#include "gui/desktop_fonts.h"

#include "gui/browser.h"
#include "gui/common_strings.h"
#include "gui/html_window.h"
#include "gui/labels.h"
#include "gui/message_box.h"
#include "foundation/xml.h"
#include "testsupport/gui/gtk_diagnostics.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/hex.h"
#include "tunevo/protocol/message.h"
#include "tunevo/settingcomp/comp_base.h"
#include "tunevo/settings/setting.h"

#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Tev::Gui;
using Tev::Testing::pump_until;
using Tev::Testing::UserInput;

namespace {

// The parts of a focus report that tell who sent it, copied out because the event itself is gone
// once its handler returns.
struct FocusReport {
    wxEventType type;
    int id;
    wxObject* object;
};

// A frame whose panel holds the controls under test and records the focus
// reports that reach it.
class Panel : public ::testing::Test {
protected:
    // The two bindings are on the panel, not on the controls, so a report is recorded only if a
    // control really passes it to its parent.
    Panel()
    {
        Tev::Gui::register_string_sections();
        frame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(20, 20), wxSize(500, 400));
        panel = new wxPanel(frame);
        // Focus events may still come after the test; the list outlives it.
        auto record = [reports = reports](wxCommandEvent& event) {
            reports->push_back({event.GetEventType(), event.GetId(), event.GetEventObject()});
        };
        panel->Bind(wxEVT_COMMAND_SET_FOCUS, record);
        panel->Bind(wxEVT_COMMAND_KILL_FOCUS, record);
        frame->Show();
    }

    // Destroy leaves the deletion of a top-level window to the toolkit, which may do it later from
    // the event loop. The window can thus still handle events after the fixture's members are
    // gone.
    ~Panel() override { frame->Destroy(); }

    // Lays the panel's children out in a column.
    void lay_out()
    {
        // Takes in the children that exist at this moment, so a test calls it after making its
        // controls. It can be called again after the children are replaced: SetSizer deletes the
        // earlier sizer.
        auto* column = new wxBoxSizer(wxVERTICAL);
        for (wxWindow* child : panel->GetChildren())
            column->Add(child, 0, wxEXPAND | wxALL, 4);
        panel->SetSizer(column);
        frame->Layout();
        // Lets the events that the layout causes run out, so that they do not mix with those the
        // test is about to cause.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    }

    // The reporting control is known by its id alone; the event object has to be the panel. A
    // report that carried the control itself as its object would not count.
    bool reported(wxEventType type, int id) const
    {
        for (const FocusReport& r : *reports)
            if (r.type == type && r.id == id && r.object == panel)
                return true;
        return false;
    }

    wxFrame* frame;
    wxPanel* panel;
    // Shared with the recording handlers, which hold a copy of the pointer of their own.
    std::shared_ptr<std::vector<FocusReport>> reports = std::make_shared<std::vector<FocusReport>>();
    UserInput input;
};

// Whether the control left the key to the toolkit.
bool key_passed_on(wxWindow* w, int key_code, bool ctrl, bool shift, bool alt)
{
    // The event is built by hand and given straight to the window's handlers, without the desktop
    // or the focus playing a part. A handler that deals with the key leaves the event unskipped;
    // one that calls Skip leaves the key to the toolkit, and the result is true.
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key_code;
    event.SetControlDown(ctrl);
    event.SetShiftDown(shift);
    event.SetAltDown(alt);
    event.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(event);
    return event.GetSkipped();
}

// A setting read from a catalogue's "setting" element, its catalogue minor
// version set and its value read from the binary form given as hex.
Tev::SharedPtr<Tev::Tunevo::Setting> setting_of(const std::string& xml, uint1 minor_version, const std::string& hex)
{
    using namespace Tev::Tunevo;
    Tev::Xml::Element element{Tev::StrUni()};
    Tev::IBuffStream in(xml.data(), uint4(xml.size()));
    element.input(in);
    Tev::SharedPtr<SettingDesc> desc(new SettingDesc);
    desc->read(element, "lib");
    Tev::SharedPtr<Setting> setting(new Setting(desc));
    // The version decides which items of an enumeration the setting knows, as the cases of the
    // enumeration test further down show.
    setting->set_version(1, minor_version);
    // The hex text stands for the raw bytes of the message: "c8" becomes the single byte 200.
    std::string bytes = Tev::Testing::bytes_from_hex(hex);
    Tev::SharedPtr<Message> message(new Message);
    message->add_bytes(bytes.data(), uint4(bytes.size()));
    setting->read_message(message);
    return setting;
}

// Joins each item's text and value into one string such as "Slow=1", so a single comparison covers
// the order, the texts and the values.
std::vector<std::string> labels_of(const MyChoice& choice)
{
    std::vector<std::string> labels;
    for (unsigned int i = 0; i < choice.GetCount(); ++i)
        labels.push_back(choice.GetString(i).ToStdString() + "=" + std::to_string(choice.get_data(i)));
    return labels;
}

} // namespace

// One loop puts every wrapper through the same steps: gain the focus, then lose it to a plain text
// field. Each report has to name the wrapper's own id.
TEST_F(Panel, EveryWrapperReportsItsFocusToItsParent)
{
    struct Case {
        const char* name;
        // A function rather than a finished control, because the panel is emptied before each case
        // and the control has to be made after that.
        std::function<wxWindow*(wxWindow* parent, wxWindowID id)> make;
    };
    const Case cases[] = {
        {"MyTextCtrl", [](wxWindow* p, wxWindowID id) { return new MyTextCtrl(p, id, "text"); }},
        {"MyButton", [](wxWindow* p, wxWindowID id) { return new MyButton(p, id, "button"); }},
        {"MyCheckBox", [](wxWindow* p, wxWindowID id) { return new MyCheckBox(p, id, "check"); }},
        {"MyChoice",
         [](wxWindow* p, wxWindowID id) {
             auto* choice = new MyChoice(p, id);
             choice->add_choice("one", 1);
             return choice;
         }},
        {"MyListCtrl",
         [](wxWindow* p, wxWindowID id) {
             return new MyListCtrl(p, id, wxDefaultPosition, wxSize(100, 60), wxLC_LIST);
         }},
        {"MyGrid",
         [](wxWindow* p, wxWindowID id) {
             auto* grid = new MyGrid(p, id, wxDefaultPosition, wxSize(200, 80));
             grid->CreateGrid(2, 2);
             return grid;
         }},
        {"MySpinButton", [](wxWindow* p, wxWindowID id) { return new MySpinButton(p, id); }},
        {"MyListBox",
         [](wxWindow* p, wxWindowID id) {
             wxString items[] = {"COM1", "COM2"};
             return new MyListBox(p, id, wxDefaultPosition, wxDefaultSize, 2, items);
         }},
        {"MyHtmlWindow",
         [](wxWindow* p, wxWindowID id) { return new MyHtmlWindow(p, id, wxDefaultPosition, wxSize(100, 60)); }},
        {"MyComboBox",
         [](wxWindow* p, wxWindowID id) {
             wxString items[] = {"alpha", "beta"};
             return new Tev::Gui::MyComboBox(p, id, "alpha", wxDefaultPosition, wxDefaultSize,
                                             wxArrayString(2, items));
         }},
    };
    // Each control gets an id of its own, so a late report from the control of the case before
    // cannot satisfy the wait of this one.
    wxWindowID id = 7001;
    for (const Case& c : cases) {
        panel->DestroyChildren();
        reports->clear();
        wxWindow* control = c.make(panel, id);
        // A toolkit control that is not under test, there only to take the focus away.
        auto* other = new wxTextCtrl(panel, wxID_ANY, "other");
        lay_out();
        ASSERT_TRUE(Tev::Testing::focus(control)) << c.name;
        EXPECT_TRUE(pump_until([&] { return reported(wxEVT_COMMAND_SET_FOCUS, id); })) << c.name;
        ASSERT_TRUE(Tev::Testing::focus(other)) << c.name;
        EXPECT_TRUE(pump_until([&] { return reported(wxEVT_COMMAND_KILL_FOCUS, id); })) << c.name;
        ++id;
    }
}

// A choice reached with Tab has the focus on an inner part of the
// toolkit's: the parent still hears it coming and going, as it does for a
// click or SetFocus, so pages show the choice's help from the keyboard too.
TEST_F(Panel, MyChoiceReachedByTabReportsItsFocus)
{
    auto* before = new wxTextCtrl(panel, wxID_ANY, "before");
    wxString items[] = {"one", "two"};
    new MyChoice(panel, 7201, wxDefaultPosition, wxDefaultSize, 2, items);
    new wxTextCtrl(panel, wxID_ANY, "after");
    lay_out();
    ASSERT_TRUE(Tev::Testing::focus(before));
    // Cleared once the first field has the focus, so that a report from building the page cannot
    // be taken for the one Tab causes.
    reports->clear();
    ASSERT_TRUE(input.key(before, WXK_TAB));
    EXPECT_TRUE(pump_until([&] { return reported(wxEVT_COMMAND_SET_FOCUS, 7201); }));
    ASSERT_TRUE(input.key(before, WXK_TAB));
    EXPECT_TRUE(pump_until([&] { return reported(wxEVT_COMMAND_KILL_FOCUS, 7201); }));
}

// On this toolkit the keyboard focus of a combo box is on its entry, inside
// it: focus moving into the box and on to another control still reaches
// the parent as one report each, in that order, and the box keeps its own
// focus handling.
TEST_F(Panel, MyComboBoxReportsItsFocusOnceAndKeepsItsHeight)
{
    wxString items[] = {"a much longer server name", "b"};
    auto* combo = new Tev::Gui::MyComboBox(panel, 7101, "b", wxDefaultPosition, wxDefaultSize, wxArrayString(2, items));
    auto* other = new wxTextCtrl(panel, wxID_ANY, "other");
    lay_out();
    ASSERT_TRUE(Tev::Testing::focus(other));
    reports->clear();
    // Counts the toolkit's own focus events at the box before the change. The higher count checked
    // later shows that the box still received them and that its parent's reports did not take
    // their place.
    long seen = Tev::Testing::events_seen(combo, wxEVT_SET_FOCUS) + Tev::Testing::events_seen(combo, wxEVT_KILL_FOCUS);
    ASSERT_TRUE(Tev::Testing::focus(combo));
    ASSERT_TRUE(pump_until([&] { return reported(wxEVT_COMMAND_SET_FOCUS, 7101); }));
    ASSERT_TRUE(Tev::Testing::focus(other));
    ASSERT_TRUE(pump_until([&] { return reported(wxEVT_COMMAND_KILL_FOCUS, 7101); }));
    // Reports of the last change come with it or from events it left.
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    std::vector<wxEventType> order;
    for (const FocusReport& r : *reports)
        if (r.id == 7101)
            order.push_back(r.type);
    // Comparing the whole list also catches duplicates: a second report from the entry inside the
    // box would make it three long.
    EXPECT_EQ(order, (std::vector<wxEventType>{wxEVT_COMMAND_SET_FOCUS, wxEVT_COMMAND_KILL_FOCUS}));
    EXPECT_GT(Tev::Testing::events_seen(combo, wxEVT_SET_FOCUS) + Tev::Testing::events_seen(combo, wxEVT_KILL_FOCUS),
              seen);

    // Its best width is a choice's with the same items; its height is its own.
    auto* choice = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(2, items));
    int natural = combo->GetBestSize().y;
    EXPECT_GT(natural, 0);
    // The two controls have different frames and buttons around the text, so the widths need only
    // agree within 40 pixels.
    EXPECT_NEAR(combo->GetBestSize().x, choice->GetBestSize().x, 40);
    // One height above the natural one and one below it, so neither growing nor shrinking is
    // undone.
    for (int height : {natural + 12, natural - 4}) {
        // A position of -1 leaves the box where it is; only the height changes.
        combo->SetSize(-1, -1, combo->GetSize().x, height);
        // Drops the cached best size, so the layout has to ask the box again. A box that answered
        // with its natural height would spring back here.
        combo->InvalidateBestSize();
        panel->Layout();
        EXPECT_TRUE(pump_until([&] { return combo->GetSize().y == height; })) << combo->GetSize().y;
        EXPECT_EQ(combo->GetSize().y, height);
    }
}

// The best width is the widest entry's text plus 15 pixels, or 50 when the list has no entry.
TEST_F(Panel, MyListBoxIsAsWideAsItsWidestEntry)
{
    struct WidthCase {
        const char* name;
        std::vector<wxString> items;
    };
    const WidthCase cases[] = {
        {"empty", {}},
        {"one", {"Serial port"}},
        {"widest last", {"a", "ab", "A much longer port description"}},
        {"widest first", {"WWWWWWWWWWWW", "i"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = new MyListBox(panel, 10201, wxDefaultPosition, wxDefaultSize, int(c.items.size()),
                                  c.items.empty() ? nullptr : c.items.data());
        // Starts at -1 so that an empty list can be told from one whose entries measure 0.
        int widest = -1;
        for (const wxString& item : c.items)
            widest = std::max(widest, box->GetTextExtent(item).x);
        EXPECT_EQ(box->GetBestSize().x, widest < 0 ? 50 : widest + 15);
        // Entries added later count too.
        box->Append("an entry added later, wider than all the others");
        // The toolkit keeps the best size it worked out before; without this call the width of the
        // old entries could be returned.
        box->InvalidateBestSize();
        EXPECT_EQ(box->GetBestSize().x, box->GetTextExtent("an entry added later, wider than all the others").x + 15);
        box->Destroy();
    }
}

TEST_F(Panel, AListWhoseRowsAreAlikeTakesItsRowsChecksAndSelectionWithoutAToolkitWarning)
{
    // The desktop refuses to skip measuring rows (with a critical message)
    // while a column still sizes itself to its rows.
    Tev::Testing::GtkDiagnostics diagnostics;
    // Without this check, an empty list of messages at the end could simply mean that nobody was
    // listening.
    ASSERT_TRUE(diagnostics.listening());
    for (bool with_checks : {false, true}) {
        SCOPED_TRACE(with_checks ? "check list" : "list");
        // A check list is a list box too, so both kinds go through the same steps; the parts about
        // check marks are reached by a cast that gives null for the plain list.
        wxListBox* box = with_checks ? new wxCheckListBox(panel, 10202, wxDefaultPosition, wxSize(200, 150))
                                     : new wxListBox(panel, 10202, wxDefaultPosition, wxSize(200, 150));
        // Called before the first row goes in, so that all 3000 rows are added in the state under
        // test.
        keep_list_rows_alike(box);
        wxArrayString rows;
        for (int i = 0; i < 3000; ++i)
            rows.Add(wxString::Format("Task %d", i));
        // One row far wider than the others, in the middle where it is not on view at first. Its
        // text has to come back whole even though the rows are treated as alike.
        rows[1500] = wxString('W', 400);
        box->Append(rows);
        if (auto* checks = dynamic_cast<wxCheckListBox*>(box))
            checks->Check(2999, true);
        // The last row is checked, selected and brought into view, which makes the list deal with
        // rows far beyond those first shown.
        box->SetSelection(2999);
        box->EnsureVisible(2999);
        frame->Update();
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        EXPECT_EQ(box->GetCount(), 3000u);
        EXPECT_EQ(box->GetSelection(), 2999);
        EXPECT_EQ(box->GetString(1500), wxString('W', 400));
        if (auto* checks = dynamic_cast<wxCheckListBox*>(box)) {
            EXPECT_TRUE(checks->IsChecked(2999));
            EXPECT_FALSE(checks->IsChecked(2998));
        }
        // Filled again, as the to-do list is after each change.
        box->Clear();
        box->Append(rows);
        box->SetSelection(0);
        frame->Update();
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        EXPECT_EQ(box->GetSelection(), 0);
        box->Destroy();
    }
    // Judged once for both kinds of list: a message that came while either was built, filled or
    // destroyed ends up here.
    EXPECT_EQ(diagnostics.take(), std::vector<std::string>{});
}

// Scroll bars laid over a window's content show at a scroll and fade out,
// drawing the content under them again at each step of the fade; standing
// beside it, a scroll draws the window about once.
TEST_F(Panel, AScrollDrawsAWindowWhoseScrollBarsStandBesideItAboutOnce)
{
    auto* window = new wxScrolledWindow(panel, wxID_ANY, wxDefaultPosition, wxSize(200, 150));
    // Units of 10 pixels, 20 across and 200 down, make a content 2000 pixels high in a window 150
    // high. The positions below are in these units, and the highest, 160, still lies within the
    // range.
    window->SetScrollbars(10, 10, 20, 200);
    keep_scroll_bars_beside(window);
    int paints = 0;
    window->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        // A paint handler has to create this object even if it draws nothing; otherwise the area
        // can remain marked as needing paint and the count would mean nothing.
        wxPaintDC dc(window);
        ++paints;
    });
    frame->Update();
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    for (int to : {100, 40, 160}) {
        // Each scroll is counted on its own.
        paints = 0;
        window->Scroll(0, to);
        EXPECT_TRUE(pump_until([&] { return window->GetViewStart().y == to; })) << window->GetViewStart().y;
        // Paints of the scroll come with it or from events it left.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        EXPECT_EQ(window->GetViewStart().y, to);
        // Up to three are let through because the desktop may add a paint of its own; a fade would
        // cost one for each of its steps.
        EXPECT_LE(paints, 3) << "scrolled to " << to;
    }
    // A window that does not scroll is left as it is.
    keep_scroll_bars_beside(panel);
    keep_scroll_bars_beside(nullptr);
    // Its paint handler counts into this test's frame: it goes before the
    // test does, or a paint while the fixture closes would find neither.
    window->Destroy();
}

TEST_F(Panel, MyTextCtrlFiltersTypedCharacters)
{
    struct Case {
        const char* name;
        const char* list;
        MyTextCtrl::FilterMode mode;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"include digits and the minus", "0123456789-", MyTextCtrl::FilterMode::include, "a1-b2", "1-2"},
        {"exclude minus and full stop", "-.", MyTextCtrl::FilterMode::exclude, "a-b.c", "abc"},
        {"an empty list lets all pass", "", MyTextCtrl::FilterMode::include, "x-1.", "x-1."},
    };
    // Each case gets a new field, so neither text nor filter is carried over from the one before.
    for (const Case& c : cases) {
        panel->DestroyChildren();
        auto* text = new MyTextCtrl(panel, wxID_ANY);
        text->set_char_filter(c.list, c.mode);
        lay_out();
        ASSERT_TRUE(input.type(text, c.typed)) << c.name;
        EXPECT_EQ(text->GetValue(), c.expected) << c.name;
    }

    // Editing keys pass whatever the list says.
    panel->DestroyChildren();
    auto* digits = new MyTextCtrl(panel, wxID_ANY);
    digits->set_char_filter("0123456789", MyTextCtrl::FilterMode::include);
    lay_out();
    ASSERT_TRUE(input.type(digits, "123"));
    ASSERT_TRUE(input.key(digits, WXK_LEFT));
    ASSERT_TRUE(input.key(digits, WXK_BACK));
    ASSERT_TRUE(input.key(digits, WXK_HOME));
    ASSERT_TRUE(input.key(digits, WXK_DELETE));
    // After "123" the cursor steps back to before the 3, Backspace removes the 2, Home goes to the
    // front and Delete removes the 1.
    EXPECT_EQ(digits->GetValue(), "3");

    // A refused character leaves a selection and the text under it alone,
    // and whoever follows the text's changes last heard the text shown.
    wxString heard = "(nothing)";
    // Keeps the text as it stood at the latest change event. If the field briefly took the refused
    // character and then put the old text back, that has to end with an event for the old text.
    digits->Bind(wxEVT_TEXT, [&](wxCommandEvent& event) {
        heard = digits->GetValue();
        event.Skip();
    });
    for (bool all : {true, false}) {
        // ChangeValue sets the text without sending a change event, so what is heard afterwards
        // comes from the key.
        digits->ChangeValue("1234");
        heard = "(nothing)";
        ASSERT_TRUE(Tev::Testing::focus(digits));
        if (all)
            digits->SelectAll();
        else
            digits->SetSelection(1, 3);
        ASSERT_TRUE(input.key(digits, 'X'));
        EXPECT_EQ(digits->GetValue(), "1234") << (all ? "all selected" : "part selected");
        // Both outcomes are allowed: no event at all, or a last event at which the text was the
        // one still shown.
        EXPECT_TRUE(heard == "(nothing)" || heard == "1234") << heard;
        // The selection is still there for the next character to replace.
        ASSERT_TRUE(input.key(digits, '5'));
        // With part of the text selected, characters 1 to 3 of "1234", which are "23", give way to
        // the 5, and "154" is left.
        EXPECT_EQ(digits->GetValue(), all ? "5" : "154");
    }
}

// Each case pastes over the "xx" in "[xx]". The brackets show that the text around the selection
// stays and where the pasted text went.
TEST_F(Panel, MyTextCtrlPastesWhatTheFilterLetsIn)
{
    struct Case {
        const char* name;
        const char* list;
        MyTextCtrl::FilterMode mode;
        const char* clipboard;
        unsigned long max_length;   // 0: none
        const char* expected;
    };
    const auto exclude = MyTextCtrl::FilterMode::exclude;
    // The room is the limit less what stays: with 4 characters allowed and the two brackets kept,
    // "abcdef" is cut to "ab". Filtering comes before cutting: "a-b+c-d" with a limit of 5 has
    // room for 3 and gives "abc", whereas cutting first would leave only "a-b" and so "ab".
    const Case cases[] = {
        {"include digits and the minus", "0123456789-", MyTextCtrl::FilterMode::include, "a1-b2", 0, "[1-2]"},
        {"exclude minus and plus", "-+", exclude, "a-b+c", 0, "[abc]"},
        {"no list", "", exclude, "a-b+c", 0, "[a-b+c]"},
        // Too long for the field once the selection is replaced: what fits
        // goes in, never an emptied selection and nothing else.
        {"too long: cut to the room left", "", exclude, "abcdef", 4, "[ab]"},
        {"too long after filtering", "-+", exclude, "a-b+c-d", 5, "[abc]"},
        {"fits exactly", "", exclude, "abc", 5, "[abc]"},
    };
    for (const Case& c : cases) {
        panel->DestroyChildren();
        auto* text = new MyTextCtrl(panel, wxID_ANY, "[xx]");
        text->set_char_filter(c.list, c.mode);
        if (c.max_length != 0)
            text->SetMaxLength(c.max_length);
        lay_out();
        ASSERT_TRUE(Tev::Testing::set_clipboard_text(c.clipboard));
        ASSERT_TRUE(Tev::Testing::focus(text));
        text->SetSelection(1, 3);   // the selection is replaced
        ASSERT_TRUE(input.key(text, 'V', wxMOD_CONTROL)) << c.name;
        EXPECT_EQ(text->GetValue(), c.expected) << c.name;
        // The cursor has to stand just before the closing bracket: at 4 in "[1-2]", which is 5
        // long.
        EXPECT_EQ(text->GetInsertionPoint(), static_cast<long>(wxString(c.expected).length() - 1))
            << c.name << ": the insertion point follows the pasted text";
    }
}

// Both ways a paste can arrive are tried, the key and the toolkit's paste event, because each
// could change the text on its own.
TEST_F(Panel, AReadOnlyMyTextCtrlIsCopiedFromButNeverChanged)
{
    auto* text = new MyTextCtrl(panel, wxID_ANY, "abcd", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    lay_out();
    ASSERT_TRUE(Tev::Testing::focus(text));
    text->SetSelection(1, 3);
    ASSERT_TRUE(input.key(text, 'X', wxMOD_CONTROL));
    EXPECT_EQ(Tev::Testing::clipboard_text(), "bc") << "cut copies";
    EXPECT_EQ(text->GetValue(), "abcd") << "but removes nothing";

    ASSERT_TRUE(Tev::Testing::set_clipboard_text("pasted"));
    text->SetSelection(1, 3);
    ASSERT_TRUE(input.key(text, 'V', wxMOD_CONTROL));
    // The same kind of event as a paste chosen from a menu sends, handed to the control without
    // opening a menu.
    wxClipboardTextEvent paste(wxEVT_TEXT_PASTE, text->GetId());
    paste.SetEventObject(text);
    text->GetEventHandler()->ProcessEvent(paste);
    // Checked once after both attempts; as neither may change the text, the result does not depend
    // on which came first.
    EXPECT_EQ(text->GetValue(), "abcd") << "nothing is pasted";
}

TEST_F(Panel, MyTextCtrlFiltersThePasteOfItsContextMenu)
{
    auto* text = new MyTextCtrl(panel, wxID_ANY, "[]");
    text->set_char_filter("0123456789", MyTextCtrl::FilterMode::include);
    lay_out();
    ASSERT_TRUE(Tev::Testing::set_clipboard_text("a1b2"));
    ASSERT_TRUE(Tev::Testing::focus(text));
    // Puts the cursor between the brackets, so the digits let through have to appear inside them.
    text->SetInsertionPoint(1);
    wxClipboardTextEvent paste(wxEVT_TEXT_PASTE, text->GetId());
    paste.SetEventObject(text);
    // This way no key is pressed, so a filter that looked only at typed keys would let the letters
    // in.
    text->GetEventHandler()->ProcessEvent(paste);
    EXPECT_EQ(text->GetValue(), "[12]");
}

TEST_F(Panel, MyTextCtrlCutsAndCopiesItsSelection)
{
    auto* text = new MyTextCtrl(panel, wxID_ANY, "abcd");
    lay_out();
    ASSERT_TRUE(Tev::Testing::focus(text));

    // A known text goes in first, so that a copy with nothing selected would be noticed if it
    // emptied or replaced it.
    ASSERT_TRUE(Tev::Testing::set_clipboard_text("untouched"));
    text->SetInsertionPoint(2);
    ASSERT_TRUE(input.key(text, 'C', wxMOD_CONTROL));
    EXPECT_EQ(Tev::Testing::clipboard_text(), "untouched") << "nothing selected: the clipboard stays";

    text->SetSelection(1, 3);
    ASSERT_TRUE(input.key(text, 'C', wxMOD_CONTROL));
    EXPECT_EQ(Tev::Testing::clipboard_text(), "bc");
    EXPECT_EQ(text->GetValue(), "abcd");

    text->SetSelection(1, 3);
    ASSERT_TRUE(input.key(text, 'X', wxMOD_CONTROL));
    EXPECT_EQ(Tev::Testing::clipboard_text(), "bc");
    EXPECT_EQ(text->GetValue(), "ad");
    // After the cut the cursor stands where the selection began.
    EXPECT_EQ(text->GetInsertionPoint(), 1);

    // Which key combinations the control keeps for itself.
    struct Key {
        int code;
        bool ctrl, shift, alt;
        bool passed_on;
    };
    // Ctrl with C, X or V alone is kept by the control. Shift or Alt in addition, V without Ctrl,
    // or another letter such as A goes on to the toolkit.
    const Key keys[] = {
        {'C', true, false, false, false}, {'X', true, false, false, false}, {'V', true, false, false, false},
        {'V', true, true, false, true},   {'V', true, false, true, true},   {'V', false, false, false, true},
        {'A', true, false, false, true},
    };
    for (const Key& k : keys)
        EXPECT_EQ(key_passed_on(text, k.code, k.ctrl, k.shift, k.alt), k.passed_on)
            << char(k.code) << " ctrl " << k.ctrl << " shift " << k.shift << " alt " << k.alt;
}

// Follows one choice through adding, selecting, inserting, deleting and clearing, so each step
// starts from what the one before left. The value of an item has to move with its text at each of
// them.
TEST_F(Panel, MyChoiceKeepsItsValuesWithItsItems)
{
    auto* choice = new MyChoice(panel, wxID_ANY);
    lay_out();
    EXPECT_EQ(choice->get_selected_data(), -1) << "empty";
    EXPECT_EQ(choice->GetBestSize().x, 50) << "at least 50 wide";

    choice->add_choice("without data");
    choice->add_choice("five", 5);
    // The value -1 is allowed for an item, though get_selected_data also returns it when nothing
    // is selected. A caller that uses it has to look at the selection itself to tell the two
    // apart.
    choice->add_choice("minus one", -1);
    // An item added without a value gets the largest 32-bit signed integer.
    EXPECT_EQ(choice->get_data(0), 2147483647);
    EXPECT_EQ(choice->get_selected_data(), -1) << "nothing selected yet";

    choice->select_by_data(5);
    EXPECT_EQ(choice->GetSelection(), 1);
    EXPECT_EQ(choice->get_selected_data(), 5);
    choice->select_by_data(99);
    EXPECT_EQ(choice->GetSelection(), 1) << "a value no item has leaves the selection";

    choice->Insert("first", 0);   // the toolkit's own insertion keeps the data in step
    EXPECT_EQ(choice->get_data(0), 2147483647);
    // The insertion at the front moves "five" from index 1 to 2 and "minus one" to 3.
    EXPECT_EQ(choice->get_data(2), 5);
    choice->Delete(2);
    // With "five" deleted, "minus one" moves down to index 2 and has to bring its own value along.
    EXPECT_EQ(choice->get_data(2), -1);
    choice->select_by_data(-1);
    EXPECT_EQ(choice->GetStringSelection(), "minus one");

    int widest = 0;
    choice->GetTextExtent("without data", &widest, nullptr);
    // The widest text plus 50 pixels for the rest of the control. With no items the text part is
    // 0, which gives the 50 seen at the start.
    EXPECT_EQ(choice->GetBestSize().x, widest + 50);

    choice->Clear();
    EXPECT_EQ(choice->GetCount(), 0u);
    EXPECT_EQ(choice->get_selected_data(), -1);
    choice->add_choice("again", 8);
    EXPECT_EQ(choice->get_data(0), 8) << "no data left over from before the clearing";
}

// The order on the panel matters: the two unusable fields stand between the grid and the last
// field, so Tab has to step over both of them.
TEST_F(Panel, TabInMyGridMovesToTheNextUsableSiblingAndWraps)
{
    auto* first = new wxTextCtrl(panel, wxID_ANY, "first");
    auto* grid = new MyGrid(panel, wxID_ANY, wxDefaultPosition, wxSize(200, 80));
    grid->CreateGrid(2, 2);
    auto* hidden = new wxTextCtrl(panel, wxID_ANY, "hidden");
    auto* disabled = new wxTextCtrl(panel, wxID_ANY, "disabled");
    auto* last = new wxTextCtrl(panel, wxID_ANY, "last");
    lay_out();
    // Hidden only after the layout, so the controls all have their places before the focus starts
    // to move.
    hidden->Hide();
    disabled->Disable();

    struct Case {
        const char* name;
        int modifiers;
        wxWindow* expected;
    };
    for (const Case& c : {Case{"Tab skips the hidden and the disabled", wxMOD_NONE, last},
                          Case{"Shift+Tab goes back", wxMOD_SHIFT, first}}) {
        ASSERT_TRUE(Tev::Testing::focus(grid)) << c.name;
        // The key goes to the inner window that shows the cells, as this is where the grid takes
        // its keyboard input, and not to the grid around it.
        input.key(grid->GetGridWindow(), WXK_TAB, c.modifiers);
        EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == c.expected; })) << c.name;
    }

    // Now no usable field is left behind the grid, so the search has to go on from the start of
    // the panel.
    last->Hide();
    ASSERT_TRUE(Tev::Testing::focus(grid));
    input.key(grid->GetGridWindow(), WXK_TAB);
    EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == first; })) << "wraps to the first";
}

// The control is a panel with two children, the label and, if there is a tip, a marker that
// carries the tip. Without a tip no marker exists and get_marker returns null.
TEST_F(Panel, MyStaticTextShowsItsTipBehindAMarker)
{
    auto* with_tip = new MyStaticText(panel, wxID_ANY, "Baud rate", "How fast the port runs");
    auto* plain = new MyStaticText(panel, wxID_ANY, "Name");
    lay_out();
    EXPECT_EQ(with_tip->GetName(), "panel");
    EXPECT_EQ(with_tip->get_label()->GetId(), MyStaticText::label_id);
    EXPECT_EQ(with_tip->get_label()->GetName(), "staticText");
    ASSERT_NE(with_tip->get_marker(), nullptr);
    EXPECT_EQ(with_tip->get_marker()->GetId(), MyStaticText::marker_id);
    // The information symbol, or the nearest one the desktop's fonts can
    // draw: never a symbol that shows as a box with its code.
    const wxString marker = with_tip->get_marker()->GetLabel();
    // A space that sets the marker apart from the label, then at least one character.
    ASSERT_GE(marker.length(), 2u);
    EXPECT_EQ(marker[0], ' ');
    const wxString symbol = marker.Mid(1);
    // Three outcomes are possible, depending on the fonts installed: the preferred symbol, another
    // single character that the fonts can draw, or the plain text "(i)".
    if (desktop_fonts_have(0x1F6C8))
        EXPECT_EQ(symbol, wxString(wxUniChar(0x1F6C8)));
    else if (symbol.length() == 1)
        EXPECT_TRUE(desktop_fonts_have(symbol[0].GetValue())) << "U+" << std::hex << symbol[0].GetValue();
    else
        EXPECT_EQ(symbol, "(i)");
    EXPECT_EQ(with_tip->get_marker()->GetToolTipText(), "How fast the port runs");
    EXPECT_EQ(with_tip->get_marker()->GetFont().GetPointSize(), 2 * with_tip->get_label()->GetFont().GetPointSize());
    EXPECT_EQ(plain->get_marker(), nullptr);
    Tev::Testing::save_screenshot(frame, "static-text-marker");
}

// Made in a window already shown, before the toolkit's next style pass: the
// marker is measured in its large font all the same, so it shows whole
// rather than cut to the plain font's size; after a new large text too.
TEST_F(Panel, MyStaticTextGivesItsMarkerTheRoomOfItsLargeFont)
{
    auto* label = new MyStaticText(panel, wxID_ANY, "Baud Rate", "How fast the port runs");
    lay_out();
    // The room needed is measured in the font the marker has now, and both the marker and the
    // panel around it have to be at least that high. The marker is fetched anew on each call, so
    // the check holds for the one shown at that time.
    const auto expect_whole = [&](const char* when) {
        wxStaticText* marker = label->get_marker();
        const wxSize extent = marker->GetTextExtent(marker->GetLabel());
        EXPECT_GE(marker->GetSize().x, extent.x) << when;
        EXPECT_GE(marker->GetSize().y, extent.y) << when;
        EXPECT_GE(label->GetSize().y, extent.y) << when;
    };
    expect_whole("made");
    // A longer text than the symbol, so the size measured for the first marker would no longer do.
    label->set_large_text(" ??");
    panel->Layout();
    expect_whole("new large text");
    Tev::Testing::save_screenshot(frame, "static-text-marker-whole");
}

// A label is no stop of the keyboard's: Tab and Shift+Tab pass it by.
TEST_F(Panel, TabPassesMyStaticTextBy)
{
    auto* before = new wxTextCtrl(panel, wxID_ANY, "before");
    auto* label = new MyStaticText(panel, wxID_ANY, "Port", "Where the device is");
    auto* after = new wxTextCtrl(panel, wxID_ANY, "after");
    lay_out();
    // Asked directly first; the key presses below then show that the toolkit acts on the answer.
    EXPECT_FALSE(label->AcceptsFocusFromKeyboard());
    struct Case {
        const char* name;
        wxWindow* from;
        int modifiers;
        wxWindow* expected;
    };
    // Both directions are tried, since the label stands between the two fields either way.
    for (const Case& c : {Case{"Tab", before, wxMOD_NONE, after}, Case{"Shift+Tab", after, wxMOD_SHIFT, before}}) {
        ASSERT_TRUE(Tev::Testing::focus(c.from)) << c.name;
        ASSERT_TRUE(input.key(c.from, WXK_TAB, c.modifiers)) << c.name;
        EXPECT_TRUE(pump_until([&] { return wxWindow::FindFocus() == c.expected; })) << c.name;
    }
}

TEST_F(Panel, MyStaticTextTakesNewTextsAndTheRoomTheyNeed)
{
    auto* with_tip = new MyStaticText(panel, wxID_ANY, "Port", "Where the device is");
    auto* plain = new MyStaticText(panel, wxID_ANY, "Name");
    // Beside each other, as labels stand in a row, each at its own size.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(with_tip, 0, wxALL, 4);
    row->Add(plain, 0, wxALL, 4);
    panel->SetSizer(row);
    frame->Layout();
    // Kept to show later that a new label and a new tip leave the symbol itself alone.
    const wxString symbol = with_tip->get_marker()->GetLabel();

    // Each text and tip replaced; the panels then lay themselves out again.
    with_tip->SetLabel("Communication Port of the Device");
    with_tip->set_tip("The port on this computer");
    plain->SetLabel("Station Name in Full");
    // Both calls have to be harmless on a label made without a tip; the number of its children,
    // checked below, shows that no marker was added.
    plain->set_large_text("ignored: there is no marker");
    plain->set_tip("ignored too");
    panel->Layout();
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    EXPECT_EQ(with_tip->get_label()->GetLabel(), "Communication Port of the Device");
    // The control passes on its inner label's text, so a caller need not know that there is one.
    EXPECT_EQ(with_tip->GetLabel(), "Communication Port of the Device");
    EXPECT_EQ(with_tip->get_marker()->GetLabel(), symbol);
    EXPECT_EQ(with_tip->get_marker()->GetToolTipText(), "The port on this computer");
    EXPECT_EQ(plain->get_label()->GetLabel(), "Station Name in Full");
    EXPECT_EQ(plain->get_marker(), nullptr);
    EXPECT_EQ(plain->GetChildren().size(), 1u) << "no marker is made for the large text";
    // The whole label shows, the marker after it.
    for (MyStaticText* label : {with_tip, plain}) {
        // The new texts are longer than the old, so a size kept from before would fail here, for
        // the inner label or for the panel around it.
        EXPECT_GE(label->get_label()->GetSize().x, label->get_label()->GetBestSize().x);
        EXPECT_GE(label->GetSize().x, label->get_label()->GetBestSize().x);
    }
    // The marker may start only where the full width of the label's text ends; otherwise it would
    // cover the last letters.
    EXPECT_GE(with_tip->get_marker()->GetPosition().x,
              with_tip->get_label()->GetPosition().x + with_tip->get_label()->GetBestSize().x);

    with_tip->set_large_text(" ?");
    panel->Layout();
    EXPECT_EQ(with_tip->get_marker()->GetLabel(), " ?");
    EXPECT_EQ(with_tip->get_marker()->GetFont().GetPointSize(), 2 * with_tip->get_label()->GetFont().GetPointSize());
    EXPECT_GE(with_tip->get_marker()->GetSize().x, with_tip->get_marker()->GetBestSize().x);
    Tev::Testing::save_screenshot(frame, "static-text-relabelled");
}

TEST(DesktopFonts, KnowWhichSymbolsTheyCanDraw)
{
    const std::pair<unsigned, bool> cases[] = {
        {'A', true},          // every desktop font
        {0x10FFFD, false},    // private use: no font of ours holds it
    };
    // One code that has to be found and one that must not be: a function that gave the same answer
    // to both would fail.
    for (const auto& [code, drawn] : cases)
        EXPECT_EQ(desktop_fonts_have(code), drawn) << std::hex << code;
}

TEST_F(Panel, TransparentLabelDrawsItsTextOverTheParentsBackground)
{
    panel->SetBackgroundColour(wxColour(200, 220, 240));
    auto* label = new TransparentLabel("Station 12", panel, wxID_ANY, wxPoint(10, 10));
    int width = 0;
    int height = 0;
    panel->GetTextExtent("Station 12", &width, &height);
    // The label asks for just the size of its text, with no border around it.
    EXPECT_EQ(label->GetBestSize(), wxSize(width, height));

    wxFont big = label->GetFont();
    big.SetPointSize(big.GetPointSize() * 2);
    label->SetFont(big);
    EXPECT_GT(label->GetBestSize().x, width) << "a new font measures the label again";
    // The panel has no sizer in this test, so the label gets its new size by hand.
    label->SetSize(label->GetBestSize());
    panel->Refresh();
    // The condition is never true, so this simply runs the event loop for 200 ms and gives the
    // label time to be painted before the picture is taken.
    pump_until([] { return false; }, std::chrono::milliseconds(200));
    wxImage shot = Tev::Testing::capture(label);
    EXPECT_FALSE(Tev::Testing::is_blank(shot)) << "the text was drawn";
    Tev::Testing::save_screenshot(frame, "transparent-label");
}

TEST_F(Panel, HyperlinkTurnsRedUnderThePointerAndOpensItsAddress)
{
    std::vector<wxString> opened;
    // Takes the place of the browser for this test: the address is noted and true is returned, so
    // nothing is opened on the desktop.
    set_browser_launcher([&](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    auto* link = new Hyperlink("https://example.org/manual", "Manual", panel, wxID_ANY, wxPoint(30, 30));
    link->SetSize(link->GetBestSize());
    // A window away from the link for the pointer to go to, so that the link sees it leave.
    auto* elsewhere = new wxPanel(panel, wxID_ANY, wxPoint(200, 200), wxSize(50, 50));
    pump_until([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(link->GetForegroundColour(), *wxBLUE);
    ASSERT_TRUE(input.move(link, wxPoint(2, 2)));
    EXPECT_TRUE(pump_until([&] { return link->GetForegroundColour() == *wxRED; }));
    ASSERT_TRUE(input.move(elsewhere, wxPoint(5, 5)));
    EXPECT_TRUE(pump_until([&] { return link->GetForegroundColour() == *wxBLUE; }));
    ASSERT_TRUE(input.click(link, wxPoint(2, 2)));
    // The whole list is compared: one click opens one address, and moving the pointer over the
    // link opens none.
    EXPECT_EQ(opened, std::vector<wxString>{"https://example.org/manual"});
    set_browser_launcher(nullptr);
}

TEST_F(Panel, ModelessMessageBoxBuildsItsRowsFromTheStyle)
{
    struct Case {
        const char* name;
        long style;
        int icons;
        std::vector<wxWindowID> buttons;
        wxWindowID default_button;
    };
    // Each case lists the button ids in the order in which the box creates them, so Cancel comes
    // after Yes and No. The third also shows that wxNO_DEFAULT moves the default from Yes to No.
    const Case cases[] = {
        {"error and OK", wxICON_ERROR | wxOK, 1, {5100}, 5100},
        {"OK and Cancel", wxOK | wxCANCEL, 0, {5100, 5101}, 5100},
        {"Yes/No, No the default", wxYES_NO | wxNO_DEFAULT, 0, {5103, 5104}, 5104},
        {"two icons, Yes/No and Cancel", wxICON_QUESTION | wxICON_INFORMATION | wxYES_NO | wxCANCEL, 2,
         {5103, 5104, 5101}, wxID_NONE},
        {"nothing", 0, 0, {}, wxID_NONE},
    };
    const std::map<wxWindowID, wxString> captions = {
        {5100, "&Ok"}, {5101, "&Cancel"}, {5103, "&Yes"}, {5104, "&No"}};
    for (const Case& c : cases) {
        // The box is never shown; its rows can be read as soon as the constructor returns. It
        // stands on the stack and goes at the end of each round.
        ModelessMessageBox box(frame, 6100, "Send the program?", "Question", c.style);
        EXPECT_EQ(box.GetName(), "Modeless Message Box") << c.name;
        std::vector<wxWindowID> buttons;
        int icons = 0;
        wxWindowID default_button = wxID_NONE;
        // The box's first child is a panel that holds the icons and buttons; these are told apart
        // by their type below.
        wxWindow* panel_of_box = box.GetChildren().front();
        for (wxWindow* child : panel_of_box->GetChildren()) {
            if (auto* button = dynamic_cast<MyButton*>(child)) {
                buttons.push_back(button->GetId());
                // A button with an id outside the table makes at() throw, so an unexpected button
                // fails the test too.
                EXPECT_EQ(button->GetLabel(), captions.at(button->GetId())) << c.name;
                if (box.GetDefaultItem() == button)
                    default_button = button->GetId();
            } else if (dynamic_cast<wxStaticBitmap*>(child)) {
                ++icons;
            }
        }
        EXPECT_EQ(buttons, c.buttons) << c.name;
        EXPECT_EQ(icons, c.icons) << c.name;
        // Where the table gives wxID_NONE, the default button is left open and not checked.
        if (c.default_button != wxID_NONE) {
            EXPECT_EQ(default_button, c.default_button) << c.name;
        }
    }
}

TEST_F(Panel, ModelessMessageBoxAnswersItsParentAndStaysOpen)
{
    std::vector<std::pair<int, int>> answers;
    // The answer reaches the parent frame as a command event: its id is the box's own, 6200, and
    // its integer the id of the button pressed.
    frame->Bind(EVT_MODELESS_MESSAGE_BOX, [&](wxCommandEvent& event) {
        answers.emplace_back(event.GetId(), event.GetInt());
    });
    auto* box = new ModelessMessageBox(frame, 6200, "Keep the changes?", "Question", wxYES_NO);
    box->Show();
    ASSERT_TRUE(pump_until([&] { return box->IsShownOnScreen(); }));
    Tev::Testing::save_screenshot(box, "modeless-box");
    wxWindow* no = box->FindWindow(ModelessMessageBox::no_id);
    wxWindow* yes = box->FindWindow(ModelessMessageBox::yes_id);
    ASSERT_NE(no, nullptr);
    ASSERT_TRUE(input.click(no, wxPoint(5, 5)));
    ASSERT_TRUE(pump_until([&] { return answers.size() == 1; }));
    EXPECT_TRUE(box->IsShown()) << "the box does not close itself";
    ASSERT_TRUE(input.click(yes, wxPoint(5, 5)));
    ASSERT_TRUE(pump_until([&] { return answers.size() == 2; }));
    // The pairs stand in the order of the clicks, No before Yes. Two answers from one box are
    // possible because an answer does not close it.
    EXPECT_EQ(answers, (std::vector<std::pair<int, int>>{{6200, 5104}, {6200, 5103}}));
    box->Destroy();
}

TEST_F(Panel, MyChoiceTakesTheItemsOfAnEnumerationTheSettingsVersionKnows)
{
    // Each choice starts with an item of its own, selected, so that a value
    // of no item shows as the selection left where it was.
    struct Case {
        const char* what;
        const char* xml;
        // An item is left out when its min-minor is above this number: with 2, "New" (3) is
        // dropped and "Plus" (2) stays. An item without the attribute is always taken.
        uint1 minor_version;
        // Big-endian hex, with as many bytes as the component's type has: "c8" is 200, "fed4" is
        // -300 as a signed two-byte number, and "000186a0" is 100000. In the last case "09" fills
        // the first component and "fffe", which is -2, the second.
        const char* value;   // the component's binary form
        std::vector<std::string> labels;
        // The index in the finished choice, where "earlier" is 0; a value of -2 in the last case
        // thus selects index 2.
        int selection;
    } cases[] = {
        {"one-byte values, the current one selected",
         "<setting id='1' name='s'><enum name='speed'><item name='Slow' value='1'/><item name='Fast' value='200'/>"
         "</enum></setting>",
         0, "c8", {"earlier=-5", "Slow=1", "Fast=200"}, 2},
        {"two-byte values, an item newer than the setting left out",
         "<setting id='2' name='s'><enumi2 name='o'><item name='Minus' value='-300'/>"
         "<item name='New' value='5' min-minor='3'/><item name='Plus' value='300' min-minor='2'/></enumi2></setting>",
         2, "fed4", {"earlier=-5", "Minus=-300", "Plus=300"}, 1},
        {"four-byte values, an item of the setting's own minor version kept",
         "<setting id='3' name='s'><enumi4 name='o'><item name='Small' value='1'/>"
         "<item name='Big' value='100000' min-minor='3'/></enumi4></setting>",
         3, "000186a0", {"earlier=-5", "Small=1", "Big=100000"}, 2},
        {"a value of no item leaves the selection",
         "<setting id='4' name='s'><enumi4 name='o'><item name='Small' value='1'/></enumi4></setting>",
         0, "00000007", {"earlier=-5", "Small=1"}, 0},
        {"the value of a left-out item leaves the selection",
         "<setting id='5' name='s'><enum name='o'><item name='Old' value='1'/><item name='New' value='2' min-minor='4'/>"
         "</enum></setting>",
         3, "02", {"earlier=-5", "Old=1"}, 0},
        {"the second component of a setting",
         "<setting id='6' name='s'><uint1 name='u'/><enumi2 name='o'><item name='A' value='-1'/>"
         "<item name='B' value='-2'/></enumi2></setting>",
         0, "09" "fffe", {"earlier=-5", "A=-1", "B=-2"}, 2},
    };
    for (const Case& c : cases) {
        auto* choice = new MyChoice(panel, wxID_ANY);
        // The value -5 occurs in none of the enumerations, so this item can stay selected only
        // because nothing else was chosen.
        choice->add_choice("earlier", -5);
        choice->SetSelection(0);
        auto setting = setting_of(c.xml, c.minor_version, c.value);
        // Takes the last component: index 0 for a setting with one, index 1 for the case with two.
        choice->set_enumeration(*setting, setting->size() - 1);
        EXPECT_EQ(labels_of(*choice), c.labels) << c.what;
        EXPECT_EQ(choice->GetSelection(), c.selection) << c.what;
        choice->Destroy();
    }
}

TEST_F(Panel, MyChoiceRefusesAComponentThatIsNoEnumeration)
{
    auto* choice = new MyChoice(panel, wxID_ANY);
    auto setting = setting_of("<setting id='1' name='s'><uint1 name='u'/><enum name='e'><item name='A' value='1'/>"
                              "</enum></setting>",
                              0, "0101");
    EXPECT_THROW(choice->set_enumeration(*setting, 0), std::bad_cast);
    // The refusal comes before any item is added, so a caller that catches the exception still has
    // the choice as it was.
    EXPECT_EQ(choice->GetCount(), 0u);

    *(setting->begin() + 1) = Tev::SharedPtr<Tev::Tunevo::SettingComp::CompBase>();
    // A component that is missing altogether is told apart from one of the wrong type by the
    // exception it raises.
    EXPECT_THROW(choice->set_enumeration(*setting, 1), Tev::SharedPtrException<Tev::Tunevo::SettingComp::CompBase>);
    EXPECT_EQ(choice->GetCount(), 0u);
}
