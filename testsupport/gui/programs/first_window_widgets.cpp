// Preloaded into a program (LD_PRELOAD) by the start-up benchmarks: when the
// program's first top-level window is mapped, the widgets of that window are
// written to the file TEV_FIRST_WINDOW_WIDGETS names (widget_description.h)
// and the program ends. Only the toolkit's own classes are named: a class of
// the program's is written as the toolkit class it derives from, its drawing
// being the program's.
#include "testsupport/gui/widget_description.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/srchctrl.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/toplevel.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using Tev::Testing::WidgetLine;

// The string copies the bytes at once, because the buffer utf8_str() returns lives only until the
// end of the statement.
std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

// Fills the fields that every kind of window shares. What a, b and texts mean depends on the kind,
// so the caller sets them before it writes the line. A child's position is relative to its parent,
// a top-level window's to the screen.
WidgetLine line_of(const wxWindow& window, int depth, const char* kind)
{
    WidgetLine line;
    line.depth = depth;
    line.kind = kind;
    const wxPoint position = window.GetPosition();
    const wxSize size = window.GetSize();
    line.x = position.x;
    line.y = position.y;
    line.width = size.x;
    line.height = size.y;
    // This is the window's own flag, not whether it can be seen: a control on a hidden notebook
    // page still counts as shown.
    line.shown = window.IsShown();
    line.style = window.GetWindowStyleFlag();
    return line;
}

// Takes a line that line_of has begun, completes it and writes it, so the caller must not write it
// again. For three items with the second selected, a is 3, b is 1 and texts holds the three
// strings; with nothing selected b is wxNOT_FOUND (-1). The ticks of a check list are not
// recorded, just its selection.
void write_items(std::ostream& out, const wxItemContainerImmutable& items, WidgetLine& line)
{
    line.a = int(items.GetCount());
    line.b = items.GetSelection();
    for (unsigned i = 0; i < items.GetCount(); ++i)
        line.texts.push_back(utf8(items.GetString(i)));
    write_widget_line(out, line);
}

// Completes and writes a line that line_of has begun. The reader tells the three numbers apart by
// their order alone: a range of 0 to 100 standing at 25 gives the texts 0, 100, 25.
void write_range(std::ostream& out, WidgetLine& line, int min, int max, int value)
{
    line.texts = {std::to_string(min), std::to_string(max), std::to_string(value)};
    write_widget_line(out, line);
}

// Writes the items depth first, so that the depth alone tells which menu an item belongs to:
// describe starts a menu's items at 3, and the items of a submenu found there follow its line at
// 4. Labels keep their mnemonics and accelerators. Menu items have no geometry here, so position
// and size stay as a new WidgetLine has them.
void write_menu(std::ostream& out, const wxMenu& menu, int depth)
{
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        WidgetLine line;
        line.depth = depth;
        line.texts = {utf8(item->GetItemLabel())};
        if (item->IsSubMenu()) {
            line.kind = "submenu";
            write_widget_line(out, line);
            write_menu(out, *item->GetSubMenu(), depth + 1);
            continue;
        }
        line.kind = "item";
        // The separator is tested first because it is neither a check nor a radio item and would
        // otherwise come out as 0, a plain item.
        line.a = item->IsSeparator() ? 3 : item->GetKind() == wxITEM_CHECK ? 1 : item->GetKind() == wxITEM_RADIO ? 2 : 0;
        // Only an item that can be checked is asked for its state; the others count as unchecked.
        line.b = item->IsCheckable() && item->IsChecked() ? 1 : 0;
        const wxBitmap bitmap = item->GetBitmap();
        // For a menu item, style carries the width of its picture instead of window style flags:
        // 16 for a picture 16 pixels wide, 0 for none.
        line.style = bitmap.IsOk() ? bitmap.GetWidth() : 0;
        write_widget_line(out, line);
    }
}

// Declared ahead because write_children and write_window call each other down the window tree.
void write_window(std::ostream& out, wxWindow& window, int depth);

// The depth is that of the children, not of the window. A dialog or frame owned by the window is
// also in its list of children, but it is a window of its own on the screen and is left out.
void write_children(std::ostream& out, const wxWindow& window, int depth)
{
    for (wxWindow* child : window.GetChildren())
        if (!child->IsTopLevel())
            write_window(out, *child, depth);
}

