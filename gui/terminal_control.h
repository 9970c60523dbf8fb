// TerminalControlBase: the scrolling text screen of the terminal pages. It
// shows what a device sends (receive_bytes) as lines in a fixed-pitch font,
// optionally each starting with the time it began, keeps a bounded history
// (gui/core/terminal_lines.h), and hands every key the user types to
// send_bytes, which a subclass implements to transmit them: letters in upper
// case while all-caps is on, the cursor, Home, End, paging and F1 keys as
// VT100 sequences. Its context menu copies the screen to the clipboard,
// sends the clipboard's text (offered only while the clipboard holds text)
// and switches the time stamps.
//
// Data may come faster than the screen can be drawn: a burst renders at
// most once every 100 ms (the blink timer draws what is left), into a
// bitmap that each paint copies in one go.
#pragma once

#include "gui/core/terminal_lines.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>

namespace Tev::Gui {

class TerminalControlBase : public wxControl {
public:
    static constexpr int copy_command = 5032;
    static constexpr int transmit_command = 5033;
    static constexpr int time_stamps_command = 6019;

    TerminalControlBase(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize);
    ~TerminalControlBase() override;

    // Shows bytes received from the device.
    void receive_bytes(const void* bytes, std::size_t count);
    // Empties the screen.
    void clear();

    // Transmits what the user typed or sent from the clipboard; the base
    // does nothing (and shows nothing: echo is the subclass's business).
    virtual void send_bytes(const void* bytes, std::size_t count);

    bool get_all_caps() const { return all_caps; }
    void set_all_caps(bool on) { all_caps = on; }
    bool get_time_stamps() const { return time_stamps; }
    // Lines started from now on begin with the time, or no longer do.
    void set_time_stamps(bool on) { time_stamps = on; }

    const TerminalLines& get_lines() const { return lines; }
    // How many times the screen has been rendered.
    std::uint64_t get_render_count() const { return render_count; }
    // The context menu as it would show now.
    std::unique_ptr<wxMenu> make_context_menu() const;
    // Where the cursor block is drawn, (-1, -1) when off the screen.
    wxPoint get_cursor_position() const { return cursor; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void on_paint(wxPaintEvent& event);
    void on_size(wxSizeEvent& event);
    void on_char(wxKeyEvent& event);
    void on_scroll(wxScrollWinEvent& event);
    void on_blink(wxTimerEvent& event);
    void on_context_menu(wxContextMenuEvent& event);
    void copy_to_clipboard();
    void transmit_clipboard();
    void ensure_metrics();
    void render();
    void set_scroll_bars();
    std::string line_start() const;

    wxFont font;
    TerminalLines lines;
    wxBitmap screen;
    int char_width = 0;
    int line_height = 0;
    int columns = 0;
    int full_columns = 0;
    int rows = 0;
    int full_rows = 0;
    wxPoint cursor{-1, -1};
    bool cursor_shown = false;
    bool has_focus = false;
    bool all_caps = true;
    bool time_stamps = false;
    std::uint32_t last_render = 0;
    bool render_pending = false;
    std::uint64_t render_count = 0;
    wxTimer blink;
};

} // namespace Tev::Gui
