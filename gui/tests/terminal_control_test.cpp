/*
 * Drives a terminal control in a real frame: bytes go in as if a device had sent them, and the
 * tests check the lines held, the drawing, the view's top line and the bytes sent back. Each test
 * gets a fresh frame and control from the fixture, so no lines or settings carry over. Input
 * enters through receive_bytes, and output is caught by an override that collects it in a string.
 * Menu commands and scrolling go straight to the control's event handler, while keys are typed as
 * a user would type them and need the focus first.
 */
#include "gui/terminal_control.h"

#include "gui/common_strings.h"
#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <regex>
#include <string>

using Tev::Gui::TerminalControlBase;
using Tev::Testing::pump_for;
using Tev::Testing::pump_until;

namespace {

// A terminal whose device is a string: what the user sends collects in it.
class RecordingTerminal : public TerminalControlBase {
public:
    using TerminalControlBase::TerminalControlBase;
    void send_bytes(const void* bytes, std::size_t count) override
    {
        // The count decides the length, so a zero byte is kept and does not end the data.
        sent.append(static_cast<const char*>(bytes), count);
    }
    std::string sent;
};

class TerminalWindow : public ::testing::Test {
protected:
    TerminalWindow()
    {
        Tev::Gui::register_string_sections();
        frame = new wxFrame(nullptr, wxID_ANY, "terminal", wxPoint(20, 20), wxSize(520, 300));
        terminal = new RecordingTerminal(frame, 7901);
        auto* fill = new wxBoxSizer(wxVERTICAL);
        fill->Add(terminal, 1, wxEXPAND);
        frame->SetSizer(fill);
        frame->Show();
        frame->Layout();
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    }

    ~TerminalWindow() override { frame->Destroy(); }

    // The size is passed along, so text with zero bytes in it arrives whole.
    void feed(const std::string& bytes) { terminal->receive_bytes(bytes.data(), bytes.size()); }

    // Returns a copy, so a result already taken does not change when more bytes are fed.
    std::vector<std::string> shown_lines() const
    {
        const auto& lines = terminal->get_lines().get_lines();
        return {lines.begin(), lines.end()};
    }

    // ProcessEvent runs the handlers before it returns, so a test can check the effect on its next
    // line without pumping the event loop.
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(terminal);
        terminal->GetEventHandler()->ProcessEvent(event);
    }

    void scroll(wxEventType type)
    {
        wxScrollWinEvent event(type, 0, wxVERTICAL);
        event.SetEventObject(terminal);
        terminal->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame;
    RecordingTerminal* terminal;
    Tev::Testing::UserInput input;
};

} // namespace

TEST_F(TerminalWindow, BytesShowAsLines)
{
    feed("abc\r\ndef");
    EXPECT_EQ(shown_lines(), (std::vector<std::string>{"abc", "def"}));
    ASSERT_TRUE(Tev::Testing::redrawn(terminal)) << "the terminal was not drawn";
    EXPECT_FALSE(Tev::Testing::is_blank(Tev::Testing::capture(terminal)));
    Tev::Testing::save_screenshot(frame, "plain");

    terminal->set_time_stamps(true);
    // The leading newline ends "def", which began without a stamp. "stamped" and "again" both
    // begin after the switch, so they alone must carry a time.
    feed("\nstamped\nagain");
    std::vector<std::string> lines = shown_lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "def") << "a line begun before the switch keeps its start";
    std::regex stamp(R"(\d\d:\d\d:\d\d(\.\d+)?: (stamped|again))");
    EXPECT_TRUE(std::regex_match(lines[2], stamp)) << lines[2];
    EXPECT_TRUE(std::regex_match(lines[3], stamp)) << lines[3];
    ASSERT_TRUE(Tev::Testing::redrawn(terminal)) << "the terminal was not drawn";
    Tev::Testing::save_screenshot(frame, "stamped");

    terminal->clear();
    EXPECT_TRUE(shown_lines().empty());
}

TEST_F(TerminalWindow, BytesOfEveryValue)
{
    std::string every;
    for (int b = 0; b < 256; ++b)
        every += static_cast<char>(b);
    feed(every);
    feed("\x1b");   // a lone escape
    feed(std::string(100000, 'x'));
    // More line ends than the history can hold: the check below fails if old lines are not
    // dropped, even when they are empty.
    feed(std::string(300000, '\n'));
    // A lead byte without its continuation, then two bytes that UTF-8 never uses: the line must
    // come back byte for byte, neither repaired nor dropped.
    feed("\xc3(\xff\xfe last line");
    std::size_t held = 0;
    // One is added for each line's end. Without it, any number of empty lines would count as
    // nothing and the bound would prove little.
    for (const auto& line : shown_lines())
        held += line.size() + 1;
    EXPECT_LT(held, 32768u) << "the history stays bounded";
    EXPECT_EQ(shown_lines().back(), "\xc3(\xff\xfe last line");
    ASSERT_TRUE(Tev::Testing::redrawn(terminal)) << "the terminal was not drawn";
    Tev::Testing::save_screenshot(frame, "every-byte");
}