// Most derived toolkit classes first: a bitmap button is a button too. (The
// toolkit's own cast casts down before it checks.)
void write_window(std::ostream& out, wxWindow& window, int depth)
{
    // The first cast that succeeds settles the kind, so a derived class must stand before its
    // base: the bitmap toggle before the toggle, the combo box before the choice, the check list
    // before the list box. Most branches write one line and stop, which leaves out the inner parts
    // of a composite control; the notebook, the static box and the last branch go on to what they
    // contain.
    if (auto* text = dynamic_cast<wxStaticText*>(&window)) {
        WidgetLine line = line_of(window, depth, "static_text");
        line.texts = {utf8(text->GetLabel())};
        write_widget_line(out, line);
    } else if (auto* toggle = dynamic_cast<wxBitmapToggleButton*>(&window)) {
        WidgetLine line = line_of(window, depth, "bitmap_toggle");
        line.a = toggle->GetValue() ? 1 : 0;
        // Without a usable bitmap the width is given as 16, so this value does not tell whether
        // there was one.
        line.b = toggle->GetBitmap().IsOk() ? toggle->GetBitmap().GetWidth() : 16;
        write_widget_line(out, line);
    } else if (auto* toggle = dynamic_cast<wxToggleButton*>(&window)) {
        WidgetLine line = line_of(window, depth, "toggle");
        line.a = toggle->GetValue() ? 1 : 0;
        line.texts = {utf8(toggle->GetLabel())};
        write_widget_line(out, line);
    } else if (auto* button = dynamic_cast<wxBitmapButton*>(&window)) {
        WidgetLine line = line_of(window, depth, "bitmap_button");
        line.a = button->GetBitmap().IsOk() ? button->GetBitmap().GetWidth() : 16;
        line.b = button->GetBitmap().IsOk() ? button->GetBitmap().GetHeight() : 16;
        write_widget_line(out, line);
    } else if (auto* button = dynamic_cast<wxButton*>(&window)) {
        WidgetLine line = line_of(window, depth, "button");
        // Here 0 means that the button has no picture beside its label, unlike the bitmap buttons
        // above.
        line.a = button->GetBitmap().IsOk() ? button->GetBitmap().GetWidth() : 0;
        line.texts = {utf8(button->GetLabel())};
        write_widget_line(out, line);
    } else if (auto* check = dynamic_cast<wxCheckBox*>(&window)) {
        WidgetLine line = line_of(window, depth, "check");
        // The three-state value also serves an ordinary box: 0 is unchecked, 1 checked and 2
        // undetermined.
        line.a = int(check->Get3StateValue());
        line.texts = {utf8(check->GetLabel())};
        write_widget_line(out, line);
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(&window)) {
        WidgetLine line = line_of(window, depth, "radio");
        line.a = radio->GetValue() ? 1 : 0;
        line.texts = {utf8(radio->GetLabel())};
        write_widget_line(out, line);
    } else if (auto* search = dynamic_cast<wxSearchCtrl*>(&window)) {
        WidgetLine line = line_of(window, depth, "search");
        line.texts = {utf8(search->GetValue())};
        write_widget_line(out, line);
    } else if (auto* combo = dynamic_cast<wxComboBox*>(&window)) {
        WidgetLine line = line_of(window, depth, "combo");
        // Text typed into the combo box is not written: what is recorded is its list and which
        // entry is selected.
        write_items(out, *combo, line);
    } else if (auto* entry = dynamic_cast<wxTextCtrl*>(&window)) {
        WidgetLine line = line_of(window, depth, "text");
        line.texts = {utf8(entry->GetValue())};
        write_widget_line(out, line);
    } else if (auto* spin = dynamic_cast<wxSpinCtrl*>(&window)) {
        WidgetLine line = line_of(window, depth, "spin_ctrl");
        write_range(out, line, spin->GetMin(), spin->GetMax(), spin->GetValue());
    } else if (auto* spin = dynamic_cast<wxSpinButton*>(&window)) {
        WidgetLine line = line_of(window, depth, "spin_button");
        write_range(out, line, spin->GetMin(), spin->GetMax(), spin->GetValue());
    } else if (auto* choice = dynamic_cast<wxChoice*>(&window)) {
        WidgetLine line = line_of(window, depth, "choice");
        write_items(out, *choice, line);
    } else if (auto* list = dynamic_cast<wxCheckListBox*>(&window)) {
        WidgetLine line = line_of(window, depth, "check_list_box");
        write_items(out, *list, line);
    } else if (auto* list = dynamic_cast<wxListBox*>(&window)) {
        WidgetLine line = line_of(window, depth, "list_box");
        write_items(out, *list, line);
    } else if (auto* book = dynamic_cast<wxNotebook*>(&window)) {
        WidgetLine line = line_of(window, depth, "notebook");
        // The index of the open page, or wxNOT_FOUND (-1) in a notebook without pages.
        line.a = book->GetSelection();
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            line.texts.push_back(utf8(book->GetPageText(i)));
        write_widget_line(out, line);
        // Pages are taken by index, so they follow in the order of the titles just written. Hidden
        // pages are described too; their shown flag tells them from the open one.
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            write_window(out, *book->GetPage(i), depth + 1);
    } else if (auto* view = dynamic_cast<wxDataViewCtrl*>(&window)) {
        WidgetLine line = line_of(window, depth, "data_view");
        line.a = int(view->GetColumnCount());
        // Rows are counted for the list variant alone. For another data view b keeps its initial
        // value, and the cells are not written for either.
        if (auto* list = dynamic_cast<wxDataViewListCtrl*>(&window))
            line.b = list->GetItemCount();
        for (unsigned i = 0; i < view->GetColumnCount(); ++i)
            line.texts.push_back(utf8(view->GetColumn(i)->GetTitle()));
        write_widget_line(out, line);
    } else if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(&window)) {
        WidgetLine line = line_of(window, depth, "static_bitmap");
        const wxBitmap picture = bitmap->GetBitmap();
        line.a = picture.IsOk() ? picture.GetWidth() : 0;
        line.b = picture.IsOk() ? picture.GetHeight() : 0;
        write_widget_line(out, line);
    } else if (auto* box = dynamic_cast<wxStaticBox*>(&window)) {
        WidgetLine line = line_of(window, depth, "static_box");
        line.texts = {utf8(box->GetLabel())};
        write_widget_line(out, line);
        // Controls may be created with the box as their parent; they would be missing without this
        // step.
        write_children(out, window, depth + 1);
    } else if (dynamic_cast<wxStaticLine*>(&window) != nullptr) {
        write_widget_line(out, line_of(window, depth, "static_line"));
    } else if (auto* gauge = dynamic_cast<wxGauge*>(&window)) {
        WidgetLine line = line_of(window, depth, "gauge");
        line.a = gauge->GetRange();
        line.b = gauge->GetValue();
        write_widget_line(out, line);
    } else if (auto* slider = dynamic_cast<wxSlider*>(&window)) {
        WidgetLine line = line_of(window, depth, "slider");
        write_range(out, line, slider->GetMin(), slider->GetMax(), slider->GetValue());
    } else {
        // A window the program draws or fills itself, scrolled or not.
        WidgetLine line = line_of(window, depth, dynamic_cast<wxScrollHelperBase*>(&window) ? "scrolled" : "window");
        // The virtual size is the whole area that can be scrolled over. A window that does not
        // scroll gives at least its client size.
        const wxSize virtual_size = window.GetVirtualSize();
        line.a = virtual_size.x;
        line.b = virtual_size.y;
        // Told apart from the kind, because a window can be both: a wxScrolledWindow is written as
        // scrolled with the text panel.
        if (dynamic_cast<wxPanel*>(&window) != nullptr)
            line.texts = {"panel"};
        write_widget_line(out, line);
        write_children(out, window, depth + 1);
    }
}

