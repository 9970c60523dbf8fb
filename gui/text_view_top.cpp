#include "gui/text_view_top.h"

#include "platform/shared_library.h"

#include <wx/textctrl.h>
#include <wx/window.h>

#include <algorithm>
#include <optional>
#include <type_traits>

namespace Tev::Gui {

namespace {

// The few text view calls the wrapper does not offer, looked up in the
// toolkit library the process already runs on.
struct TextViewCalls {
    void* (*get_buffer)(void* view) = nullptr;
    void (*iter_at_offset)(void* buffer, void* iter, int offset) = nullptr;
    void (*place_cursor)(void* buffer, const void* iter) = nullptr;
    void* (*create_mark)(void* buffer, const char* name, const void* iter, int left_gravity) = nullptr;
    void (*scroll_to_mark)(void* view, void* mark, double within_margin, int use_align, double xalign,
                           double yalign) = nullptr;
    void (*delete_mark)(void* buffer, void* mark) = nullptr;
    void (*line_yrange)(void* view, const void* iter, int* y, int* height) = nullptr;
    void* (*get_vadjustment)(void* scrollable) = nullptr;
    void (*set_value)(void* adjustment, double value) = nullptr;

    bool complete() const
    {
        return get_buffer != nullptr && iter_at_offset != nullptr && place_cursor != nullptr && create_mark != nullptr
               && scroll_to_mark != nullptr && delete_mark != nullptr && line_yrange != nullptr
               && get_vadjustment != nullptr && set_value != nullptr;
    }
};

const TextViewCalls& text_view_calls()
{
    static const TextViewCalls calls = [] {
        TextViewCalls found;
#ifdef __WXGTK3__
        // Kept loaded for the life of the process, as the toolkit is.
        Platform::LibraryHandle toolkit = Platform::load_library("libgtk-3.so.0");
        if (toolkit == nullptr)
            return found;
        auto symbol = [toolkit](auto& call, const char* name) {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(Platform::library_symbol(toolkit, name));
        };
        symbol(found.get_buffer, "gtk_text_view_get_buffer");
        symbol(found.iter_at_offset, "gtk_text_buffer_get_iter_at_offset");
        symbol(found.place_cursor, "gtk_text_buffer_place_cursor");
        symbol(found.create_mark, "gtk_text_buffer_create_mark");
        symbol(found.scroll_to_mark, "gtk_text_view_scroll_to_mark");
        symbol(found.delete_mark, "gtk_text_buffer_delete_mark");
        symbol(found.line_yrange, "gtk_text_view_get_line_yrange");
        symbol(found.get_vadjustment, "gtk_scrollable_get_vadjustment");
        symbol(found.set_value, "gtk_adjustment_set_value");
#endif
        return found;
    }();
    return calls;
}

// Room for the toolkit's text iterator (80 bytes on 64-bit systems), which
// callers keep on their stack.
struct alignas(16) TextIterSpace {
    unsigned char bytes[256];
};

// A place in the text: its line (paragraph) and the column in that line.
struct TextPlace {
    long line = 0;
    long column = 0;
};

// The place of the first character the view shows; nothing when that is
// the text's start.
std::optional<TextPlace> first_shown(const wxTextCtrl& text)
{
    long position = 0;
    if (text.HitTest(wxPoint(0, 0), &position) == wxTE_HT_UNKNOWN || position <= 0)
        return std::nullopt;
    TextPlace place;
    if (!text.PositionToXY(position, &place.column, &place.line))
        return std::nullopt;
    return place;
}

long position_of(const wxTextCtrl& text, TextPlace place)
{
    if (place.line >= text.GetNumberOfLines())
        return text.GetLastPosition();
    const long line = std::max(0L, place.line);
    const long column = std::clamp(place.column, 0L, static_cast<long>(std::max(0, text.GetLineLength(line))));
    const long position = text.XYToPosition(column, line);
    return position < 0 ? text.GetLastPosition() : position;
}

// The text view of a multi-line control that shows its own buffer (a
// frozen one shows a stand-in); null when the calls are missing.
void* text_view_of(wxTextCtrl& text)
{
#ifdef __WXGTK3__
    // For a multi-line control the connect widget is the text view itself.
    if (text.IsMultiLine() && !text.IsFrozen() && text_view_calls().complete())
        return text.GetConnectWidget();
#endif
    (void)text;
    return nullptr;
}

// Puts the line of the position at the top edge at once.
void jump_to(wxTextCtrl& text, long position)
{
    void* view = text_view_of(text);
    if (view == nullptr)
        return;
    const TextViewCalls& calls = text_view_calls();
    TextIterSpace iter;
    calls.iter_at_offset(calls.get_buffer(view), &iter, static_cast<int>(std::min(position, text.GetLastPosition())));
    int y = 0;
    int height = 0;
    calls.line_yrange(view, &iter, &y, &height);
    // The view takes the line at the new offset as the one to keep at the
    // top while it lays out the rest, with the same line heights this
    // offset was measured with.
    calls.set_value(calls.get_vadjustment(view), y);
}

} // namespace

void change_value_keeping_top(wxTextCtrl& text, const wxString& value)
{
    void* view = text_view_of(text);
    const std::optional<TextPlace> top = view != nullptr ? first_shown(text) : std::nullopt;
    text.ChangeValue(value);
    if (!top)
        return;
    const TextViewCalls& calls = text_view_calls();
    void* buffer = calls.get_buffer(view);
    const long position = position_of(text, *top);
    TextIterSpace iter;
    calls.iter_at_offset(buffer, &iter, static_cast<int>(position));
    // The cursor goes there too: the wrapper scrolls the cursor into view
    // again once the new text is laid out.
    calls.place_cursor(buffer, &iter);
    // The view keeps the scroll until the lines around the mark are laid
    // out (with a mark of its own) ...
    void* mark = calls.create_mark(buffer, nullptr, &iter, 1);
    calls.scroll_to_mark(view, mark, 0.0, 1, 0.0, 0.0);
    calls.delete_mark(buffer, mark);
    // ... but glides there, and laying out the lines above stops the glide
    // wherever it has got to: once the events of this turn have run, the
    // line goes to the top directly.
    text.CallAfter([&text, position] { jump_to(text, position); });
}

} // namespace Tev::Gui