TEST_F(TerminalWindow, TypedKeysAreSent)
{
    ASSERT_TRUE(Tev::Testing::focus(terminal));
    struct KeyCase {
        int key;
        int modifiers;
        bool all_caps;
        std::string sent;
    };
    // With all caps on, a plain A sends "A"; with it off, "a", and Shift brings the capital back.
    // Caps must not touch the escape sequences, so Up is tried both ways. Alt with a letter sends
    // nothing.
    const KeyCase cases[] = {
        {'A', wxMOD_NONE, true, "A"},
        {'A', wxMOD_NONE, false, "a"},
        {'A', wxMOD_SHIFT, false, "A"},
        {'1', wxMOD_NONE, true, "1"},
        {WXK_UP, wxMOD_NONE, true, "\x1bOA"},
        {WXK_UP, wxMOD_NONE, false, "\x1bOA"},
        {WXK_LEFT, wxMOD_NONE, true, "\x1bOD"},
        {WXK_PAGEDOWN, wxMOD_NONE, true, "\x1b[6~"},
        {WXK_F1, wxMOD_NONE, true, "\x1bOP"},
        {WXK_RETURN, wxMOD_NONE, true, "\r"},
        {WXK_TAB, wxMOD_NONE, true, "\t"},
        {'A', wxMOD_ALT, true, ""},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so the comparison sees just the bytes of this key.
        terminal->sent.clear();
        terminal->set_all_caps(c.all_caps);
        ASSERT_TRUE(input.key(terminal, c.key, c.modifiers));
        EXPECT_EQ(terminal->sent, c.sent) << "key " << c.key << " caps " << c.all_caps;
    }
    EXPECT_TRUE(shown_lines().empty()) << "the base echoes nothing";
    EXPECT_EQ(wxWindow::FindFocus(), terminal) << "Tab stays in the terminal";
}

TEST_F(TerminalWindow, CopyAndTransmitTheClipboard)
{
    feed("abc\ndef");
    command(TerminalControlBase::copy_command);
    // The lines were fed with a bare newline between them, but the copy ends each one with CR LF,
    // the last included.
    EXPECT_EQ(Tev::Testing::clipboard_text(), "abc\r\ndef\r\n");

    ASSERT_TRUE(Tev::Testing::set_clipboard_text(wxString::FromUTF8("send \xc3\xa9")));
    // The menu reflects the clipboard at the moment it is made, so it has to be made again after
    // the clipboard changes.
    std::unique_ptr<wxMenu> menu = terminal->make_context_menu();
    EXPECT_NE(menu->FindItem(TerminalControlBase::transmit_command), nullptr);
    EXPECT_EQ(menu->GetMenuItemCount(), 3u);
    EXPECT_EQ(menu->GetLabelText(TerminalControlBase::copy_command), "Copy to Clip Board");
    command(TerminalControlBase::transmit_command);
    EXPECT_EQ(terminal->sent, "send \xc3\xa9") << "as UTF-8";

    Tev::Testing::clear_clipboard();
    menu = terminal->make_context_menu();
    EXPECT_EQ(menu->FindItem(TerminalControlBase::transmit_command), nullptr) << "no text: no Transmit";
    EXPECT_EQ(menu->GetMenuItemCount(), 2u);

    EXPECT_FALSE(menu->IsChecked(TerminalControlBase::time_stamps_command));
    command(TerminalControlBase::time_stamps_command);
    EXPECT_TRUE(terminal->get_time_stamps());
    EXPECT_TRUE(terminal->make_context_menu()->IsChecked(TerminalControlBase::time_stamps_command));
}

TEST_F(TerminalWindow, PagingStopsAtTheFirstAndLastPage)
{
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += "line " + std::to_string(i) + "\n";
    feed(hundred);
    const auto& lines = terminal->get_lines();
    int last_top = lines.get_top_line();
    ASSERT_GT(last_top, 0) << "the view follows the last line";
    int rows = 101 - last_top;

    scroll(wxEVT_SCROLLWIN_PAGEDOWN);
    EXPECT_EQ(lines.get_top_line(), last_top) << "no page below the last";
    scroll(wxEVT_SCROLLWIN_PAGEUP);
    EXPECT_EQ(lines.get_top_line(), last_top - (rows - 1));
    scroll(wxEVT_SCROLLWIN_TOP);
    EXPECT_EQ(lines.get_top_line(), 0);
    scroll(wxEVT_SCROLLWIN_PAGEUP);
    EXPECT_EQ(lines.get_top_line(), 0) << "nothing above the first page";
    scroll(wxEVT_SCROLLWIN_LINEDOWN);
    EXPECT_EQ(lines.get_top_line(), 1);
    scroll(wxEVT_SCROLLWIN_BOTTOM);
    EXPECT_EQ(lines.get_top_line(), last_top);
    EXPECT_EQ(terminal->GetScrollPos(wxVERTICAL), last_top);
    ASSERT_TRUE(Tev::Testing::redrawn(terminal)) << "the terminal was not drawn";
    Tev::Testing::save_screenshot(frame, "last-page");
}

TEST_F(TerminalWindow, BurstsRenderSeldom)
{
    // Past the render gap after the window's first drawing, as a burst would
    // come to it: time itself is what is waited for.
    pump_for(std::chrono::milliseconds(150));
    std::uint64_t before = terminal->get_render_count();
    std::string line(79, 'y');
    line += '\n';
    // The loop never returns to the event loop, so no timer can draw during it; renders counted
    // here come from receiving the bytes.
    for (int i = 0; i < 2000; ++i)
        feed(line);
    // Two leaves room for one render as the burst starts and another if the loop runs past the
    // gap.
    EXPECT_LE(terminal->get_render_count() - before, 2u) << "a burst renders at most once per 100 ms";
    // The blink timer draws what is left.
    EXPECT_TRUE(pump_until([&] { return terminal->get_render_count() > before + 1; }, std::chrono::seconds(2)));
}