// Writes each parent before its children: the top-level window at depth 0, then the menu bar and
// the direct children at 1. The stream is local on purpose: its destructor flushes and closes the
// file on return, which the caller relies on, since it ends the process without any further
// clean-up.
void describe(wxTopLevelWindow& top, const std::string& path)
{
    std::ofstream out(path);
    auto* frame = dynamic_cast<wxFrame*>(&top);
    WidgetLine line = line_of(top, 0, frame != nullptr ? "frame" : "dialog");
    const wxSize client = top.GetClientSize();
    // The client area goes beside the full size from line_of, so the room taken by the menu bar
    // and other parts of the frame can be told from the difference.
    line.a = client.x;
    line.b = client.y;
    line.texts = {utf8(top.GetTitle())};
    write_widget_line(out, line);
    const wxMenuBar* bar = frame != nullptr ? frame->GetMenuBar() : nullptr;
    if (bar != nullptr) {
        WidgetLine menu_bar;
        menu_bar.depth = 1;
        menu_bar.kind = "menu_bar";
        write_widget_line(out, menu_bar);
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
            WidgetLine menu;
            menu.depth = 2;
            menu.kind = "menu";
            menu.texts = {utf8(bar->GetMenuLabel(i))};
            write_widget_line(out, menu);
            write_menu(out, *bar->GetMenu(i), 3);
        }
    }
    // The menu bar has its lines already, and would be written a second time as a plain window if
    // it were not passed over.
    for (wxWindow* child : top.GetChildren())
        if (!child->IsTopLevel() && child != bar)
            write_window(out, *child, 1);
}

