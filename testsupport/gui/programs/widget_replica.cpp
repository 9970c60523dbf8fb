// The toolkit alone making a window's widgets again from their description
// (widget_description.h), with no program behind them: the start-up
// benchmarks' second peer, the least a start that shows those widgets takes.
// Pictures are plain ones of the same sizes; windows the program draws
// itself are left empty.
//   tev_widget_replica FILE
#include "testsupport/gui/widget_description.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/image.h>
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

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Tev::Testing::WidgetLine;

// A text the line does not carry comes back empty, so callers may ask for any index without
// checking first. The texts are read as UTF-8.
wxString text(const WidgetLine& line, size_t i = 0)
{
    return i < line.texts.size() ? wxString::FromUTF8(line.texts[i]) : wxString();
}

// Missing, non-numeric and out-of-range texts all give 0, since std::stoi reports the last two by
// exceptions derived from std::exception. It stops at the first character that is no digit, so
// "12px" gives 12.
int number(const WidgetLine& line, size_t i)
{
    try {
        return i < line.texts.size() ? std::stoi(line.texts[i]) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

wxArrayString items(const WidgetLine& line)
{
    wxArrayString all;
    for (size_t i = 0; i < line.texts.size(); ++i)
        all.Add(text(line, i));
    return all;
}

wxBitmap picture(int width, int height)
{
    // An image needs a positive size, so a 0 by 0 request becomes a single pixel.
    wxImage image(std::max(width, 1), std::max(height, 1));
    image.SetRGB(wxRect(0, 0, image.GetWidth(), image.GetHeight()), 0x33, 0x66, 0x99);
    return wxBitmap(image);
}

// Rebuilds a window tree from a flat list in which a parent comes before its children and depth
// gives the nesting. All methods share one cursor, next: each takes its own line, then the deeper
// lines that follow, and leaves the cursor on the first line that is not below it. With depths 0,
// 1, 2, 1, the third line is a child of the second, and the fourth belongs to the top window
// again.
class Replica {
public:
    explicit Replica(std::vector<WidgetLine> all) : lines(std::move(all)) {}

    // Needs at least one line, since the first one describes the top-level window. Returns that
    // window still hidden; showing it is up to the caller.
    wxTopLevelWindow* make()
    {
        const WidgetLine& top = lines[0];
        wxTopLevelWindow* window = nullptr;
        wxFrame* frame = nullptr;
        if (top.kind == "dialog") {
            window = new wxDialog(nullptr, wxID_ANY, text(top), wxDefaultPosition, size_of(top), top.style);
        } else {
            frame = new wxFrame(nullptr, wxID_ANY, text(top), wxDefaultPosition, size_of(top), top.style);
            window = frame;
        }
        next = 1;
        // Every remaining line counts as inside the top window, whatever its depth. Each pass
        // consumes at least one line, so the loop ends.
        while (next < lines.size()) {
            if (lines[next].kind == "menu_bar" && frame != nullptr)
                frame->SetMenuBar(menu_bar());
            else
                make_window(window);
        }
        // Done last, with any menu bar in place, so that the client area rather than the outer
        // size given at construction has the final say. Without a positive width and height the
        // outer size stands.
        if (top.a > 0 && top.b > 0)
            window->SetClientSize(top.a, top.b);
        return window;
    }

private:
    static wxSize size_of(const WidgetLine& line) { return {line.width, line.height}; }
    static wxPoint position_of(const WidgetLine& line) { return {line.x, line.y}; }

    // Expects the cursor on the menu bar's own line. Each line directly below it becomes a menu,
    // filled by fill_menu before the next is read; the bar owns the menus appended to it.
    wxMenuBar* menu_bar()
    {
        const int depth = lines[next++].depth;
        auto* bar = new wxMenuBar;
        while (next < lines.size() && lines[next].depth > depth) {
            const WidgetLine& line = lines[next++];
            auto* menu = new wxMenu;
            fill_menu(*menu, line.depth);
            bar->Append(menu, text(line));
        }
        return bar;
    }

    // Adds the items below a line of the given depth, calling itself for submenus, so the cursor
    // has passed a submenu's whole content before the next item is read.
    void fill_menu(wxMenu& menu, int depth)
    {
        while (next < lines.size() && lines[next].depth > depth) {
            const WidgetLine& line = lines[next++];
            if (line.kind == "submenu") {
                auto* sub = new wxMenu;
                fill_menu(*sub, line.depth);
                menu.AppendSubMenu(sub, text(line));
            } else if (line.a == 3) {
                menu.AppendSeparator();
            } else {
                // For an item, a picks the kind: 1 is a check item, 2 a radio item, 3 the
                // separator handled above, anything else a plain one.
                const wxItemKind kind = line.a == 1 ? wxITEM_CHECK : line.a == 2 ? wxITEM_RADIO : wxITEM_NORMAL;
                auto* item = new wxMenuItem(&menu, wxID_ANY, text(line), wxString(), kind);
                // In a menu item's line, style holds the side of its square picture, not window
                // flags; 0 means no picture.
                if (line.style > 0)
                    item->SetBitmap(picture(int(line.style), int(line.style)));
                menu.Append(item);
                // Only check and radio items have a checked state to set.
                if (kind != wxITEM_NORMAL)
                    item->Check(line.b != 0);
            }
        }
    }

    void make_children(wxWindow* parent, int depth)
    {
        while (next < lines.size() && lines[next].depth > depth)
            make_window(parent);
    }

    // A list's selection is its line's b of its a items.
    template <class List>
    static List* selected(List* list, const WidgetLine& line)
    {
        // An index outside the items, such as -1, leaves the selection untouched; with a of 3, b
        // may be 0 to 2. The items themselves come from the texts, so a must match their number.
        if (line.b >= 0 && line.b < line.a)
            list->SetSelection(line.b);
        return list;
    }

    // The window of the next line and those of the lines below it.
    wxWindow* make_window(wxWindow* parent)
    {
        // The reference stays good through the recursion below because the list never changes once
        // the Replica is built.
        const WidgetLine& line = lines[next++];
        const wxPoint at = position_of(line);
        const wxSize size = size_of(line);
        const long style = line.style;
        wxWindow* made = nullptr;
        if (line.kind == "static_text") {
            made = new wxStaticText(parent, wxID_ANY, text(line), at, size, style);
        } else if (line.kind == "bitmap_toggle") {
            // Here b is the picture's side and a the pressed state.
            auto* toggle = new wxBitmapToggleButton(parent, wxID_ANY, picture(line.b, line.b), at, size, style);
            toggle->SetValue(line.a != 0);
            made = toggle;
        } else if (line.kind == "toggle") {
            auto* toggle = new wxToggleButton(parent, wxID_ANY, text(line), at, size, style);
            toggle->SetValue(line.a != 0);
            made = toggle;
        } else if (line.kind == "bitmap_button") {
            made = new wxBitmapButton(parent, wxID_ANY, picture(line.a, line.b), at, size, style);
        } else if (line.kind == "button") {
            auto* button = new wxButton(parent, wxID_ANY, text(line), at, size, style);
            if (line.a > 0)
                button->SetBitmap(picture(line.a, line.a));
            made = button;
        } else if (line.kind == "check") {
            auto* check = new wxCheckBox(parent, wxID_ANY, text(line), at, size, style);
            // A three-state box takes a as wxCheckBoxState: 0 unchecked, 1 checked, 2
            // undetermined.
            if (check->Is3State())
                check->Set3StateValue(wxCheckBoxState(line.a));
            else
                check->SetValue(line.a != 0);
            made = check;
        } else if (line.kind == "radio") {
            auto* radio = new wxRadioButton(parent, wxID_ANY, text(line), at, size, style);
            radio->SetValue(line.a != 0);
            made = radio;
        } else if (line.kind == "search") {
            made = new wxSearchCtrl(parent, wxID_ANY, text(line), at, size, style);
        } else if (line.kind == "combo") {
            made = selected(new wxComboBox(parent, wxID_ANY, wxString(), at, size, items(line), style), line);
        } else if (line.kind == "text") {
            made = new wxTextCtrl(parent, wxID_ANY, text(line), at, size, style);
        } else if (line.kind == "spin_ctrl") {
            // The texts hold minimum, maximum and value, in that order, as they do for spin
            // buttons and sliders.
            made = new wxSpinCtrl(parent, wxID_ANY, wxString(), at, size, style, number(line, 0), number(line, 1),
                                  number(line, 2));
        } else if (line.kind == "spin_button") {
            auto* spin = new wxSpinButton(parent, wxID_ANY, at, size, style);
            // The range goes first, because a value such as 500 does not fit the control's default
            // range of 0 to 100.
            spin->SetRange(number(line, 0), number(line, 1));
            spin->SetValue(number(line, 2));
            made = spin;
        } else if (line.kind == "choice") {
            made = selected(new wxChoice(parent, wxID_ANY, at, size, items(line), style), line);
        } else if (line.kind == "list_box") {
            made = selected(new wxListBox(parent, wxID_ANY, at, size, items(line), style), line);
        } else if (line.kind == "check_list_box") {
            made = selected(new wxCheckListBox(parent, wxID_ANY, at, size, items(line), style), line);
        } else if (line.kind == "notebook") {
            auto* book = new wxNotebook(parent, wxID_ANY, at, size, style);
            // Pages are made here rather than by make_children, since each needs a label from the
            // notebook's own texts. One make_window call consumes a page with everything in it, so
            // i counts pages, not lines, and page a is the selected one.
            for (size_t i = 0; next < lines.size() && lines[next].depth > line.depth; ++i)
                book->AddPage(make_window(book), text(line, i), int(i) == line.a);
            made = book;
        } else if (line.kind == "data_view") {
            auto* view = new wxDataViewListCtrl(parent, wxID_ANY, at, size, style);
            for (int i = 0; i < line.a; ++i)
                view->AppendTextColumn(text(line, size_t(i)));
            for (int row = 0; row < line.b; ++row) {
                // A row needs one value per column: a of 2 and b of 3 give two columns and three
                // rows of "cell".
                wxVector<wxVariant> values(size_t(line.a), wxVariant(wxString("cell")));
                view->AppendItem(values);
            }
            made = view;
        } else if (line.kind == "static_bitmap") {
            made = new wxStaticBitmap(parent, wxID_ANY, picture(line.a, line.b), at, size, style);
        } else if (line.kind == "static_box") {
            made = new wxStaticBox(parent, wxID_ANY, text(line), at, size, style);
        } else if (line.kind == "static_line") {
            made = new wxStaticLine(parent, wxID_ANY, at, size, style);
        } else if (line.kind == "gauge") {
            auto* gauge = new wxGauge(parent, wxID_ANY, std::max(line.a, 1), at, size, style);
            // With a of 0 and b of 5, the range becomes 1 and the value is held to 1.
            gauge->SetValue(std::clamp(line.b, 0, gauge->GetRange()));
            made = gauge;
        } else if (line.kind == "slider") {
            // The constructor wants the value before the minimum and maximum, hence the index
            // order 2, 0, 1.
            made = new wxSlider(parent, wxID_ANY, number(line, 2), number(line, 0), number(line, 1), at, size, style);
        } else if (line.kind == "scrolled") {
            auto* scrolled = new wxScrolledWindow(parent, wxID_ANY, at, size, style);
            scrolled->SetScrollRate(10, 10);
            scrolled->SetVirtualSize(line.a, line.b);
            made = scrolled;
        } else if (line.kind == "window" && text(line) == "panel") {
            made = new wxPanel(parent, wxID_ANY, at, size, style);
        } else {
            // Any kind not named above ends up as a bare window that keeps its place, size and
            // children.
            made = new wxWindow(parent, wxID_ANY, at, size, style);
        }
        // A notebook's lines were already consumed as pages.
        if (line.kind != "notebook")
            make_children(made, line.depth);
        // Child windows start out shown, so a hidden one is built in full with its children and
        // then hidden.
        if (!line.shown)
            made->Hide();
        return made;
    }

    std::vector<WidgetLine> lines;
    // Index of the next line not yet turned into a widget; it only moves forward while the tree is
    // built.
    size_t next = 0;
};

class ReplicaApp : public wxApp {
public:
    // Returning false ends the program before its event loop starts, so a wrong call or an
    // unreadable description shows no window.
    bool OnInit() override
    {
        if (argc != 2) {
            std::fprintf(stderr, "usage: tev_widget_replica FILE (a window's widgets, one a line)\n");
            return false;
        }
        const std::string path(argv[1].utf8_str());
        std::ifstream in(path);
        std::vector<WidgetLine> lines;
        int bad_line = 0;
        if (!in) {
            std::fprintf(stderr, "%s cannot be read\n", path.c_str());
            return false;
        }
        // An empty list is refused too, because make() reads the first line unconditionally.
        if (!Tev::Testing::read_widget_lines(in, lines, bad_line) || lines.empty()) {
            std::fprintf(stderr, "%s: line %d does not describe a widget\n", path.c_str(), bad_line);
            return false;
        }
        // The Replica is a temporary that is gone after this statement. The widgets outlive it:
        // parents own their children, and none of them refers back to the lines.
        Replica(std::move(lines)).make()->Show();
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP(ReplicaApp);