using GdkShow = void (*)(struct _GdkWindow*);
using GdkType = int (*)(struct _GdkWindow*);
using WidgetWindow = struct _GdkWindow* (*)(void*);

// A static inside a function is built at its first use. take_environment runs as the library is
// loaded, when a namespace-scope string might not have been constructed yet.
std::string& description_path()
{
    static std::string path;
    return path;
}

// The programs this one starts are not described: they start without it.
__attribute__((constructor)) void take_environment()
{
    // The value is copied before unsetenv, after which the pointer from getenv may no longer be
    // valid. Without the variable the path stays empty and on_show does nothing.
    if (const char* path = std::getenv("TEV_FIRST_WINDOW_WIDGETS"))
        description_path() = path;
    unsetenv("TEV_FIRST_WINDOW_WIDGETS");
    unsetenv("LD_PRELOAD");
}

// gdk_window_show and gdk_window_show_unraised both end here.
void on_show(struct _GdkWindow* shown)
{
    static auto type_of = reinterpret_cast<GdkType>(dlsym(RTLD_DEFAULT, "gdk_window_get_window_type"));
    static auto window_of = reinterpret_cast<WidgetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    const std::string& path = description_path();
    constexpr int toplevel = 1;
    // The null checks come before type_of is called. Child windows and temporary ones such as
    // menus have other types and are passed over.
    if (path.empty() || type_of == nullptr || window_of == nullptr || type_of(shown) != toplevel)
        return;
    // Finds the toolkit window whose GTK widget owns the window just shown. A top-level window
    // that GTK opened by itself matches none, and the program runs on until one matches. GetHandle
    // is null while a listed window has no widget, so it is checked before GTK is asked.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(window); top != nullptr && top->GetHandle() != nullptr
                                                                 && window_of(top->GetHandle()) == shown) {
            describe(*top, path);
            // Ends the process at once, without exit handlers or destructors of static objects, so
            // nothing the program does on closing takes place.
            _exit(0);
        }
}

} // namespace

// Seen by the program in place of the toolkit's own (the build hides names
// unless asked).
extern "C" __attribute__((visibility("default"))) void gdk_window_show(struct _GdkWindow* window)
{
    // RTLD_NEXT skips this library and finds GDK's function. RTLD_DEFAULT could find this very
    // function, which would then call itself without end.
    static auto next = reinterpret_cast<GdkShow>(dlsym(RTLD_NEXT, "gdk_window_show"));
    // The real call comes first, so that the window is on its way to the screen when it is
    // described, and since on_show may not return.
    next(window);
    on_show(window);
}

// A window may be shown through either call, so both are replaced.
extern "C" __attribute__((visibility("default"))) void gdk_window_show_unraised(struct _GdkWindow* window)
{
    // Each replacement keeps its own pointer and passes on to its namesake, so a window shown
    // unraised is still not raised.
    static auto next = reinterpret_cast<GdkShow>(dlsym(RTLD_NEXT, "gdk_window_show_unraised"));
    next(window);
    on_show(window);
}
